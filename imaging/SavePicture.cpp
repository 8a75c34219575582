#include "imaging/SavePicture.h"

#include "imaging/Encoders.h"
#include "imaging/GifWriter.h"
#include "imaging/JpegWriter.h"
#include "imaging/OverWhite.h"
#include "imaging/PathParts.h"
#include "imaging/PictureMetadata.h"
#include "imaging/TemporaryFiles.h"

#include <QBuffer>
#include <QImageWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Checked before the picture is composed over white for the format.
Failure formatLimitProblem(const QByteArray& encoder, QSize size)
{
    if (encoder == "jpeg")
        return jpegSizeProblem(size);
    if (encoder == "gif")
        return gifSizeProblem(size);
    return {};
}

// Qt's writers are given a memory buffer too: their libpng path leaks a row
// buffer when the device fails. Quality is left at Qt's default, since Qt's
// PNG writer reads it as compression effort.
Failure encodeWithQt(const QImage& picture, const QByteArray& encoder, QIODevice& device)
{
    QImageWriter writer(&device, encoder);
    if (encoder == "tiff")
        writer.setCompression(1);   // LZW, as TIFF writers commonly default to
    if (writer.write(picture))
        return {};
    return failureInTheirWords(FailureKind::WriteFailed, writer.errorString());
}

// Formats that cannot keep transparency get the picture as the preview
// shows it.
Failure encode(const QImage& picture, const QByteArray& encoder, const Options& options,
               const QByteArray& iccProfile, QIODevice& device)
{
    if (encoder == "jpeg")
        return writeJpeg(overWhite(picture), options.jpegQuality, options.chroma, device, iccProfile);
    if (encoder == "gif")
        return writeGif(overWhite(picture), device);
    if (encoder == "bmp")
        return encodeWithQt(overWhite(picture), encoder, device);
    return encodeWithQt(picture, encoder, device);
}

Failure writeFailure(int error)
{
    const bool full = error == ENOSPC || error == EDQUOT;
    return systemFailure(full ? FailureKind::DiskFull : FailureKind::WriteFailed, error);
}

// A replaced output keeps the permissions it had.
void keepPermissionsOf(int folderDescriptor, const std::string& name, int descriptor)
{
    struct stat existing {};
    if (::fstatat(folderDescriptor, name.c_str(), &existing, 0) == 0 && S_ISREG(existing.st_mode))
        ::fchmod(descriptor, existing.st_mode & 07777);
}

bool writeAll(int descriptor, const QByteArray& bytes, int& error)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = errno;
            return false;
        }
        done += count;
    }
    return true;
}

// Written, on the disk (a file system that cannot sync is taken at its
// word), and closed; on any failure, error says why.
bool completeFile(int descriptor, const QByteArray& bytes, int& error)
{
    bool complete = writeAll(descriptor, bytes, error);
    if (complete && ::fsync(descriptor) != 0 && errno != EINVAL && errno != ENOTSUP) {
        error = errno;
        complete = false;
    }
    if (::close(descriptor) != 0 && complete) {
        error = errno;
        complete = false;
    }
    return complete;
}

// The sources are looked for again just before the rename, in the folder
// as it is then: a link put in place during the batch must not turn the
// save into the loss of a source.
Failure writeInFolder(int folderDescriptor, const std::string& name, const QByteArray& bytes,
                         const ProtectedFiles& sources)
{
    const TemporaryFile temporary = createTemporaryIn(folderDescriptor);
    if (temporary.descriptor < 0)
        return systemFailure(FailureKind::FolderNotWritable, temporary.error);
    keepPermissionsOf(folderDescriptor, name, temporary.descriptor);
    int error = 0;
    if (!completeFile(temporary.descriptor, bytes, error)) {
        ::unlinkat(folderDescriptor, temporary.name.c_str(), 0);
        return writeFailure(error);
    }
    if (const std::string source = sourceReplacedAt(sources, folderDescriptor, name); !source.empty()) {
        ::unlinkat(folderDescriptor, temporary.name.c_str(), 0);
        return replacesSource(source);
    }
    if (::renameat(folderDescriptor, temporary.name.c_str(), folderDescriptor, name.c_str()) != 0) {
        error = errno;
        ::unlinkat(folderDescriptor, temporary.name.c_str(), 0);
        return systemFailure(FailureKind::FolderNotWritable, error);
    }
    return {};
}

Failure writeFile(const QByteArray& bytes, const std::string& outputPath, const ProtectedFiles& sources)
{
    const int folderDescriptor = ::open(folderOfPath(outputPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return systemFailure(FailureKind::FolderNotWritable, errno);
    const Failure result = writeInFolder(folderDescriptor, nameOfPath(outputPath), bytes, sources);
    ::close(folderDescriptor);
    return result;
}

} // namespace

Failure savePicture(const QImage& picture, const std::string& outputPath, const QString& formatName,
                    const Options& options, const ProtectedFiles& sources, const SourceMetadata& metadata,
                    Failure* metadataLeftOut)
{
    QByteArray encoder;
    if (findEncoder(QStringLiteral("image/") + formatName, &encoder) < 0)
        return {FailureKind::NoEncoder, FailureDetail::NoEncoderForFormat, {formatName}};
    if (picture.isNull())
        return {FailureKind::NoPicture, FailureDetail::NothingToSave, {}};
    const Failure limit = formatLimitProblem(encoder, picture.size());
    if (limit.failed())
        return limit;

    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    const Failure encoding = encode(picture, encoder, options, metadata.iccProfile, encoded);
    if (encoding.failed())
        return encoding;
    const Failure leftOut = addSourceMetadata(encoded.buffer(), encoder, metadata, picture.size());
    if (metadataLeftOut != nullptr)
        *metadataLeftOut = leftOut;
    return writeFile(encoded.data(), outputPath, sources);
}
