#include "app/WindowHost.h"

#include "app/Controls.h"
#include "app/DialogTemplate.h"
#include "app/OpenOnDesktop.h"
#include "app/StandardDialogs.h"
#include "app/StatusLine.h"
#include "job/JobControl.h"

#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

// The button's text after a conversion, the same in both languages.
const QString startAgainText = QStringLiteral("Start");

} // namespace

WindowHost::WindowHost(QWidget& dialog) : dialog_(dialog) {}

void WindowHost::setStatus(const QString& text)
{
    QMetaObject::invokeMethod(this, [this, text] { showStatus(dialog_, text); }, Qt::QueuedConnection);
}

// Only when the button is free: a Start pressed after the conversion ended,
// while this was on its way, has already shown Stop for the conversion it
// asked for, and that text stays.
void WindowHost::conversionEnded()
{
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (jobControl().jobRunning.load() == 0)
                control<QPushButton>(dialog_, idConvert)->setText(startAgainText);
        },
        Qt::QueuedConnection);
}

bool WindowHost::askYesNo(const QString& text, const QString& caption)
{
    return ask(text, caption, {});
}

bool WindowHost::askCompletion(const QString& text, const QString& caption, const QString& failures)
{
    QMetaObject::invokeMethod(
        this, [this, failures] { showStatusDetails(dialog_, failures); }, Qt::QueuedConnection);
    return ask(text, caption, failures);
}

bool WindowHost::ask(const QString& text, const QString& caption, const QString& details)
{
    std::unique_lock lock(mutex_);
    if (closing_)
        return false;
    answer_.reset();
    QMetaObject::invokeMethod(
        this, [this, text, caption, details] { showQuestion(text, caption, details); }, Qt::QueuedConnection);
    answered_.wait(lock, [this] { return answer_.has_value() || closing_; });
    return answer_.value_or(false);
}

void WindowHost::openFolder(const QString& folder)
{
    QMetaObject::invokeMethod(
        this, [this, folder] { openOnDesktop(dialog_, folder); }, Qt::QueuedConnection);
}

// The scaling happens here, on the worker's thread; the window's thread only
// takes the fitted pictures over.
void WindowHost::showPreview(const PreviewPictures& preview)
{
    if (closing())
        return;
    const PreviewBoxes boxes = fitPreview(preview);
    QMetaObject::invokeMethod(
        this,
        [this, boxes] {
            if (closing())
                return;
            shown_ = boxes;
            // The face the picture is drawn in, which may be the one it falls back to.
            showFontFace(dialog_);
            dialog_.update();
        },
        Qt::QueuedConnection);
}

bool WindowHost::closing()
{
    std::lock_guard lock(mutex_);
    return closing_;
}

void WindowHost::closeDown()
{
    {
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    answered_.notify_all();
    if (question_)
        question_->deleteLater();
}

// Window-modal and without a nested event loop, so the window thread stays
// free to close down while the question is up. Paths and file names are
// shown as they are, never read as markup.
void WindowHost::showQuestion(const QString& text, const QString& caption, const QString& details)
{
    if (closing())
        return;
    auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, &dialog_);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    labelButton(box->button(QMessageBox::Yes), StandardText::Yes);
    labelButton(box->button(QMessageBox::No), StandardText::No);
    if (!details.isEmpty())
        addDetails(*box, details);
    connect(box, &QMessageBox::finished, this,
            [this, box] { answer(box->standardButton(box->clickedButton()) == QMessageBox::Yes); });
    question_ = box;
    box->open();
}

void WindowHost::answer(bool yes)
{
    {
        std::lock_guard lock(mutex_);
        answer_ = yes;
    }
    answered_.notify_all();
}
