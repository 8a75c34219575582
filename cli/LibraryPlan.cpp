#include "cli/LibraryPlan.h"

#include "cli/BatchJob.h"
#include "job/PictureList.h"

#include <sys/stat.h>

namespace {

bool isFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The folder's pictures in the window's order; those past the limit are left out.
FolderPlan planFolder(const std::string& folder, const BatchJob& job)
{
    std::vector<std::string> pictures = folderPictures(folder);
    FolderPlan plan;
    if (job.limit > 0 && pictures.size() > std::size_t(job.limit)) {
        plan.leftOut.assign(pictures.begin() + job.limit, pictures.end());
        pictures.resize(std::size_t(job.limit));
    }
    plan.batch = planBatch(std::move(pictures), job.outputType);
    return plan;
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

LibraryPlan planLibrary(const BatchJob& job)
{
    const std::string source = job.source.toStdString();
    LibraryPlan library;
    // A file is converted whatever its name, as the window takes it.
    if (isFolder(source))
        library.folders.push_back(planFolder(source, job));
    else
        library.folders.push_back({planBatch({source}, job.outputType), {}});
    return library;
}
