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
    virtual void openFolder(const QString& folder) = 0;
    virtual void requestRepaint() = 0;
};
