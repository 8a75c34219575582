/*
 * Turns a batch job into per-folder plans of pictures and outputs. A lone file is planned as it
 * is; otherwise the folders come from a list file grouped by folder, from the source alone, or
 * from its whole tree, and each folder's pictures are cut at the limit, narrowed to listed names
 * and, with an output folder, moved to a mirror of the source layout. Entries that cannot be taken
 * are gathered in untaken with their outcome.
 */
#include "cli/LibraryPlan.h"

#include "cli/BatchJob.h"
#include "cli/FolderTree.h"
#include "cli/QuotedName.h"
#include "job/PictureList.h"
#include "settings/UiText.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

namespace {

std::optional<struct stat> statusOf(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status;
}

bool isFolder(const std::string& path)
{
    const std::optional<struct stat> status = statusOf(path);
    return status && S_ISDIR(status->st_mode);
}

std::string_view fileNameOf(std::string_view path)
{
    // A path with no slash gives npos, which plus one wraps to 0, so the whole path is the name;
    // a/b.jpg gives b.jpg.
    return path.substr(path.rfind('/') + 1);
}

// A source folder and the pictures of it a run was given.
struct SourceFolder {
    std::string path;
    std::string relative;                  // where --output mirrors it
    std::optional<std::set<std::string>> chosen;   // file names; none: every picture
};

// The first limit pictures stay; the rest are returned.
std::vector<std::string> keepFirst(std::vector<std::string>& pictures, int limit)
{
    // A limit of zero or less means no limit. With 120 pictures and a limit of 100, the last 20
    // are returned and 100 stay.
    if (limit <= 0 || pictures.size() <= std::size_t(limit))
        return {};
    std::vector<std::string> rest(pictures.begin() + limit, pictures.end());
    pictures.resize(std::size_t(limit));
    return rest;
}

std::vector<std::string> chosenOnly(const std::vector<std::string>& pictures, const std::set<std::string>& chosen)
{
    std::vector<std::string> kept;
    for (const std::string& picture : pictures) {
        if (chosen.contains(std::string(fileNameOf(picture))))
            kept.push_back(picture);
    }
    return kept;
}

// Listed names the folder search does not find (another extension, or not
// a file at all) follow the folder's pictures, in byte order.
std::vector<std::string> unsearchedPictures(const SourceFolder& source, const std::vector<std::string>& searched)
{
    // Called only when chosen holds a set; the names come out in the set's sorted order.
    std::set<std::string> names = *source.chosen;
    for (const std::string& picture : searched)
        names.erase(std::string(fileNameOf(picture)));
    std::vector<std::string> pictures;
    for (const std::string& name : names)
        pictures.push_back(pictureInFolder(source.path, name));
    return pictures;
}

BatchPlan chosenPictures(BatchPlan plan, const std::set<std::string>& chosen)
{
    BatchPlan kept;
    kept.folder = plan.folder;
    // pictures, outputs and numbers are parallel, so each is taken at the same index to keep them
    // aligned.
    for (std::size_t index = 0; index < plan.pictures.size(); ++index) {
        if (chosen.contains(std::string(fileNameOf(plan.pictures[index])))) {
            kept.pictures.push_back(std::move(plan.pictures[index]));
            kept.outputs.push_back(std::move(plan.outputs[index]));
            kept.numbers.push_back(plan.numbers[index]);
        }
    }
    return kept;
}

// Outputs keep the names planned for the "converted" folder, in another folder.
void placeOutputsIn(BatchPlan& plan, const std::string& folder)
{
    for (PlannedOutput& output : plan.outputs)
        output.name.outputPath = pictureInFolder(folder, fileNameOf(output.name.outputPath));
    plan.folder = folder;
}

std::string mirrorFolder(const std::string& outputFolder, const std::string& relative)
{
    return relative.empty() ? outputFolder : pictureInFolder(outputFolder, relative);
}

FolderPlan planFolder(const SourceFolder& source, const BatchJob& job)
{
    std::vector<std::string> pictures = folderPictures(source.path);
    FolderPlan plan;
    // The limit is applied before narrowing to listed names, so a listed picture beyond the first
    // limit pictures ends up left out, not converted.
    plan.leftOut = keepFirst(pictures, job.limit);
    if (source.chosen) {
        std::vector<std::string> searched = pictures;
        // Left-out pictures count as searched so that listed ones past the limit are not added
        // back as unsearched.
        searched.insert(searched.end(), plan.leftOut.begin(), plan.leftOut.end());
        const std::vector<std::string> unsearched = unsearchedPictures(source, searched);
        pictures.insert(pictures.end(), unsearched.begin(), unsearched.end());
        plan.leftOut = chosenOnly(plan.leftOut, *source.chosen);
        // The whole kept list is planned before narrowing, so listed pictures get the outputs and
        // numbers planBatch gives them among the folder's other pictures.
        plan.batch = chosenPictures(planBatch(std::move(pictures), job.outputType), *source.chosen);
    } else {
        plan.batch = planBatch(std::move(pictures), job.outputType);
    }
    if (!job.outputFolder.empty())
        placeOutputsIn(plan.batch, mirrorFolder(job.outputFolder, source.relative));
    return plan;
}

// Where --output puts a listed picture's folder: its path as listed,
// tidied; an absolute one, or one that climbs above the current folder,
// by its whole path from the root.
std::string mirroredPath(const std::string& folder)
{
    namespace fs = std::filesystem;
    fs::path path = fs::path(folder).lexically_normal();
    if (!path.empty() && *path.begin() == "..") {
        std::error_code error;
        // From /home/u/w, ../x becomes /home/u/x, whose relative path home/u/x is mirrored; an
        // absolute /a/b likewise becomes a/b.
        path = (fs::current_path(error) / path).lexically_normal();
    }
    std::string relative = path.relative_path().native();
    while (relative.ends_with('/'))
        relative.pop_back();
    // A path that tidies to ., such as a/.., mirrors onto the output folder itself.
    return relative == "." ? std::string() : relative;
}

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.ends_with('/'))
        path.pop_back();
    return path;
}

