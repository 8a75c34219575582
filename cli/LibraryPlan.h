#pragma once

#include "cli/PictureRecord.h"
#include "job/Batch.h"

#include <QString>

#include <string>
#include <vector>

struct BatchJob;

// The pictures of one source folder that a run converts, each with its
// output, and those --limit leaves out.
struct FolderPlan {
    BatchPlan batch;
    std::vector<std::string> leftOut;   // in the folder's order
};

// A listed picture the run cannot take: missing (failed), or inside a
// "converted" folder (left out).
struct UntakenPicture {
    std::string path;
    Outcome outcome;
    QString reason;
};

// Everything a run converts, decided before anything is written. Output
// names are planned per folder, over all of the folder's pictures, so
// that a picture gets the same output whichever part of a library a run
// is given.
struct LibraryPlan {
    std::vector<FolderPlan> folders;
    std::vector<UntakenPicture> untaken;

    std::size_t pictureCount() const;
    std::size_t leftOutCount() const;
    std::size_t failedCount() const;   // of the untaken
};

LibraryPlan planLibrary(const BatchJob& job);
