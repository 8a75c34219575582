/*
 * Reads and writes Options through a table of keys, one per option. Factory functions build each
 * key's closures for its kind of value: parse into the field, format the field, and describe what
 * is accepted. The field is reached through an accessor lambda, so nested style and logo fields
 * work the same way. readOptionKeys and writeOptionKeys walk the table in order, and loadOptions
 * and saveOptions wrap them around whole-file reads and atomic writes.
 */
#include "settings/OptionsFile.h"

#include "settings/ColorText.h"
#include "settings/MarkOptions.h"
#include "settings/OptionNames.h"
#include "settings/WholeFile.h"

#include <functional>

namespace {

// How one option is read from and written to its key. Fields are reached
// through an accessor, so that options inside the style and the logo are
// keys like any other.
struct OptionKey {
    const char* group;
    const char* key;
    std::function<bool(Options& options, const QString& text)> read;   // false: not a valid value, options unchanged
    std::function<QString(const Options& options)> write;
    // The accepted values as text for an InvalidOption message; empty for text keys, which take
    // anything.
    std::function<QString()> expected;
};

// An accessor: [](auto& options) -> auto& { return options.field; }
template <typename Field>
OptionKey wholeNumberKey(const char* group, const char* key, Field field, int minimum, int maximum)
{
    // The closures copy field and bounds, so they outlive this call. The field changes only when
    // the number is in range.
    return {group, key,
            [=](Options& options, const QString& text) {
                const std::optional<int> value = numberIn(text, minimum, maximum);
                if (value)
                    field(options) = *value;
                return value.has_value();
            },
            [=](const Options& options) { return QString::number(field(options)); },
            [=] { return QStringLiteral("%1 ... %2").arg(minimum).arg(maximum); }};
}

QString tenthsRange(double minimum, double maximum)
{
    // For example, 0.5 and 50 give "0.5 ... 50".
    return QStringLiteral("%1 ... %2").arg(tenthsText(minimum), tenthsText(maximum));
}

// One decimal, from minimum to maximum; offValue (when given) is taken too,
// for "off" outside the range.
template <typename Field>
OptionKey tenthsKey(const char* group, const char* key, Field field, double minimum, double maximum,
                    std::optional<double> offValue = std::nullopt)
{
    return {group, key,
            [=](Options& options, const QString& text) {
                const std::optional<double> value = readTenths(text);
                // When offValue is none, value == offValue is false, so only the range counts. For
                // text-height the off value is 0: "0" is accepted, and "0.04" rounds to 0 and is
                // accepted too, while "0.3" is below 0.5 and refused.
                const bool valid = value && ((*value >= minimum && *value <= maximum) || value == offValue);
                if (valid)
                    field(options) = *value;
                return valid;
            },
            [=](const Options& options) { return tenthsText(field(options)); },
            [=] {
                const QString range = tenthsRange(minimum, maximum);
                // For text-height this gives "0, 0.5 ... 50".
                return offValue ? tenthsText(*offValue) + QStringLiteral(", ") + range : range;
            }};
}

const QString yes = QStringLiteral("yes");
const QString no = QStringLiteral("no");

template <typename Field>
OptionKey switchKey(const char* group, const char* key, Field field)
{
    return {group, key,
            [=](Options& options, const QString& text) {
                const QString word = text.trimmed();
                // Only yes or no are accepted, in any case, so "true" or "1" is refused. Writing
                // always gives the lowercase word.
                const bool on = word.compare(yes, Qt::CaseInsensitive) == 0;
                const bool off = word.compare(no, Qt::CaseInsensitive) == 0;
                if (on || off)
                    field(options) = on;
                return on || off;
            },
            [=](const Options& options) { return field(options) ? yes : no; },
            [] { return yes + QStringLiteral(", ") + no; }};
}

template <typename Field>
OptionKey colorKey(const char* group, const char* key, Field field)
{
    return {group, key,
            [=](Options& options, const QString& text) {
                const std::optional<std::uint32_t> rgb = rgbFromHexText(text);
                // The colour is stored only when the text parses; otherwise the field keeps its
                // value.
                if (rgb)
                    field(options) = *rgb;
                return rgb.has_value();
            },
            [=](const Options& options) { return hexTextOfRgb(field(options)); },
            [] { return QStringLiteral("#RRGGBB"); }};
}

// Any text, as it stands.
template <typename Field>
OptionKey textKey(const char* group, const char* key, Field field)
{
    return {group, key,
            [=](Options& options, const QString& text) {
                // Stored untrimmed and never refused, so a text key never produces an
                // InvalidOption.
                field(options) = text;
                return true;
            },
            [=](const Options& options) { return field(options); },
            [] { return QString(); }};
}

// A choice by name: named gives the value of a name, none when no value
// has it; nameOf the name of a value; names lists them for messages.
template <typename Field, typename Named, typename NameOf>
OptionKey namedKey(const char* group, const char* key, Field field, Named named, NameOf nameOf, QStringList names)
{
    return {group, key,
            [=](Options& options, const QString& text) {
                // named sees the trimmed text and returns an optional; the field is set only when
                // it holds a value.
                const auto value = named(text.trimmed());
                if (value)
                    field(options) = *value;
                return value.has_value();
            },
            [=](const Options& options) { return nameOf(field(options)); },
            [=] { return names.join(QStringLiteral(", ")); }};
}

template <typename Field, typename Value, std::size_t count>
OptionKey choiceKey(const char* group, const char* key, Field field, const NamedChoice<Value> (&names)[count])
{
    // The lambdas keep names by reference. This holds because the tables passed are
    // namespace-scope arrays that outlive the static key table.
    return namedKey(
        group, key, field, [&names](const QString& name) { return choiceNamed(names, name); },
        [&names](Value value) { return nameOfChoice(names, value); }, choiceNames(names));
}

QStringList placeNames()
{
    // Gives "record" first, then the cells with their own place, in table order: top, top-right,
    // left, right, bottom-left.
    QStringList names{markPlaceName(MarkPlace::Record)};
    for (const MarkPosition& position : markPositions) {
        if (position.place != MarkPlace::Record)
            names << QLatin1String(position.name);
    }
    return names;
}

QString logoTextSideName(LogoTextSide side)
{
    for (const LogoTextSideName& name : logoTextSideNames) {
        if (name.side == side)
            return QLatin1String(name.name);
    }
    // Empty only for a side missing from the table.
    return {};
}

// The keys in their groups: [output] what the encoders are told, [mark] the
// watermark's text, size and place, [style] its outline, shadow and box,
// [logo] the picture drawn with it.
const std::vector<OptionKey>& optionKeys()
{
    // Built once, on the first call. This order is the order of reading, of writing new keys and
    // of the invalid list; text-height passes 0.0 so that 0 can mean the record's own size.
    static const std::vector<OptionKey> keys = {
        choiceKey("output", "metadata", [](auto& o) -> auto& { return o.metadata; }, metadataNames),
        wholeNumberKey("output", "jpeg-quality", [](auto& o) -> auto& { return o.jpegQuality; }, lowestJpegQuality,
                       highestJpegQuality),
        choiceKey("output", "chroma-subsampling", [](auto& o) -> auto& { return o.chroma; }, chromaNames),

        textKey("mark", "lines", [](auto& o) -> auto& { return o.textLines; }),
        tenthsKey("mark", "text-height", [](auto& o) -> auto& { return o.textHeight; }, lowestTextHeight,
                  highestTextHeight, 0.0),
        namedKey("mark", "place", [](auto& o) -> auto& { return o.place; }, markPlaceNamed, markPlaceName,
                 placeNames()),
        tenthsKey("mark", "margin-x", [](auto& o) -> auto& { return o.marginX; }, 0, highestMargin),
        tenthsKey("mark", "margin-y", [](auto& o) -> auto& { return o.marginY; }, 0, highestMargin),
        tenthsKey("mark", "rotation", [](auto& o) -> auto& { return o.rotation; }, -highestRotation, highestRotation),
        switchKey("mark", "tile", [](auto& o) -> auto& { return o.tile; }),
        tenthsKey("mark", "tile-spacing", [](auto& o) -> auto& { return o.tileSpacing; }, 0, highestTileSpacing),

        switchKey("style", "outline", [](auto& o) -> auto& { return o.style.outline.on; }),
        colorKey("style", "outline-color", [](auto& o) -> auto& { return o.style.outline.color; }),
        tenthsKey("style", "outline-width", [](auto& o) -> auto& { return o.style.outline.width; }, smallestOutlineWidth,
                  largestOutlineWidth),
        switchKey("style", "shadow", [](auto& o) -> auto& { return o.style.shadow.on; }),
        colorKey("style", "shadow-color", [](auto& o) -> auto& { return o.style.shadow.color; }),
        wholeNumberKey("style", "shadow-opacity", [](auto& o) -> auto& { return o.style.shadow.opacity; }, 0, 100),
        tenthsKey("style", "shadow-right", [](auto& o) -> auto& { return o.style.shadow.offsetX; }, -largestShadowOffset,
                  largestShadowOffset),
        tenthsKey("style", "shadow-down", [](auto& o) -> auto& { return o.style.shadow.offsetY; }, -largestShadowOffset,
                  largestShadowOffset),
        tenthsKey("style", "shadow-blur", [](auto& o) -> auto& { return o.style.shadow.blur; }, 0, largestShadowBlur),
        switchKey("style", "box", [](auto& o) -> auto& { return o.style.box.on; }),
        colorKey("style", "box-color", [](auto& o) -> auto& { return o.style.box.color; }),
        wholeNumberKey("style", "box-opacity", [](auto& o) -> auto& { return o.style.box.opacity; }, 0, 100),
        tenthsKey("style", "box-padding", [](auto& o) -> auto& { return o.style.box.padding; }, 0, largestBoxPadding),

        textKey("logo", "file", [](auto& o) -> auto& { return o.logo.path; }),
        tenthsKey("logo", "size", [](auto& o) -> auto& { return o.logo.size; }, smallestLogoSize, largestLogoSize),
        wholeNumberKey("logo", "opacity", [](auto& o) -> auto& { return o.logo.opacity; }, 0, 100),
        namedKey("logo", "text-side", [](auto& o) -> auto& { return o.logo.textSide; }, logoTextSideNamed,
                 logoTextSideName, logoTextSideNameList()),
    };
    return keys;
}

} // namespace

