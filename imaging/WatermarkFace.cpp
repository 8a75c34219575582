/*
 * Picks the font family for the watermark text. Until the font chooser has been opened, it uses
 * the first installed face of a fixed list; after that it uses the chosen name, installed or not.
 */
#include "imaging/WatermarkFace.h"

#include <QFontDatabase>

const QStringList& fallbackFaces()
{
    // The Windows faces first, then faces a Linux machine is likely to have.
    static const QStringList faces{
        QStringLiteral("微软雅黑"), QStringLiteral("楷体"), QStringLiteral("宋体"),
        QStringLiteral("Arial"), QStringLiteral("Tahoma"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Zen Hei"),
        QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
    };
    return faces;
}

// An empty name never counts. Otherwise the name is checked against the installed families,
// ignoring case, and then through hasFamily.
bool isFontFamilyInstalled(const QString& family)
{
    // hasFamily also knows a font's names in other languages ("文泉驿正黑").
    return !family.isEmpty()
        && (QFontDatabase::families().contains(family, Qt::CaseInsensitive) || QFontDatabase::hasFamily(family));
}

namespace {

WatermarkFace fallbackFace()
{
    for (const QString& face : fallbackFaces()) {
        if (isFontFamilyInstalled(face))
            return {face, true};
    }
    // No fallback face is installed, so the family is empty and found is false.
    return {};
}

} // namespace

WatermarkFace resolveWatermarkFace(const FontState& state)
{
    if (!state.chooserOpened)
        return fallbackFace();
    const QString chosen = QString::fromStdString(state.fontFaceName);
    // A chosen face that is not installed is still returned, with found false.
    return {chosen, isFontFamilyInstalled(chosen)};
}

void nameFallbackFace(FontState& state)
{
    if (state.chooserOpened)
        return;
    // The name is written only when a fallback face was found.
    if (const WatermarkFace face = fallbackFace(); face.found)
        state.fontFaceName = face.family.toStdString();
}
