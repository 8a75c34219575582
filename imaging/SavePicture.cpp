#include "imaging/SavePicture.h"

#include "imaging/Encoders.h"
#include "imaging/GifWriter.h"
#include "imaging/JpegWriter.h"
#include "imaging/OverWhite.h"

#include <QBuffer>
#include <QImageWriter>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace {

SaveResult failed(SaveFailure failure, const QString& reason)
{
    return {failure, reason};
}

QString systemMessage(int error)
{
    return QString::fromStdString(std::generic_category().message(error));
}

QString formatLimitProblem(const QByteArray& encoder, QSize size)
{
    if (encoder == "jpeg" && (size.width() > maxJpegSide || size.height() > maxJpegSide))
        return QStringLiteral("JPEG allows at most %1 pixels a side").arg(maxJpegSide);
    if (encoder == "gif" && (size.width() > maxGifSide || size.height() > maxGifSide))
        return QStringLiteral("GIF allows at most %1 pixels a side").arg(maxGifSide);
    return {};
}

// Qt's writers are given a memory buffer too: their libpng path leaks a row
// buffer when the device fails. Quality is left at Qt's default, since Qt's
// PNG writer reads it as compression effort.
QString encodeWithQt(const QImage& picture, const QByteArray& encoder, QIODevice& device)
{
    QImageWriter writer(&device, encoder);
    if (encoder == "tiff")
        writer.setCompression(1);   // LZW, as TIFF writers commonly default to
    return writer.write(picture) ? QString() : writer.errorString();
}

// Empty on success, else why the encoder failed. Formats that cannot keep
// transparency get the picture as the preview shows it.
QString encode(const QImage& picture, const QByteArray& encoder, QIODevice& device)
{
    if (encoder == "jpeg")
        return writeJpeg(overWhite(picture), 100, device);
    if (encoder == "gif")
        return writeGif(overWhite(picture), device);
    if (encoder == "bmp")
        return encodeWithQt(overWhite(picture), encoder, device);
    return encodeWithQt(picture, encoder, device);
}

SaveResult writeFailure(int error)
{
    const bool full = error == ENOSPC || error == EDQUOT;
    return failed(full ? SaveFailure::DiskFull : SaveFailure::WriteFailed, systemMessage(error));
}

// By default the process is ended when a write passes its file-size limit,
// which would leave the temporary file behind; the write fails instead.
void ignoreFileSizeSignal()
{
    static const bool ignored = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        return true;
    }();
    Q_UNUSED(ignored);
}

std::string folderOf(const std::string& path)
{
    const auto separator = path.rfind('/');
    if (separator == std::string::npos)
        return ".";
    return separator == 0 ? std::string("/") : path.substr(0, separator);
}

// A new file beside the output, under a name no other save uses; its
// permissions are those of any new file (the umask applies).
struct TemporaryFile {
    std::string path;
    int descriptor = -1;
};

TemporaryFile createTemporaryBeside(const std::string& outputPath, int& error)
{
    const std::string folder = folderOf(outputPath);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = folder + "/.lumo-" + QString::number(QRandomGenerator::global()->generate64(), 36).toStdString() + ".tmp";
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0)
            return {path, descriptor};
        error = errno;
        if (error != EEXIST)
            break;
    }
    return {};
}

// A replaced output keeps the permissions it had.
void keepPermissionsOf(const std::string& outputPath, int descriptor)
{
    struct stat existing {};
    if (::stat(outputPath.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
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

SaveResult writeFile(const QByteArray& bytes, const std::string& outputPath)
{
    ignoreFileSizeSignal();
    int error = 0;
    const TemporaryFile temporary = createTemporaryBeside(outputPath, error);
    if (temporary.descriptor < 0)
        return failed(SaveFailure::FolderNotWritable, systemMessage(error));
    keepPermissionsOf(outputPath, temporary.descriptor);
    if (!completeFile(temporary.descriptor, bytes, error)) {
        ::unlink(temporary.path.c_str());
        return writeFailure(error);
    }
    if (::rename(temporary.path.c_str(), outputPath.c_str()) != 0) {
        error = errno;
        ::unlink(temporary.path.c_str());
        return failed(SaveFailure::FolderNotWritable, systemMessage(error));
    }
    return {};
}

} // namespace

SaveResult savePicture(const QImage& picture, const std::string& outputPath, const QString& formatName)
{
    QByteArray encoder;
    if (findEncoder(QStringLiteral("image/") + formatName, &encoder) < 0)
        return failed(SaveFailure::NoEncoder, QStringLiteral("no encoder for the format \"%1\"").arg(formatName));
    if (picture.isNull())
        return failed(SaveFailure::NoPicture, QStringLiteral("there is no picture to save"));
    const QString limit = formatLimitProblem(encoder, picture.size());
    if (!limit.isEmpty())
        return failed(SaveFailure::FormatLimit, limit);

    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    const QString encoderReason = encode(picture, encoder, encoded);
    if (!encoderReason.isEmpty())
        return failed(SaveFailure::WriteFailed, encoderReason);
    return writeFile(encoded.data(), outputPath);
}
