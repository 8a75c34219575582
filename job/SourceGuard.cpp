/*
 * Registers every picture of the batch as protected, then checks each planned output against them
 * and keeps, in the output's slot, a refusal outcome or nothing.
 */
#include "job/SourceGuard.h"

namespace {

PictureOutcome refused(const std::string& picture, const std::string& replacedSource)
{
    PictureOutcome outcome;
    outcome.sourcePath = picture;
    outcome.failure = replacesSource(replacedSource);
    return outcome;
}

} // namespace

SourceGuard guardSources(const std::vector<std::string>& pictures, const std::vector<PlannedOutput>& outputs)
{
    SourceGuard guard;
    for (const std::string& picture : pictures)
        protectFile(guard.sources, picture);
    for (std::size_t index = 0; index < outputs.size(); ++index) {
        const std::string replaced = sourceReplacedBy(guard.sources, outputs[index].name.outputPath);
        // Indexing pictures by the output's index requires both vectors in the same order and
        // length; an empty result means no source would be replaced.
        guard.refusals.push_back(replaced.empty() ? std::nullopt : std::optional(refused(pictures[index], replaced)));
    }
    return guard;
}
