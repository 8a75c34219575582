#pragma once

#include "imaging/Bitmap.h"
#include "imaging/Failure.h"

#include <QByteArray>

#include <optional>
#include <string>

// The largest source file read: a picture at the pixel limit, uncompressed,
// with room for its headers.
inline constexpr qint64 maxSourceFileBytes = maxPictureBytes + (qint64(1) << 20);

// Which file on which device: the same for every name of one file.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    auto operator<=>(const FileIdentity&) const = default;
};

// What tells one content of a file from another without reading it: a file
// rewritten or replaced changes at least one of these. The status change
// time moves even when the modification time is set back.
struct FileVersion {
    FileIdentity identity;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

struct SourceFile {
    QByteArray bytes;
    qint64 fileSize = 0;   // of the whole file, however much of it was read
    FileIdentity identity;
    FileVersion version;   // as the file was when it was opened
    Failure failure;
    bool ok() const { return !failure.failed(); }
};

// The whole file at path (raw bytes, any encoding), read through one
// descriptor. Only a regular file, or a symlink to one, is read: a FIFO or
// a device could block for ever or change as it is read. What is decoded
// afterwards is exactly what was read, even if the file changes meanwhile.
SourceFile readSourceFile(const std::string& path);

// As readSourceFile, but only the length bytes from offset on, or what of
// them the file holds: enough for what a header declares.
SourceFile readSourcePart(const std::string& path, qint64 offset, qint64 length);

// The version of the file at path now (through any link); none when it
// cannot be looked at.
std::optional<FileVersion> currentFileVersion(const std::string& path);

// Whether path names the file identified (through any link), so that an
// output never replaces its own source.
bool isSameFile(const std::string& path, const FileIdentity& identity);
