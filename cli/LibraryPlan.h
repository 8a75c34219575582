#pragma once

#include "job/Batch.h"

#include <string>
#include <vector>

struct BatchJob;

// The pictures of one source folder that a run converts, each with its
// output, and those --limit leaves out.
struct FolderPlan {
    BatchPlan batch;
    std::vector<std::string> leftOut;   // in the folder's order
};

// Everything a run converts, decided before anything is written.
struct LibraryPlan {
    std::vector<FolderPlan> folders;

    std::size_t pictureCount() const;
    std::size_t leftOutCount() const;
};

LibraryPlan planLibrary(const BatchJob& job);
