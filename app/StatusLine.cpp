/*
 * Writes a line of text into the dialog's status control and hangs longer details on it as a
 * tooltip; both look up the control by idStatus each time.
 */
#include "app/StatusLine.h"

#include "app/DialogTemplate.h"

#include <QLineEdit>
#include <QTextDocument>
#include <QWidget>

void showStatus(QWidget& dialog, const QString& text)
{
    QLineEdit* status = control<QLineEdit>(dialog, idStatus);
    status->setText(text);
    // With the cursor at 0, a text longer than the field shows its start rather than its end.
    status->setCursorPosition(0);
}

void showStatusDetails(QWidget& dialog, const QString& details)
{
    // As plain text: a file name is never read as markup.
    control<QLineEdit>(dialog, idStatus)->setToolTip(details.isEmpty() ? QString()
                                                                   : Qt::convertFromPlainText(details, Qt::WhiteSpaceNormal));
}
