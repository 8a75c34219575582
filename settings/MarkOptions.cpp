/*
 * Maps the watermark grid's cell names to the options' place and the record's placement, and reads
 * and writes one-decimal numbers. Name lookups walk markPositions in table order and ignore case;
 * applyMarkPosition splits a cell between options.place and the record's alignment. markPlaceName
 * and markPlaceNamed use the same table but give the record's place its own name, "record".
 */
#include "settings/MarkOptions.h"

#include <cmath>

namespace {

constexpr char recordPlaceName[] = "record";

} // namespace

QStringList markPositionNames()
{
    QStringList names;
    for (const MarkPosition& position : markPositions)
        names << QLatin1String(position.name);
    return names;
}

const MarkPosition* markPositionNamed(const QString& name)
{
    for (const MarkPosition& position : markPositions) {
        if (name.compare(QLatin1String(position.name), Qt::CaseInsensitive) == 0)
            return &position;
    }
    return nullptr;
}

void applyMarkPosition(const MarkPosition& position, Settings& settings, Options& options)
{
    options.place = position.place;
    // Any other cell leaves the record's alignment as it was.
    if (position.place == MarkPlace::Record)
        settings.alignment = position.alignment;
}

QString markPlaceName(MarkPlace place)
{
    for (const MarkPosition& position : markPositions) {
        // Four cells carry Record; without the second test markPlaceName(Record) would return
        // "top-left", the first of them. A place found nowhere else also falls through to
        // "record".
        if (position.place == place && place != MarkPlace::Record)
            return QLatin1String(position.name);
    }
    return QLatin1String(recordPlaceName);
}

std::optional<MarkPlace> markPlaceNamed(const QString& name)
{
    if (name.compare(QLatin1String(recordPlaceName), Qt::CaseInsensitive) == 0)
        return MarkPlace::Record;
    const MarkPosition* position = markPositionNamed(name);
    // Cells that belong to the record, such as "center" or "bottom", give none here, so only
    // "record" names that place.
    if (position == nullptr || position->place == MarkPlace::Record)
        return std::nullopt;
    return position->place;
}

std::optional<double> readTenths(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // Rounds to tenths through value * 10: "2.46" gives 24.6, then 25, then 2.5; halves round away
    // from zero, so "-0.25" gives -0.3.
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e9)
        return std::nullopt;
    return std::round(value * 10) / 10;
}

QString tenthsText(double value)
{
    return QString::number(value, 'g', 12);
}
