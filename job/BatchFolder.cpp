#include "job/BatchFolder.h"

#include "imaging/TemporaryFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>
#include <utility>

namespace {

enum class Attempt { Locked, Busy, NoLockFile };

std::string lockPath(const std::string& folder)
{
    return folder + '/' + batchLockName;
}

// The lock counts only while its file still has the name: a batch that
// ends removes the file it held, and one that waited on that file must
// take the new one instead.
bool stillNamed(int descriptor, const std::string& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(descriptor, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
        && held.st_ino == named.st_ino;
}

Attempt tryLock(BatchFolder& claim)
{
    const std::string path = lockPath(claim.path);
    for (;;) {
        const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor < 0)
            return Attempt::NoLockFile;
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            ::close(descriptor);
            return Attempt::Busy;
        }
        if (stillNamed(descriptor, path)) {
            claim.lockDescriptor = descriptor;
            return Attempt::Locked;
        }
        ::close(descriptor);
    }
}

} // namespace

BatchFolder::BatchFolder(BatchFolder&& other) noexcept
    : path(std::move(other.path)), lockDescriptor(std::exchange(other.lockDescriptor, -1))
{
}

BatchFolder::~BatchFolder()
{
    if (lockDescriptor < 0)
        return;
    // Removed while still held, so that no one takes a lock on a file
    // without a name; but only while the name is still this file's, as the
    // folder may have been moved meanwhile.
    const std::string lockFile = lockPath(path);
    if (stillNamed(lockDescriptor, lockFile))
        ::unlink(lockFile.c_str());
    ::close(lockDescriptor);
}

std::optional<BatchFolder> claimBatchFolder(const std::string& folder, const FolderWait& wait)
{
    BatchFolder claim;
    claim.path = folder;
    // Without a lock file nothing can be created in the folder, so no
    // batch can write there: each picture then reports why.
    Attempt attempt = tryLock(claim);
    if (attempt == Attempt::Busy) {
        if (!wait.keepWaiting())
            return std::nullopt;
        wait.announce();
        while ((attempt = tryLock(claim)) == Attempt::Busy) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (!wait.keepWaiting())
                return std::nullopt;
        }
    }
    removeAbandonedTemporaries(folder);
    return claim;
}

QString syncBatchFolder(const BatchFolder& folder)
{
    const int descriptor = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return QString::fromStdString(std::generic_category().message(errno));
    int error = 0;
    // A file system that cannot sync a folder is taken at its word, as for files.
    if (::fsync(descriptor) != 0 && errno != EINVAL && errno != ENOTSUP)
        error = errno;
    ::close(descriptor);
    return error == 0 ? QString() : QString::fromStdString(std::generic_category().message(error));
}
