/*
 * Reports a batch's progress on standard error. startProgress decides once whether to draw a bar,
 * which needs a terminal and no --quiet. reportStarted records the current file name, and
 * reportFinished counts the picture and prints its line. With a bar, lines worth keeping are
 * printed above the bar and the bar is drawn again. endProgress clears the bar.
 */
#include "cli/BatchProgress.h"

#include "cli/Console.h"
#include "cli/QuotedName.h"
#include "imaging/FailureText.h"
#include "imaging/PicturePipeline.h"
#include "settings/UiText.h"


#include <sys/ioctl.h>
#include <unistd.h>

namespace {

constexpr int barWidth = 20;
constexpr int shortestName = 12;
// Carriage return, then the ANSI sequence that erases to the end of the line, so the next text
// replaces the bar.
const QString clearLine = QStringLiteral("\r\x1b[K");

int terminalColumns()
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    // Used when standard error is not a terminal or reports no width.
    return 80;
}

QString minutesAndSeconds(std::chrono::seconds time)
{
    const long long seconds = time.count();
    // Minutes are not wrapped into hours, so 3725 s gives "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QChar(u'0'));
}

QString timeLeft(const Progress& progress)
{
    if (progress.finished == 0)
        return {};
    const auto elapsed = std::chrono::steady_clock::now() - progress.start;
    // Straight-line estimate from the average so far. For example, 30 s elapsed with 3 of 10
    // finished gives 30×7/3 = 70 s, shown as "1:10".
    const auto left = elapsed * (progress.total - progress.finished) / progress.finished;
    return uiText(textTimeLeft).arg(minutesAndSeconds(std::chrono::duration_cast<std::chrono::seconds>(left)));
}

QString count(const Progress& progress)
{
    return QStringLiteral("%1/%2").arg(progress.finished).arg(progress.total);
}

void drawBar(const Progress& progress)
{
    // Seven of twenty finished fills 20×7/20 = 7 of the 20 cells.
    const int filled = barWidth * progress.finished / progress.total;
    const QString bar = u'[' + QString(filled, u'#') + QString(barWidth - filled, u'-') + u']';
    const QString tail = timeLeft(progress);
    // The 1 keeps the line off the last column and the 3 leaves room for the spaces between the
    // four parts.
    const int room = terminalColumns() - 1 - int(bar.size() + count(progress).size() + tail.size()) - 3;
    QString name = progress.current;
    // The name is never cut below 11 characters plus the ellipsis, even if the line then wraps.
    if (name.size() > room)
        name = name.left(std::max(shortestName, room) - 1) + u'…';
    QStringList parts{bar, count(progress), name, tail};
    // Drops the empty time estimate before the first finish, and an empty name.
    parts.removeAll(QString());
    writeErr(clearLine + parts.join(u' '));
}

} // namespace

Progress startProgress(int total, bool quiet)
{
    Progress progress;
    progress.total = total;
    progress.quiet = quiet;
    progress.bar = !quiet && standardErrorIsTerminal();
    progress.start = std::chrono::steady_clock::now();
    return progress;
}

void reportStarted(Progress& progress, const std::string& sourcePath)
{
    // The part after the last '/'; with no '/', rfind gives npos, and npos + 1 wraps to 0, which
    // keeps the whole path.
    progress.current = quotedName(std::string_view(sourcePath).substr(sourcePath.rfind('/') + 1));
    if (progress.bar)
        drawBar(progress);
}

void reportFinished(Progress& progress, const PictureOutcome& outcome, const std::string& renamedOutput)
{
    // Counted first, so the prefix of the third picture reads "[3/10]".
    ++progress.finished;
    const QString prefix = progress.quiet ? QString() : QStringLiteral("[%1] ").arg(count(progress));
    QString line = prefix + quotedName(outcome.sourcePath);
    const bool notable = outcome.failed() || !renamedOutput.empty() || outcome.leftOut.failed();
    if (outcome.failed())
        line += QStringLiteral(": ") + failureText(outcome.failure);
    else if (!renamedOutput.empty())
        line += QStringLiteral(": ") + uiText(textRenamed).arg(quotedName(renamedOutput));
    if (!outcome.failed() && outcome.leftOut.failed())
        line += QStringLiteral(": ") + failureText(outcome.leftOut);
    if (progress.bar) {
        // Failures and renames stay on screen as their own lines above the redrawn bar.
        if (notable)
            writeErr(clearLine + line + u'\n');
        drawBar(progress);
    } else if (notable || !progress.quiet) {
        writeErr(line + u'\n');
    }
}

void endProgress(const Progress& progress)
{
    if (progress.bar)
        writeErr(clearLine);
}
