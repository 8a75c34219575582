#include "cli/BatchJob.h"
#include "cli/BatchOptions.h"
#include "cli/BatchRun.h"
#include "cli/BatchUsage.h"
#include "cli/Console.h"
#include "imaging/PictureProcess.h"
#include "settings/UiText.h"

#include <QGuiApplication>
#include <QLocale>

#include <climits>
#include <malloc.h>

namespace {

// Fonts need a GUI application; without a display it runs off-screen.
void runOffscreenWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Every problem the command meets it reports itself, in the user's
// language; the platform's own chatter (a missing XDG_RUNTIME_DIR when run
// as root) would only bury that.
void dropQtChatter(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        writeErr(qFormatLogMessage(type, context, message) + u'\n');
}

// Every picture needs buffers of tens of megabytes. Left to mmap, each is
// handed back at the end of its picture and faulted in and zeroed afresh by
// the kernel for the next; kept in the heap, it is simply reused.
void keepLargeBuffersForReuse()
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

void chooseInterfaceLanguage()
{
    uiEnglish = QLocale::system().language() == QLocale::Chinese ? 0 : 1;
}

QByteArrayList rawArguments(int argc, char** argv)
{
    QByteArrayList arguments;
    for (int index = 0; index < argc; ++index)
        arguments << QByteArray(argv[index]);
    return arguments;
}

} // namespace

int main(int argc, char** argv)
{
    keepLargeBuffersForReuse();
    qInstallMessageHandler(dropQtChatter);
    preparePictureProcess();
    runOffscreenWithoutDisplay();
    QGuiApplication application(argc, argv);
    chooseInterfaceLanguage();

    // The application has taken its own options out of argv by now.
    const ParsedOptions parsed = parseBatchOptions(rawArguments(argc, argv));
    if (!parsed.error.isEmpty()) {
        writeUsageError(parsed.error);
        return exitUsage;
    }
    if (parsed.options.help) {
        writeOut(batchUsage());
        return exitConverted;
    }
    if (parsed.options.version) {
        writeOut(QStringLiteral("lumo-batch " LUMO_VERSION "\n"));
        return exitConverted;
    }
    BatchJob job;
    if (const QString error = prepareBatchJob(parsed.options, job); !error.isEmpty()) {
        writeUsageError(error);
        return exitUsage;
    }
    return runBatch(job);
}
