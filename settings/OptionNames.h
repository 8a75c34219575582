/*
 * Names the metadata and chroma choices, and gives generic lookups over any NamedChoice table:
 * list its names, find a value by name ignoring case, or name a value. numberIn parses the whole
 * numbers these options take.
 */
#pragma once

#include "settings/Options.h"

#include <QString>
#include <QStringList>

#include <optional>

// The options' choices by name, as the options file, preset files and
// lumo-batch's command line write them.

template <typename Value>
struct NamedChoice {
    Value value;
    const char* name;
};

inline constexpr NamedChoice<MetadataChoice> metadataNames[] = {
    {MetadataChoice::Keep, "keep"},
    {MetadataChoice::NoLocation, "no-location"},
    {MetadataChoice::None, "none"},
};

inline constexpr NamedChoice<ChromaSampling> chromaNames[] = {
    {ChromaSampling::Full, "444"},
    {ChromaSampling::Half, "420"},
};

inline constexpr int lowestJpegQuality = 1;
inline constexpr int highestJpegQuality = 100;

// A whole decimal number from minimum to maximum, spaces around it allowed.
inline std::optional<int> numberIn(const QString& text, int minimum, int maximum)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    // A failed parse or a value outside the bounds gives none: with bounds 1 ... 100, " 7 " gives
    // 7, while "0" and "7.5" give none.
    if (!ok || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

template <typename Value, std::size_t count>
QStringList choiceNames(const NamedChoice<Value> (&names)[count])
{
    QStringList list;
    for (const NamedChoice<Value>& choice : names)
        list << QLatin1String(choice.name);
    return list;
}

// Case does not matter.
template <typename Value, std::size_t count>
std::optional<Value> choiceNamed(const NamedChoice<Value> (&names)[count], const QString& name)
{
    for (const NamedChoice<Value>& choice : names) {
        if (name.compare(QLatin1String(choice.name), Qt::CaseInsensitive) == 0)
            return choice.value;
    }
    return std::nullopt;
}

template <typename Value, std::size_t count>
QString nameOfChoice(const NamedChoice<Value> (&names)[count], Value value)
{
    for (const NamedChoice<Value>& choice : names) {
        if (choice.value == value)
            return QLatin1String(choice.name);
    }
    // A value that is not in the table gets the first entry's name, so writing always yields a
    // name that choiceNamed reads back.
    return QLatin1String(names[0].name);
}
