/*
 * Reads a source picture's bytes from a regular file through one descriptor and records the file's
 * version (device, inode, size, modification and status change times) so that a later change can
 * be told. readSourcePart stats the path and refuses a file that is not regular, is empty or is
 * over the limit. It then opens without blocking and hands over to readOpenFile, which repeats the
 * checks on the descriptor, takes the version from that same fstat and reads the range.
 * currentFileVersion and isSameFile stat the path afresh for comparison with what was recorded.
 */
#include "imaging/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

qint64 nanoseconds(const struct timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileVersion versionOf(const struct stat& info)
{
    return {{quint64(info.st_dev), quint64(info.st_ino)}, qint64(info.st_size), nanoseconds(info.st_mtim),
            nanoseconds(info.st_ctim)};
}

SourceFile failed(const Failure& failure)
{
    SourceFile file;
    file.failure = failure;
    return file;
}

SourceFile unreadable(int error)
{
    return failed(systemFailure(FailureKind::CannotRead, error));
}

SourceFile checkedRegularFile(const struct stat& info)
{
    // Order matters for the reason reported: a non-regular file is refused before its size is
    // looked at.
    if (!S_ISREG(info.st_mode))
        return failed({FailureKind::CannotRead, FailureDetail::NotRegularFile, {}});
    if (info.st_size == 0)
        return failed({FailureKind::NotAPicture, FailureDetail::FileIsEmpty, {}});
    if (info.st_size > maxSourceFileBytes)
        return failed({FailureKind::TooLarge, FailureDetail::FileOverLimit,
                       {QString::number(info.st_size), QString::number(maxSourceFileBytes)}});
    return {};
}

// Reads up to bytes.size() bytes from offset on; a file that shrank meanwhile gives fewer.
bool readAll(int descriptor, qint64 offset, QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // pread at offset + done leaves the file position unused. A return of 0 means the file
        // ended early. For example, with 100 bytes asked and 60 left, the loop stops at 60 and
        // bytes is truncated to 60.
        const ssize_t count = ::pread(descriptor, bytes.data() + done, std::size_t(bytes.size() - done), off_t(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        done += count;
    }
    bytes.truncate(done);
    return true;
}

SourceFile readOpenFile(int descriptor, qint64 offset, qint64 mostBytes)
{
    struct stat info {};
    // The checks are repeated on the descriptor because the path may now lead to another file than
    // the one stat saw. The version thus describes the file actually read.
    if (::fstat(descriptor, &info) != 0)
        return unreadable(errno);
    SourceFile file = checkedRegularFile(info);
    if (!file.ok())
        return file;
    file.version = versionOf(info);
    file.identity = file.version.identity;
    file.fileSize = info.st_size;
    // With a size of 1000 and mostBytes of 500, an offset of 200 reads 500 bytes, while an offset
    // of 1200 reads none.
    file.bytes.resize(qsizetype(std::clamp(qint64(info.st_size) - offset, qint64(0), mostBytes)));
    if (!readAll(descriptor, offset, file.bytes))
        return unreadable(errno);
    return file;
}

} // namespace

SourceFile readSourcePart(const std::string& path, qint64 offset, qint64 length)
{
    // Checked before opening as well: opening a device can have effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return unreadable(errno);
    const SourceFile refused = checkedRegularFile(info);
    if (!refused.ok())
        return refused;
    // Without O_NONBLOCK, a FIFO put in the file's place since the check
    // would block this open until some writer came.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return unreadable(errno);
    SourceFile file = readOpenFile(descriptor, offset, length);
    ::close(descriptor);
    return file;
}

SourceFile readSourceFile(const std::string& path)
{
    // The cap equals the limit checkedRegularFile enforces, so a file that passes is read whole
    // unless it grew meanwhile.
    return readSourcePart(path, 0, maxSourceFileBytes);
}

std::optional<FileVersion> currentFileVersion(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return versionOf(info);
}

bool isSameFile(const std::string& path, const FileIdentity& identity)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && FileIdentity{quint64(info.st_dev), quint64(info.st_ino)} == identity;
}
