#include "app/Language.h"

#include "app/AdvancedDialog.h"
#include "app/Controls.h"
#include "app/DefaultSettings.h"
#include "app/DialogTemplate.h"
#include "app/StatusLine.h"
#include "job/JobControl.h"
#include "job/PictureList.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QLocale>
#include <QWidget>

bool keepsChinese(const QLocale& locale)
{
    return locale.language() == QLocale::Chinese;
}

void chooseStartLanguage(QWidget& dialog)
{
    if (keepsChinese(QLocale::system()))
        return;
    QMetaObject::invokeMethod(&dialog, [&dialog] { switchLanguage(dialog); }, Qt::QueuedConnection);
}

void switchLanguage(QWidget& dialog)
{
    uiEnglish.store(uiEnglish.load() ? 0 : 1);
    relabelControls(dialog);
    rebuildAdvancedDialog(dialog);
    dialog.setWindowTitle(uiText(textProgramName));
    applyDefaultSettings();
    initControls(dialog);
    refreshControls(dialog);
    const Settings settings = settingsSnapshot();
    buildPictureList(settingsText(settings.sourcePath), [&dialog](const QString& text) { showStatus(dialog, text); });
    // Asked after the rebuild, so the preview shows the new list; the worker
    // lists again too, because a status it wrote while the switch ran may
    // still be on its way in the old language.
    requestJob(jobControl(), true, true);
}
