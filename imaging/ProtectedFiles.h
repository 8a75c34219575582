#pragma once

#include "imaging/Failure.h"
#include "imaging/SourceFile.h"

#include <map>
#include <string>
#include <utility>

// The files a batch must never replace: its source pictures, known by the
// file itself (device and inode, the same through every symbolic link, hard
// link and bind mount) and by the folder and name they are listed under (so
// that a source put back under its name since it was listed is kept too).
struct ProtectedFiles {
    std::map<FileIdentity, std::string> files;                             // -> the source's path
    std::map<std::pair<FileIdentity, std::string>, std::string> entries;   // (folder, name) -> the source's path
};

// Adds the picture at path; one that cannot be looked at has nothing to lose.
void protectFile(ProtectedFiles& protectedFiles, const std::string& path);

// The source that writing outputPath would replace, or empty.
std::string sourceReplacedBy(const ProtectedFiles& protectedFiles, const std::string& outputPath);

// The same for the entry name inside an open folder, as a save sees it
// just before it renames its file into place.
std::string sourceReplacedAt(const ProtectedFiles& protectedFiles, int folderDescriptor, const std::string& name);

// Why an output is not written: it would replace sourcePath.
Failure replacesSource(const std::string& sourcePath);
