#pragma once

#include "imaging/PicturePipeline.h"
#include "imaging/ProtectedFiles.h"
#include "job/OutputNaming.h"

#include <optional>
#include <string>
#include <vector>

// A batch's promise that no output replaces a source: a "converted" folder
// that is a link back to the pictures, a bind mount of their folder or an
// output hard-linked to a picture must not turn the batch into their loss.
struct SourceGuard {
    ProtectedFiles sources;   // every picture of the batch; each save checks them again as it renames
    // One per planned output: the outcome of a picture that is not converted
    // because its output would replace a source, or nothing.
    std::vector<std::optional<PictureOutcome>> refusals;
};

// Compares every planned output with every picture of the batch, by the file
// it leads to and by its folder and name. Called before the batch writes
// anything, once the output folder exists; the pictures refused are reported,
// the rest goes on.
SourceGuard guardSources(const std::vector<std::string>& pictures, const std::vector<PlannedOutput>& outputs);
