#pragma once

#include <QString>

// Everything the worker may ask of whoever shows its progress: the window,
// the batch command and the tests each implement it. Calls come from the
// worker thread; an implementation hands them to its own thread as it needs.
// Once shutdownWorker has been called, no call may wait for the thread that
// called it, or the two would wait for each other.
class WorkerHost {
public:
    virtual ~WorkerHost() = default;
    virtual void setStatus(const QString& text) = 0;
    virtual void setButtonText(const QString& text) = 0;
    // Blocks the worker until the user answered; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& caption) = 0;
    // The question that ends a conversion: as askYesNo, with the pictures that
    // failed (one line each; empty when none did) as details the user can
    // unfold. A host with a status line keeps them there until the next
    // conversion starts. A host without room for details asks plainly.
    virtual bool askCompletion(const QString& text, const QString& caption, const QString& /*failures*/)
    {
        return askYesNo(text, caption);
    }
    virtual void openFolder(const QString& folder) = 0;
    virtual void requestRepaint() = 0;
};
