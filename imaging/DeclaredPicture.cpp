/*
 * Learns a picture's declared size and format from its first megabyte via readDeclaredPictureInfo,
 * decoding nothing. When that read is shorter than the file, fails, and the bytes carry a TIFF
 * directory offset, a second read of up to 64 KiB at that offset supplies width, height and EXIF
 * orientation. sizeUnknown flags a partial read that still ended as damaged, since the missing
 * bytes may hold what was needed.
 */
#include "imaging/DeclaredPicture.h"

#include "imaging/Bitmap.h"
#include "imaging/PictureOrientation.h"
#include "imaging/SourceFile.h"
#include "imaging/TiffDirectory.h"

namespace {

// Enough for the header of any picture this program reads, but a TIFF's
// directory, which a TIFF written in one pass puts after its pixels.
constexpr qint64 headerBytes = qint64(1) << 20;

// A directory of 5000 fields; real ones hold a few dozen.
constexpr qint64 directoryBytes = qint64(1) << 16;

PictureInfo sizeUnreadable()
{
    PictureInfo info;
    info.failure = {FailureKind::Damaged, FailureDetail::SizeUnreadable, {}};
    return info;
}

PictureInfo tiffInfoFromDirectory(const std::string& path, const QByteArray& head)
{
    const std::optional<quint32> offset = tiffDirectoryOffset(head);
    if (!offset)
        return sizeUnreadable();
    const QByteArray directory = readSourcePart(path, *offset, directoryBytes).bytes;
    const std::optional<quint32> width = tiffDirectoryFieldValue(head, directory, TiffTag::ImageWidth);
    const std::optional<quint32> height = tiffDirectoryFieldValue(head, directory, TiffTag::ImageLength);
    // Either side missing or beyond the picture limits counts as an unreadable size, never as too
    // large.
    if (!width || !height || !fitsPictureLimits(*width, *height))
        return sizeUnreadable();
    const quint32 orientation = tiffDirectoryFieldValue(head, directory, TiffTag::ExifOrientation).value_or(1);
    PictureInfo info;
    info.size = uprightSize(QSize(int(*width), int(*height)), orientationFromExif(orientation));
    info.format = "tiff";
    return info;
}

} // namespace

DeclaredPicture readDeclaredPicture(const std::string& path)
{
    const SourceFile head = readSourcePart(path, 0, headerBytes);
    DeclaredPicture declared;
    if (!head.ok()) {
        declared.info.failure = head.failure;
        return declared;
    }
    declared.fileSize = head.fileSize;
    declared.info = readDeclaredPictureInfo(head.bytes);
    // The megabyte stopped before the file's end, so a failure may only mean the needed bytes lay
    // further on.
    const bool partRead = head.bytes.size() < head.fileSize;
    if (partRead && !declared.info.ok() && tiffDirectoryOffset(head.bytes))
        declared.info = tiffInfoFromDirectory(path, head.bytes);
    declared.sizeUnknown = partRead && declared.info.failure.kind == FailureKind::Damaged;
    return declared;
}
