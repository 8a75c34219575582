/*
 * Converts between "#RRGGBB" text and a packed 24-bit colour value.
 */
#include "settings/ColorText.h"

#include <QRegularExpression>

std::optional<std::uint32_t> rgbFromHexText(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^#[0-9A-Fa-f]{6}$"));
    const QString trimmed = text.trimmed();
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    // Six hex digits always fit in 32 bits, so this cannot fail after the match: "#ff8000" gives
    // 0xFF8000.
    return trimmed.mid(1).toUInt(nullptr, 16);
}

QString hexTextOfRgb(std::uint32_t rgb)
{
    return u'#' + QStringLiteral("%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}
