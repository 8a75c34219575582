/*
 * Takes one batch from its pictures to its tally. planBatch names and numbers the outputs.
 * openBatch makes or confirms the folder, asks before reusing an existing one, claims it against
 * other batches, and only then guards the sources. convertBatchPicture then handles each index,
 * and tallyPicture records each outcome. closeBatch syncs the folder and lets it go, so it must
 * come after the last conversion.
 */
#include "job/Batch.h"

#include "imaging/FailureText.h"
#include "settings/UiText.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace {

QString systemWords(int error)
{
    // Turns an errno value into the C library's message for it.
    return QString::fromStdString(std::generic_category().message(error));
}

bool isFolder(const std::string& path)
{
    struct stat status {};
    // stat follows symbolic links, so a link that leads to a folder counts as one.
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Why a name that exists cannot serve as the output folder: a symbolic
// link that leads nowhere says so, rather than "Not a directory".
QString notAFolderReason(const std::string& folder, const NameShown& shown)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) == 0)
        return systemWords(ENOTDIR);
    // Kept before read_symlink, which may itself change errno.
    const int error = errno;
    std::error_code unreadable;
    const std::filesystem::path target = std::filesystem::read_symlink(folder, unreadable);
    // stat saw no target while the name still reads as a link: the link dangles, and the message
    // names where it points.
    if (error == ENOENT && !unreadable)
        return uiText(textDanglingLink).arg(shown(target.native()));
    return systemWords(error);
}

struct MadeFolder {
    bool existed = false;
    QString problem;  // what to tell the user when it cannot be made
};

MadeFolder makeFolder(const std::string& folder, const NameShown& shown)
{
    if (::mkdir(folder.c_str(), 0777) == 0)
        return {};
    const int error = errno;
    // An existing folder is no problem, but existed makes openBatch ask before writing into it.
    if (error == EEXIST && isFolder(folder))
        return {true, {}};
    const QString reason = error == EEXIST ? notAFolderReason(folder, shown) : systemWords(error);
    return {false, uiText(textCannotCreateFolder) + u' ' + shown(folder) + QStringLiteral(": ") + reason};
}

QString fileNameOf(std::string_view path)
{
    // A path with no slash gives npos + 1, which wraps to 0, so the whole path is the name;
    // "a/b.jpg" gives "b.jpg".
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return QString::fromUtf8(name.data(), qsizetype(name.size()));
}

} // namespace

BatchPlan planBatch(std::vector<std::string> pictures, const OutputType& type)
{
    BatchPlan plan;
    plan.outputs = planOutputNames(pictures, type);
    // Three pictures are numbered 1, 2 and 3.
    for (std::size_t index = 0; index < pictures.size(); ++index)
        plan.numbers.push_back(int(index) + 1);
    if (!plan.outputs.empty())
        plan.folder = outputFolderOf(plan.outputs.front().name.outputPath);
    // Moved only after planOutputNames has read the pictures.
    plan.pictures = std::move(pictures);
    return plan;
}

OpenedBatch openBatch(const BatchPlan& plan, const FolderQuestions& questions, const NameShown& shown)
{
    OpenedBatch batch;
    const MadeFolder made = makeFolder(plan.folder, shown);
    batch.problem = made.problem;
    if (!batch.problem.isEmpty())
        return batch;
    // overwrite is asked only when the folder was already there; No leaves nothing held.
    if (made.existed && !questions.overwrite()) {
        batch.taken = FolderTaken::Declined;
        return batch;
    }
    std::optional<BatchFolder> claimed = claimBatchFolder(plan.folder, questions.wait);
    // Busy means the wait gave up while another batch still held the folder.
    if (!claimed) {
        batch.taken = FolderTaken::Busy;
        return batch;
    }
    batch.folder.emplace(std::move(*claimed));
    // Only now: the outputs are compared with the sources through the folder they lead to.
    batch.guard = guardSources(plan.pictures, plan.outputs);
    batch.taken = FolderTaken::Ready;
    return batch;
}

BatchPicture convertBatchPicture(const BatchPlan& plan, const OpenedBatch& batch, std::size_t index,
                                 const PictureChoices& choices, std::optional<QSize> previewBox)
{
    // A picture whose output would replace a source is reported and never read or written.
    if (const std::optional<PictureOutcome>& refusal = batch.guard.refusals[index])
        return {*refusal, std::nullopt};
    const std::string& source = plan.pictures[index];
    const OutputName& output = plan.outputs[index].name;
    if (!previewBox)
        return {convertPicture(source, output.outputPath, output.formatName, choices.settings, choices.face,
                               choices.options, batch.guard.sources, plan.numbers[index]),
                std::nullopt};
    RenderedPicture rendered = renderPicture(source, output.outputPath, output.formatName, false, choices.settings,
                                             choices.face, choices.options, *previewBox, batch.guard.sources,
                                             plan.numbers[index]);
    // The preview is moved out, as the rendered result is not used again.
    return {std::move(rendered.outcome), std::move(rendered.preview)};
}

void tallyPicture(BatchTally& tally, const BatchPlan& plan, std::size_t index, const PictureOutcome& outcome)
{
    const QString name = fileNameOf(plan.pictures[index]) + QStringLiteral(": ");
    if (outcome.failed())
        tally.failures << name + failureText(outcome.failure);
    else
        ++tally.converted;
    // Missing metadata and renamed outputs are noted only for pictures that did not fail.
    if (!outcome.failed() && outcome.leftOut.failed())
        tally.withoutMetadata << name + failureText(outcome.leftOut);
    if (!outcome.failed() && plan.outputs[index].renamed)
        tally.renamed << fileNameOf(plan.outputs[index].name.outputPath);
}

void closeBatch(OpenedBatch& batch, BatchTally& tally)
{
    // Nothing is held when opening stopped early or the batch is already closed, so a second call
    // does nothing.
    if (!batch.folder)
        return;
    // Synced while the folder is still held; reset then releases the lock and removes its file.
    tally.unsynced = syncBatchFolder(*batch.folder);
    batch.folder.reset();
}
