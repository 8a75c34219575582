#include "imaging/SourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace {

SourceFile failed(PictureFailure failure, const QString& reason)
{
    SourceFile file;
    file.failure = failure;
    file.reason = reason;
    return file;
}

QString systemMessage(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

SourceFile checkedRegularFile(const struct stat& info)
{
    if (!S_ISREG(info.st_mode))
        return failed(PictureFailure::CannotRead, QStringLiteral("not a regular file"));
    if (info.st_size == 0)
        return failed(PictureFailure::NotAPicture, QStringLiteral("the file is empty"));
    if (info.st_size > maxSourceFileBytes)
        return failed(PictureFailure::TooLarge, QStringLiteral("the file holds %1 bytes, more than the limit of %2")
                                                    .arg(info.st_size).arg(maxSourceFileBytes));
    return {};
}

// Reads up to bytes.size() bytes from offset on; a file that shrank meanwhile gives fewer.
bool readAll(int descriptor, qint64 offset, QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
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
    if (::fstat(descriptor, &info) != 0)
        return failed(PictureFailure::CannotRead, systemMessage(errno));
    SourceFile file = checkedRegularFile(info);
    if (!file.ok())
        return file;
    file.identity = {quint64(info.st_dev), quint64(info.st_ino)};
    file.fileSize = info.st_size;
    file.bytes.resize(qsizetype(std::clamp(qint64(info.st_size) - offset, qint64(0), mostBytes)));
    if (!readAll(descriptor, offset, file.bytes))
        return failed(PictureFailure::CannotRead, systemMessage(errno));
    return file;
}

} // namespace

SourceFile readSourcePart(const std::string& path, qint64 offset, qint64 length)
{
    // Checked before opening as well: opening a device can have effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return failed(PictureFailure::CannotRead, systemMessage(errno));
    const SourceFile refused = checkedRegularFile(info);
    if (!refused.ok())
        return refused;
    // Without O_NONBLOCK, a FIFO put in the file's place since the check
    // would block this open until some writer came.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0)
        return failed(PictureFailure::CannotRead, systemMessage(errno));
    SourceFile file = readOpenFile(descriptor, offset, length);
    ::close(descriptor);
    return file;
}

SourceFile readSourceFile(const std::string& path)
{
    return readSourcePart(path, 0, maxSourceFileBytes);
}

bool isSameFile(const std::string& path, const FileIdentity& identity)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && FileIdentity{quint64(info.st_dev), quint64(info.st_ino)} == identity;
}
