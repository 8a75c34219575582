/*
 * Lists a folder tree depth first with its own stack, knowing each folder by device and inode so
 * that a folder reached twice, through a link or otherwise, is taken once.
 */
#include "cli/FolderTree.h"

#include "job/PictureList.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>

namespace {

std::optional<FolderId> folderId(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderId{status.st_dev, status.st_ino};
}

std::string joined(const std::string& folder, const std::string& name)
{
    // An empty folder is the top's relative path, so its sub-folders get bare names with no
    // leading slash.
    return folder.empty() ? name : pictureInFolder(folder, name);
}

std::vector<std::string> subFolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == convertedFolderName)
            continue;
        // Links and entries of unknown type are kept because readdir does not tell whether they
        // lead to folders; the stat in folderId later drops those that do not.
        if (entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN)
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

std::vector<TreeFolder> foldersOfTree(const std::string& top, std::set<FolderId> notTaken)
{
    std::vector<TreeFolder> folders;
    // Depth first without recursion, so that a deep tree cannot exhaust the stack.
    std::vector<TreeFolder> pending{{top, {}}};
    while (!pending.empty()) {
        TreeFolder folder = std::move(pending.back());
        pending.pop_back();
        const std::optional<FolderId> id = folderId(folder.path);
        if (!id || !notTaken.insert(*id).second)
            continue;
        const std::vector<std::string> names = subFolderNames(folder.path);
        // Pushed in reverse so the byte-smallest name is popped, and its whole tree listed, first.
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            pending.push_back({joined(folder.path, *name), joined(folder.relative, *name)});
        folders.push_back(std::move(folder));
    }
    return folders;
}