std::vector<InvalidOption> readOptionKeys(const IniText& ini, Options& options)
{
    std::vector<InvalidOption> invalid;
    for (const OptionKey& option : optionKeys()) {
        const QString group = QLatin1String(option.group);
        const QString key = QLatin1String(option.key);
        const std::optional<QString> text = ini.value(group, key);
        // An absent key leaves its option unchanged. An invalid one is recorded with its raw text,
        // and reading goes on, so later keys still apply.
        if (text && !option.read(options, *text))
            invalid.push_back({group, key, *text, option.expected()});
    }
    return invalid;
}

void writeOptionKeys(IniText& ini, const Options& options)
{
    for (const OptionKey& option : optionKeys())
        ini.setValue(QLatin1String(option.group), QLatin1String(option.key), option.write(options));
}

Options loadOptions(const QString& path)
{
    Options options;
    // The invalid list is dropped, so bad values fall back to defaults without notice; an
    // unreadable file leaves every default.
    if (const std::optional<QByteArray> bytes = readWholeFile(path))
        readOptionKeys(IniText::parse(*bytes), options);
    return options;
}

bool saveOptions(const Options& options, const QString& path)
{
    // Parses the current file first so its other lines survive the rewrite; when the file cannot
    // be read, it starts from empty text.
    IniText ini = IniText::parse(readWholeFile(path).value_or(QByteArray()));
    writeOptionKeys(ini, options);
    return writeFileAtomically(path, ini.bytes());
}
