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

bool writeAll(int descriptor, const char* bytes, qint64 length, int& error)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t count = ::write(descriptor, bytes + done, std::size_t(length - done));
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

// The encoder's output, written to the file as it comes. Why a write
// failed is kept: the system's reason (a full disk, the file-size limit)
// says more than the encoder's.
class DescriptorDevice : public QIODevice {
public:
    explicit DescriptorDevice(int descriptor) : descriptor_(descriptor) { open(WriteOnly | Unbuffered); }
    int writeError() const { return error_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* bytes, qint64 length) override
    {
        return writeAll(descriptor_, bytes, length, error_) ? length : -1;
    }

private:
    int descriptor_;
    int error_ = 0;
};

// The whole of the file written so far, for the metadata to be put in.
bool readBack(int descriptor, QByteArray& bytes, int& error)
{
    struct stat written {};
    if (::fstat(descriptor, &written) != 0) {
        error = errno;
        return false;
    }
    bytes.resize(qsizetype(written.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::pread(descriptor, bytes.data() + done, std::size_t(bytes.size() - done), off_t(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            error = count < 0 ? errno : EIO;
            return false;
        }
        done += count;
    }
    return true;
}

bool startAfresh(int descriptor, int& error)
{
    if (::ftruncate(descriptor, 0) != 0 || ::lseek(descriptor, 0, SEEK_SET) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// What is saved and how.
struct SaveRequest {
    QImage picture;
    QByteArray encoder;
    const Options& options;
    const SourceMetadata& metadata;
    Failure leftOut;   // why the source's metadata is not in the file
};

// The picture encoded into the open file. JPEG and GIF are written as they
// are encoded, so that no encoded copy waits in memory beside the picture;
// Qt's writers go through memory. The picture is let go of before any
// metadata is put in, which takes the encoded file into memory.
Failure writeEncoded(SaveRequest& request, int descriptor)
{
    const bool streamed = request.encoder == "jpeg" || request.encoder == "gif";
    QByteArray bytes;
    QBuffer buffer(&bytes);
    DescriptorDevice file(descriptor);
    if (!streamed)
        buffer.open(QIODevice::WriteOnly);
    const Failure encoding = encode(request.picture, request.encoder, request.options, request.metadata.iccProfile,
                                    streamed ? static_cast<QIODevice&>(file) : buffer);
    if (file.writeError() != 0)
        return writeFailure(file.writeError());
    if (encoding.failed())
        return encoding;
    const QSize size = request.picture.size();
    request.picture = QImage();

    int error = 0;
    const bool metadataGoesIn = request.metadata.carriesAnything() && holdsMetadata(request.encoder);
    if (streamed && metadataGoesIn && !(readBack(descriptor, bytes, error) && startAfresh(descriptor, error)))
        return writeFailure(error);
    // Without metadata to put in, a file written as it was encoded is left as it is.
    request.leftOut = addSourceMetadata(bytes, request.encoder, request.metadata, size);
    if (!writeAll(descriptor, bytes.constData(), bytes.size(), error))
        return writeFailure(error);
    return {};
}

// On the disk (a file system that cannot sync is taken at its word) and
// closed, before the rename makes it the output.
bool completeFile(int descriptor, int& error)
{
    bool complete = true;
    if (::fsync(descriptor) != 0 && errno != EINVAL && errno != ENOTSUP) {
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
Failure writeInFolder(int folderDescriptor, const std::string& name, SaveRequest& request,
                      const ProtectedFiles& sources)
{
    const TemporaryFile temporary = createTemporaryIn(folderDescriptor);
    if (temporary.descriptor < 0)
        return systemFailure(FailureKind::FolderNotWritable, temporary.error);
    keepPermissionsOf(folderDescriptor, name, temporary.descriptor);
    const Failure written = writeEncoded(request, temporary.descriptor);
    int error = 0;
    if (written.failed()) {
        ::close(temporary.descriptor);
        ::unlinkat(folderDescriptor, temporary.name.c_str(), 0);
        return written;
    }
    if (!completeFile(temporary.descriptor, error)) {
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

Failure writeFile(SaveRequest& request, const std::string& outputPath, const ProtectedFiles& sources)
{
    const int folderDescriptor = ::open(folderOfPath(outputPath).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor < 0)
        return systemFailure(FailureKind::FolderNotWritable, errno);
    const Failure result = writeInFolder(folderDescriptor, nameOfPath(outputPath), request, sources);
    ::close(folderDescriptor);
    return result;
}

} // namespace

Failure savePicture(QImage picture, const std::string& outputPath, const QString& formatName,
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

    SaveRequest request{std::move(picture), encoder, options, metadata, {}};
    const Failure written = writeFile(request, outputPath, sources);
    if (metadataLeftOut != nullptr)
        *metadataLeftOut = request.leftOut;
    return written;
}
