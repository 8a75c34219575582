/*
 * Shows short notices in a message box that does not block, and opens local paths with the
 * desktop's handler, telling the user when there is none.
 */
#include "app/OpenOnDesktop.h"

#include "app/StandardDialogs.h"
#include "settings/UiText.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>
#include <QWidget>

void tellUser(QWidget& owner, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::NoIcon, uiText(textProgramName), text, QMessageBox::Ok, &owner);
    // Opened rather than executed, so the box deletes itself once the user closes it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);  // a path is never read as markup
    labelButton(box->button(QMessageBox::Ok), StandardText::Ok);
    box->open();
}

void openOnDesktop(QWidget& owner, const QString& path)
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        tellUser(owner, uiText(textDesktopCannotOpen).arg(path));
}
