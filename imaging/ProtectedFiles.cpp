/*
 * Keeps each source picture under two keys, its device and inode and the identity of its folder
 * with its name, and answers whether an output would replace one of them. protectFile fills both
 * maps, looking through links. sourceReplacedBy and sourceReplacedAt both end in replacedSource,
 * which tries the output's own identity first and then its folder entry. replacesSource turns the
 * path found into a Failure.
 */
#include "imaging/ProtectedFiles.h"

#include "imaging/PathParts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

namespace {

// A failed stat gives no identity, so that lookup is skipped rather than matched on zeroed fields.
std::optional<FileIdentity> identityOf(int result, const struct stat& info)
{
    if (result != 0)
        return std::nullopt;
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino)};
}

// Links are followed: what counts is the file a name leads to.
std::optional<FileIdentity> identityAt(int folderDescriptor, const std::string& path)
{
    struct stat info {};
    return identityOf(::fstatat(folderDescriptor, path.c_str(), &info, 0), info);
}

// The file's identity is tried first. The folder-and-name entry catches a source put back under
// its listed name with a new inode. Empty when neither matches.
std::string replacedSource(const ProtectedFiles& protectedFiles, const std::optional<FileIdentity>& folder,
                           const std::optional<FileIdentity>& existing, const std::string& name)
{
    if (existing) {
        const auto file = protectedFiles.files.find(*existing);
        if (file != protectedFiles.files.end())
            return file->second;
    }
    if (folder) {
        const auto entry = protectedFiles.entries.find({*folder, name});
        if (entry != protectedFiles.entries.end())
            return entry->second;
    }
    return {};
}

} // namespace

void protectFile(ProtectedFiles& protectedFiles, const std::string& path)
{
    // emplace leaves the path first recorded for an identity or entry listed twice.
    if (const std::optional<FileIdentity> file = identityAt(AT_FDCWD, path))
        protectedFiles.files.emplace(*file, path);
    if (const std::optional<FileIdentity> folder = identityAt(AT_FDCWD, folderOfPath(path)))
        protectedFiles.entries.emplace(std::pair(*folder, nameOfPath(path)), path);
}

std::string sourceReplacedBy(const ProtectedFiles& protectedFiles, const std::string& outputPath)
{
    return replacedSource(protectedFiles, identityAt(AT_FDCWD, folderOfPath(outputPath)),
                          identityAt(AT_FDCWD, outputPath), nameOfPath(outputPath));
}

std::string sourceReplacedAt(const ProtectedFiles& protectedFiles, int folderDescriptor, const std::string& name)
{
    // The folder is identified through the open descriptor, so it is the folder being renamed
    // into, whatever its path now leads to.
    struct stat folder {};
    return replacedSource(protectedFiles, identityOf(::fstat(folderDescriptor, &folder), folder),
                          identityAt(folderDescriptor, name), name);
}

Failure replacesSource(const std::string& sourcePath)
{
    return {FailureKind::ReplacesSource, FailureDetail::ReplacesSourcePicture,
            {QString::fromUtf8(sourcePath.data(), qsizetype(sourcePath.size()))}};
}
