#pragma once

#include "settings/Names.h"

#include <QStringList>

// What went wrong with a picture, in a word: the heading of its report.
enum class FailureKind {
    None,
    // The source could not be read or decoded; nothing was written.
    CannotRead,          // missing, unreadable, or not a regular file
    NotAPicture,         // no known picture format
    Damaged,             // a picture format, but its data is broken or cut short
    TooLarge,            // declares more than the limits allow
    Unsupported,         // another picture format, or a variant of one that is not read
    // The result could not be made or written; nothing was written.
    NoEncoder,           // no encoder for "image/" + format name
    NoPicture,           // null picture (its creation failed)
    FormatLimit,         // too large for the format (JPEG 65500, GIF 65535 pixels a side)
    FolderNotWritable,   // the file could not be created
    DiskFull,
    WriteFailed,         // encoding or writing failed otherwise
    ReplacesSource,      // the output path leads to a source picture
    // The picture was written, but without something of its source.
    MetadataLeftOut,     // the source's metadata is damaged; the output has none
};

// What exactly went wrong. Each detail is worded by the text entry it is
// named after, with the failure's arguments (noted here) for %1, %2, ...
enum class FailureDetail {
    None = -2,
    InTheirWords = -1,   // a library's or the system's own message, the only argument
    ReplacesSourcePicture = textReplacesSource,  // the source's path
    NotRegularFile = textNotRegularFile,
    FileIsEmpty = textFileIsEmpty,
    FileOverLimit = textFileOverLimit,  // its bytes, the limit
    UnknownFormat = textUnknownFormat,
    FormatNotRead = textFormatNotRead,  // the format's name
    PictureOverLimits = textPictureOverLimits,  // width, height, the pixel limit, the MiB limit
    NoPictureInFile = textNoPictureInFile,
    SizeUnreadable = textSizeUnreadable,
    DataUnlikeDeclaredSize = textDataUnlikeDeclaredSize,
    PlanarSixteenBitTiff = textPlanarSixteenBitTiff,
    RegionOutsidePicture = textRegionOutsidePicture,
    RequestedSizeTooLarge = textRequestedSizeTooLarge,  // width, height
    EndsInsideHeader = textEndsInsideHeader,
    BmpHeaderSize = textBmpHeaderSize,  // the header's bytes
    BmpCompressedAs = textBmpCompressedAs,  // the compression's name
    BmpCompressedAsJpegOrRle24 = textBmpCompressedAsJpegOrRle24,
    BmpBitsPerPixel = textBmpBitsPerPixel,  // bits
    BmpCompressedAsAt = textBmpCompressedAsAt,  // the compression's name or number, bits
    BmpBitFieldsAt = textBmpBitFieldsAt,  // bits
    BmpBitFieldsWithAlphaAt = textBmpBitFieldsWithAlphaAt,  // bits
    EndsInsideColourMasks = textEndsInsideColourMasks,
    BmpWideChannels = textBmpWideChannels,
    EndsBeforeLastRow = textEndsBeforeLastRow,
    CompressedPixelsEndEarly = textCompressedPixelsEndEarly,
    CompressedPixelsOutside = textCompressedPixelsOutside,
    ImpossibleSize = textImpossibleSize,
    PixelsInsideHeader = textPixelsInsideHeader,
    CompressedTopDown = textCompressedTopDown,
    EndsInsidePictureData = textEndsInsidePictureData,
    CompressedDataCorrupt = textCompressedDataCorrupt,
    UnreadableGifData = textUnreadableGifData,
    FirstPictureOverLimits = textFirstPictureOverLimits,  // width, height
    PngHeaderLength = textPngHeaderLength,
    PngOverSideLimit = textPngOverSideLimit,  // width, height, the limit
    PngColourType = textPngColourType,  // colour type, bits
    PngUnknownMethod = textPngUnknownMethod,
    PngHeaderOutOfPlace = textPngHeaderOutOfPlace,
    PngUnknownCriticalChunk = textPngUnknownCriticalChunk,  // the chunk's type
    PngDataBeforePalette = textPngDataBeforePalette,
    EndsInsideChunkHeader = textEndsInsideChunkHeader,
    ChunkLengthImpossible = textChunkLengthImpossible,  // the chunk's type
    EndsInsideChunk = textEndsInsideChunk,  // the chunk's type, its declared bytes
    ChunkChecksum = textChunkChecksum,  // the chunk's type
    NoImageData = textNoImageData,
    EndsBeforeEndMarker = textEndsBeforeEndMarker,
    NoEncoderForFormat = textNoEncoderForFormat,  // the format's name
    NothingToSave = textNothingToSave,
    JpegSideLimit = textJpegSideLimit,  // the limit
    GifSideLimit = textGifSideLimit,  // the limit
    GifEncoderSaid = textGifEncoderSaid,  // giflib's message or error number
    GifEncoderOutOfMemory = textGifEncoderOutOfMemory,
    GifColoursNotReduced = textGifColoursNotReduced,
    Last = GifColoursNotReduced,
    // Past Last, as the table has texts of other concerns between.
    LogoNotUsed = textLogoNotUsed,  // the logo's path
};

// One failure, or none: its kind, its detail and the detail's arguments.
// Made where it happens; worded only where it is shown (failureText).
struct Failure {
    FailureKind kind = FailureKind::None;
    FailureDetail detail = FailureDetail::None;
    QStringList args;

    bool failed() const { return kind != FailureKind::None; }
};

// Whether the failure happened while the source was read.
inline bool isReadFailure(FailureKind kind)
{
    return kind >= FailureKind::CannotRead && kind <= FailureKind::Unsupported;
}

// A failure in the words of a library or of the system alone.
Failure failureInTheirWords(FailureKind kind, const QString& message);

// A failure the system reports by an error number (errno).
Failure systemFailure(FailureKind kind, int error);