std::string folderPartOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // x.jpg gives ., /x.jpg gives /, and a/b/x.jpg gives a/b.
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The listed pictures by the folder they are in, each folder once however
// it is spelt, in the order the list first names them.
std::vector<SourceFolder> listedFolders(const std::vector<std::string>& listed, std::vector<UntakenPicture>& untaken)
{
    std::vector<SourceFolder> folders;
    std::map<FolderId, std::size_t> byId;
    for (const std::string& entry : listed) {
        const std::string path = withoutTrailingSlashes(entry);
        const std::string folder = folderPartOf(path);
        const std::optional<struct stat> folderStatus = statusOf(folder);
        // Both the entry and its folder must exist; otherwise the entry is untaken as failed.
        if (!statusOf(path) || !folderStatus) {
            untaken.push_back({entry, Outcome::Failed, uiText(textCannotFind).arg(quotedName(entry))});
            continue;
        }
        // Pictures inside a converted folder are left out, so outputs are not converted again.
        if (fileNameOf(folder) == convertedFolderName) {
            untaken.push_back({entry, Outcome::LeftOut, uiText(textReasonInConverted)});
            continue;
        }
        const FolderId id{folderStatus->st_dev, folderStatus->st_ino};
        // Keyed by device and inode, so a/x.jpg and ./a/y.jpg share one entry whose path and
        // mirrored path come from the first spelling.
        auto [known, added] = byId.try_emplace(id, folders.size());
        if (added)
            folders.push_back({folder, mirroredPath(folder), std::set<std::string>()});
        // chosen was given an empty set when the folder was added, so it is always engaged here.
        folders[known->second].chosen->insert(std::string(fileNameOf(path)));
    }
    return folders;
}

std::set<FolderId> outputFolderIds(const std::string& outputFolder)
{
    // Leaving the output folder out of the walk keeps a run whose output lies inside the source
    // from converting its own outputs.
    const std::optional<struct stat> status = outputFolder.empty() ? std::nullopt : statusOf(outputFolder);
    if (!status)
        return {};
    return {FolderId{status->st_dev, status->st_ino}};
}

std::vector<SourceFolder> sourceFolders(const BatchJob& job, std::vector<UntakenPicture>& untaken)
{
    if (job.listFile)
        return listedFolders(job.listed, untaken);
    const std::string source = job.source.toStdString();
    std::vector<SourceFolder> folders;
    if (!job.recursive) {
        folders.push_back({source, {}, std::nullopt});
        return folders;
    }
    for (TreeFolder& folder : foldersOfTree(source, outputFolderIds(job.outputFolder)))
        folders.push_back({std::move(folder.path), std::move(folder.relative), std::nullopt});
    return folders;
}

} // namespace

std::size_t LibraryPlan::pictureCount() const
{
    std::size_t count = 0;
    for (const FolderPlan& folder : folders)
        count += folder.batch.pictures.size();
    return count;
}

std::size_t LibraryPlan::leftOutCount() const
{
    std::size_t count = 0;
    for (const FolderPlan& folder : folders)
        count += folder.leftOut.size();
    return count;
}

std::size_t LibraryPlan::failedCount() const
{
    // Only failed entries count; listed pictures left out inside converted folders do not.
    return std::size_t(std::count_if(untaken.begin(), untaken.end(),
                                     [](const UntakenPicture& picture) { return picture.outcome == Outcome::Failed; }));
}

LibraryPlan planLibrary(const BatchJob& job)
{
    LibraryPlan library;
    const std::string source = job.source.toStdString();
    // A file is converted whatever its name, alone, as the window takes it.
    if (!job.listFile && !isFolder(source)) {
        FolderPlan single{planBatch({source}, job.outputType), {}};
        if (!job.outputFolder.empty())
            placeOutputsIn(single.batch, job.outputFolder);
        library.folders.push_back(std::move(single));
        return library;
    }
    for (const SourceFolder& folder : sourceFolders(job, library.untaken))
        library.folders.push_back(planFolder(folder, job));
    return library;
}
