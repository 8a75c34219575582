#pragma once

#include "app/PreviewCanvas.h"
#include "job/WorkerHost.h"

#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <mutex>
#include <optional>

class QMessageBox;
class QWidget;

// Carries the worker's calls over to the window's thread. Nothing here ever
// makes the worker wait for the window thread except a question, and a
// question is answered No as soon as the window closes, so the window can
// always wait for the worker on its way out.
class WindowHost : public QObject, public WorkerHost {
public:
    explicit WindowHost(QWidget& dialog);

    void setStatus(const QString& text) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool askCompletion(const QString& text, const QString& caption, const QString& failures) override;
    void openFolder(const QString& folder) override;
    void showPreview(const PreviewPictures& preview) override;
    void conversionEnded() override;

    // From now on every question is answered No, the one waiting included,
    // and no preview changes what the boxes show.
    void closeDown();
    // What the preview boxes show; for the window's thread.
    const PreviewBoxes& shownPreview() const { return shown_; }

private:
    bool closing();
    bool ask(const QString& text, const QString& caption, const QString& details);
    void showQuestion(const QString& text, const QString& caption, const QString& details);
    void answer(bool yes);

    QWidget& dialog_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool closing_ = false;
    std::optional<bool> answer_;
    QPointer<QMessageBox> question_;
    PreviewBoxes shown_;
};
