#include "app/MainDialog.h"

#include "app/ColourSwatch.h"
#include "app/Commands.h"
#include "app/Controls.h"
#include "app/DefaultSettings.h"
#include "app/DialogTemplate.h"
#include "app/Language.h"
#include "app/WindowPlacement.h"
#include "app/PreviewCanvas.h"
#include "app/WorkingFolder.h"
#include "job/JobControl.h"
#include "job/JobWorker.h"
#include "settings/OptionsFile.h"
#include "settings/SettingsFile.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>

namespace {

// A face with both Latin and Chinese letters, at a size where every label of
// either language fits its control.
QFont dialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPixelSize(13);
    return font;
}

// Group box titles sit on the frame line, so the frame hugs the controls the
// way the layout expects; read-only fields show the window's colour, which
// tells them apart from the fields the user types into.
const char* const dialogStyle = R"(
QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 7px; }
QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left; left: 8px; padding: 0 3px; }
QLineEdit[readOnly="true"] { background: palette(window); }
)";

// The window's controls start out in Chinese, so the language does too.
void resetLanguage()
{
    uiEnglish.store(0);
}

QString firstDroppedPath(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().isEmpty())
        return {};
    return data->urls().first().toLocalFile();
}

} // namespace

MainDialog::MainDialog() : host_(*this)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(dialogFont());
    setStyleSheet(QString::fromLatin1(dialogStyle));
    resetLanguage();
    setWindowTitle(uiText(textProgramName));
    setFixedSize(clientWidth, clientHeight);
    buildDialogControls(*this);
    connectCommands(*this);

    chooseStartLanguage(*this);
    const std::string currentDirectory = currentDirectoryText();
    updateSettings([&](Settings& settings) { loadSettings(settings, currentDirectory); });
    updateOptions([](Options& options) { options = loadOptions(); });
    centreWindow(*this);
    initControls(*this);
    armFirstPass(jobControl());
    setAcceptDrops(true);
    applyDefaultSettings();
    // Started last, so that its first pass already sees the defaults.
    worker_.emplace(host_, jobControl(), previewBoxSize);
}

MainDialog::~MainDialog()
{
    shutDown();
}

void MainDialog::done(int result)
{
    QDialog::done(result);
    shutDown();
}

void MainDialog::shutDown()
{
    if (shutDown_)
        return;
    shutDown_ = true;
    saveSettings(settingsSnapshot());
    saveOptions(optionsSnapshot());
    host_.closeDown();
    worker_.reset();
}

void MainDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintPreview(painter, host_.shownPreview());
    bool refresh = false;
    std::uint32_t textColor = 0;
    updateSettings([&](Settings& settings) {
        refresh = settings.refreshPending != 0;
        settings.refreshPending = 0;
        textColor = settings.textColor;
    });
    // Controls are not changed in the middle of painting their window.
    if (refresh)
        QMetaObject::invokeMethod(this, [this] { refreshControls(*this); }, Qt::QueuedConnection);
    drawColourSwatch(painter, textColor);
}

// Enter closes the window like Escape, unless a push button has the focus:
// then it presses that button.
void MainDialog::keyPressEvent(QKeyEvent* event)
{
    // While a chooser or a question of this window is up, keys that still
    // reach the window (where no window manager moves the focus) act on
    // nothing behind it.
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        event->ignore();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !qobject_cast<QPushButton*>(focusWidget())) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void MainDialog::dragEnterEvent(QDragEnterEvent* event)
{
    if (!firstDroppedPath(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainDialog::dropEvent(QDropEvent* event)
{
    const QString path = firstDroppedPath(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    useDroppedSource(*this, path);
}
