#pragma once

#include <QString>

struct PreviewPictures;

// Everything the worker may ask of whoever shows its progress: the window
// and the tests implement it. Calls come from the worker thread; an
// implementation hands them to its own thread as it needs. Once the worker is
// being stopped, no call may wait for the thread that stops it, or the two
// would wait for each other.
class WorkerHost {
public:
    virtual ~WorkerHost() = default;
    virtual void setStatus(const QString& text) = 0;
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
    // Both pictures of the picture just rendered, for a preview or a conversion.
    virtual void showPreview(const PreviewPictures& preview) = 0;
    // The conversion that Start asked for is over (converted, stopped, or
    // unable to begin): jobRunning is 0 again, so Start may be pressed anew.
    virtual void conversionEnded() = 0;
};
