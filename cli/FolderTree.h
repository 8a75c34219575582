#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

// A folder of a tree, with its path from the tree's top ("" for the top).
struct TreeFolder {
    std::string path;
    std::string relative;
};

// A folder as the file system knows it, whatever path leads there.
using FolderId = std::pair<dev_t, ino_t>;

// The name of the folders outputs go into beside their pictures; never
// searched for pictures, so that a second run does not convert outputs.
inline constexpr char convertedFolderName[] = "converted";

// Every folder of the tree under top: top first, then the tree of each
// sub-folder in the byte order of their names. Links to folders are
// followed, but no folder is taken twice, so a link back up the tree ends
// there; "converted" folders and the folders of notTaken are left out with
// everything under them.
std::vector<TreeFolder> foldersOfTree(const std::string& top, std::set<FolderId> notTaken);
