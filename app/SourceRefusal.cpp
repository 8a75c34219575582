#include "app/SourceRefusal.h"

#include "imaging/PictureDecoder.h"
#include "settings/UiText.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Enough of a file for the header of any picture the decoders read; what
// decides that a file is no picture at all lies at its very start.
constexpr qint64 headerBytes = qint64(1) << 20;

QString refusal(TextId textEntry, const QString& path)
{
    return uiText(textEntry) + u' ' + path;
}

} // namespace

QString sourceRefusal(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir() || !info.exists())
        return {};
    if (!info.isFile())
        return refusal(textNeitherPictureNorFolder, path);  // a device, a pipe or a socket
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refusal(textCannotReadSource, path);
    // A picture whose header lies beyond what is read here is taken; its
    // conversion then tells what is wrong with it.
    switch (readPictureInfo(file.read(headerBytes)).failure.kind) {
    case FailureKind::NotAPicture:
    case FailureKind::Unsupported:
        return refusal(textNeitherPictureNorFolder, path);
    default:
        return {};
    }
}
