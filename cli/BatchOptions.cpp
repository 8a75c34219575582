/*
 * Parses the batch command line into a BatchOptions, one argument at a time, and stops at the
 * first problem, whose message becomes ParsedOptions::error. An option name is looked up in four
 * places in a fixed order: flags, look options (kept for later), the valued options here, then the
 * numeric option table. Each value is checked as it is read, and a matched setter stores it. Look
 * and number edits are queued in command-line order rather than applied. Once every argument is
 * read, combinationError checks the options that depend on each other.
 */
#include "cli/BatchOptions.h"

#include "cli/QuotedName.h"
#include "settings/ColorText.h"
#include "settings/OptionNames.h"
#include "settings/TextColor.h"
#include "settings/UiText.h"

#include <QRegularExpression>

#include <limits>

namespace {

// Upper bound for --jobs; the lower bound is 1.
constexpr int mostJobs = 256;
constexpr int mostMegabytes = 1 << 24;   // 16 TiB

// QString::toInt with base 10 fails on anything but an optional sign and digits, and on values
// beyond int. On failure it stores 0 in value, so value is written either way.
QString wholeNumber(const QString& name, const QString& text, int& value)
{
    bool ok = false;
    value = text.toInt(&ok, 10);
    return ok ? QString() : uiText(textNotANumber).arg(name, text);
}

// The target is written before the range check, so after an out-of-range error it holds the
// rejected number. setQuality reads into a local for this reason.
QString boundedNumber(const QString& name, const QString& text, int minimum, int maximum, int& value)
{
    const QString error = wholeNumber(name, text, value);
    return error.isEmpty() ? rangeError(name, value, minimum, maximum) : error;
}

// The lowercased text must equal an entry exactly, so an entry containing capitals can never be
// chosen. On failure index is -1 and the message lists every accepted name.
QString choice(const QString& name, const QString& text, const QStringList& names, int& index)
{
    index = int(names.indexOf(text.toLower()));
    return index >= 0 ? QString() : uiText(textUnknownValue).arg(name, text, names.join(QStringLiteral(", ")));
}

// A number with at most one decimal that matters, within minimum ... maximum.
QString decimal(const QString& name, const QString& text, double minimum, double maximum, double& value)
{
    // The range is checked on the number as read, and the message shows the bounds in the same
    // tenths form.
    const std::optional<double> read = readTenths(text);
    if (!read)
        return uiText(textNotADecimal).arg(name, text);
    if (*read < minimum || *read > maximum)
        return uiText(textOutOfRange).arg(name, tenthsText(*read), tenthsText(minimum), tenthsText(maximum));
    value = *read;
    return {};
}

// One setter per MarkEdits field, with the field and its bounds fixed at compile time. The field
// stays unset when the value is rejected.
template <std::optional<double> MarkEdits::*field, double minimum, double maximum>
QString setDecimal(BatchOptions& options, const QString& name, const QString& value)
{
    double number = 0;
    const QString error = decimal(name, value, minimum, maximum, number);
    if (error.isEmpty())
        options.mark.*field = number;
    return error;
}

QString setPosition(BatchOptions& options, const QString& name, const QString& value)
{
    // A null position means the name was not recognised.
    options.mark.position = markPositionNamed(value);
    if (options.mark.position == nullptr)
        return uiText(textUnknownValue).arg(name, value, markPositionNames().join(QStringLiteral(", ")));
    return {};
}

// One margin for both directions, or the horizontal and the vertical one.
QString setMargin(BatchOptions& options, const QString& name, const QString& value)
{
    // A single part is both first and last, so "4" sets both margins to 4, while "3,5" sets across
    // 3 and down 5. Neither margin is stored unless both parse, so a bad second half leaves the
    // first unset.
    const QStringList parts = value.split(u',');
    if (parts.size() > 2)
        return uiText(textNotADecimal).arg(name, value);
    double across = 0;
    double down = 0;
    QString error = decimal(name, parts.first(), 0, highestMargin, across);
    if (error.isEmpty())
        error = decimal(name, parts.last(), 0, highestMargin, down);
    if (error.isEmpty()) {
        options.mark.marginX = across;
        options.mark.marginY = down;
    }
    return error;
}

QString setSize(BatchOptions& options, const QString&, const QString& value)
{
    // Up to nine digits per side always fits in an int, so toInt cannot overflow. The separator
    // may be x, X or ×, as in "1920x1080" giving 1920 by 1080.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})[xX×](\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(value);
    // A non-matching value yields 0 for both sides, so it fails the lower bound and gets the size
    // message.
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 1 || width > largestSide || height < 1 || height > largestSide)
        return uiText(textBadSize).arg(value, QString::number(largestSide));
    options.size = QSize(width, height);
    return {};
}

QString setText(BatchOptions& options, const QString& name, const QString& value)
{
    // Length is measured in UTF-8 bytes, not characters, and one byte of the capacity is kept
    // back. A text of accented letters therefore reaches the limit at about half as many
    // characters.
    const int longest = int(settingsTextCapacity) - 1;
    if (value.toUtf8().size() > longest)
        return uiText(textTooLong).arg(name, QString::number(longest));
    options.text = value;
    return {};
}

QString setFont(BatchOptions& options, const QString&, const QString& value)
{
    // Only blank names are refused here. The face is stored untrimmed as given.
    if (value.trimmed().isEmpty())
        return uiText(textUnknownFont).arg(value);
    options.fontFace = value;
    return {};
}

QString setColor(BatchOptions& options, const QString&, const QString& value)
{
    const std::optional<std::uint32_t> rgb = rgbFromHexText(value);
    if (!rgb)
        return uiText(textBadColor).arg(value);
    // Stored in the 0x00BBGGRR order the field declares, not as the RGB read from the hex text.
    options.textColor = textColorFromRgb(*rgb);
    return {};
}

QString setPlacement(BatchOptions& options, const QString& name, const QString& value)
{
    int index = 0;
    const QString error = choice(name, value, placementNameList(), index);
    // The index found in placementNameList() is used in placementNames, so the two must list the
    // same entries in the same order.
    if (error.isEmpty())
        options.alignment = placementNames[index].code;
    return error;
}

QString setType(BatchOptions& options, const QString& name, const QString& value)
{
    int index = 0;
    const QString error = choice(name, value, outputTypeNames, index);
    if (error.isEmpty())
        options.outputType = outputTypeNames[index];
    return error;
}

QString setSettingsFile(BatchOptions& options, const QString&, const QString& value)
{
    options.settingsFile = value;
    return {};
}

QString setJobs(BatchOptions& options, const QString& name, const QString& value)
{
    return boundedNumber(name, value, 1, mostJobs, options.jobs);
}

QString setMemory(BatchOptions& options, const QString& name, const QString& value)
{
    return boundedNumber(name, value, 1, mostMegabytes, options.memoryMegabytes);
}

QString setLimit(BatchOptions& options, const QString& name, const QString& value)
{
    // An explicit 0 is refused even though a limit of 0 in the options means every picture.
    return boundedNumber(name, value, 1, std::numeric_limits<int>::max(), options.limit);
}

QString setOutputFolder(BatchOptions& options, const QString& name, const QString& value)
{
    // Catches "--output=" and an empty next argument, which would otherwise select the default
    // output folder.
    if (value.isEmpty())
        return uiText(textMissingValue).arg(name);
    options.outputFolder = value;
    return {};
}

QString setListFile(BatchOptions& options, const QString& name, const QString& value)
{
    if (value.isEmpty())
        return uiText(textMissingValue).arg(name);
    options.listFile = value;
    return {};
}

QString setPresetFile(BatchOptions& options, const QString& name, const QString& value)
{
    if (value.isEmpty())
        return uiText(textMissingValue).arg(name);
    options.presetFile = value;
    return {};
}

template <typename Value, std::size_t count>
QString namedChoice(const QString& name, const QString& text, const NamedChoice<Value> (&names)[count],
                    std::optional<Value>& chosen)
{
    // Whatever choiceNamed returns is stored, so a failed lookup leaves chosen empty rather than
    // keeping an earlier value.
    chosen = choiceNamed(names, text);
    if (chosen)
        return {};
    return uiText(textUnknownValue).arg(name, text, choiceNames(names).join(QStringLiteral(", ")));
}

QString setMetadata(BatchOptions& options, const QString& name, const QString& value)
{
    return namedChoice(name, value, metadataNames, options.metadata);
}

QString setSubsampling(BatchOptions& options, const QString& name, const QString& value)
{
    return namedChoice(name, value, chromaNames, options.chroma);
}

QString setQuality(BatchOptions& options, const QString& name, const QString& value)
{
    int quality = 0;
    // A local is used so that jpegQuality stays unset after an error.
    const QString error = boundedNumber(name, value, lowestJpegQuality, highestJpegQuality, quality);
    if (error.isEmpty())
        options.jpegQuality = quality;
    return error;
}

struct ValuedOption {
    const char* name;
    QString (*apply)(BatchOptions&, const QString& name, const QString& value);
};

// Searched from the top by exact, case-sensitive name, so the first entry with a name wins.
const ValuedOption valuedOptions[] = {
    {"--size", setSize},
    {"--text", setText},
    {"--font", setFont},
    {"--color", setColor},
    {"--placement", setPlacement},
    {"--text-height", setDecimal<&MarkEdits::textHeight, lowestTextHeight, highestTextHeight>},
    {"--position", setPosition},
    {"--margin", setMargin},
    {"--rotate", setDecimal<&MarkEdits::rotation, -highestRotation, highestRotation>},
    {"--tile-spacing", setDecimal<&MarkEdits::tileSpacing, 0.0, highestTileSpacing>},
    {"--type", setType},
    {"--settings", setSettingsFile},
    {"--preset", setPresetFile},
    {"--metadata", setMetadata},
    {"--quality", setQuality},
    {"--subsampling", setSubsampling},
    {"--jobs", setJobs},
    {"--memory", setMemory},
    {"--limit", setLimit},
    {"--output", setOutputFolder},
    {"--from", setListFile},
};

struct FlagOption {
    const char* name;
    bool BatchOptions::*field;
};

// Flags take no value; "--help=yes" is not matched here and ends as an unknown option.
const FlagOption flagOptions[] = {
    {"--help", &BatchOptions::help},
    {"--version", &BatchOptions::version},
    {"--overwrite", &BatchOptions::overwrite},
    {"--tile", &BatchOptions::tile},
    {"--quiet", &BatchOptions::quiet},
    {"--no-wait", &BatchOptions::noWait},
    {"--recursive", &BatchOptions::recursive},
    {"-0", &BatchOptions::nulSeparated},
    {"--skip-existing", &BatchOptions::skipExisting},
    {"--dry-run", &BatchOptions::dryRun},
    {"--json", &BatchOptions::json},
};

template <typename Option, std::size_t count>
const Option* findOption(const Option (&table)[count], const QString& name)
{
    for (const Option& option : table) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Every valid occurrence is appended, so a repeated option leaves several edits, and the last one
// applied wins.
QString applyNumber(BatchOptions& options, const NumberOption& option, const QString& value)
{
    int number = 0;
    const QString error = boundedNumber(option.name, value, option.minimum, option.maximum, number);
    if (error.isEmpty())
        options.numbers.push_back({&option, number});
    return error;
}

// Checked as it is given, applied once the job's options are known.
QString addLookEdit(BatchOptions& options, const LookOption& look, const QString& name, const QString& value)
{
    // The value is applied to a throwaway Options only to find errors early. The raw text and the
    // option pointer are queued for the real options.
    Options checked;
    const QString error = look.apply(checked, name, value);
    if (error.isEmpty())
        options.lookEdits.push_back({&look, value});
    return error;
}

// One "--name" or "--name=value" at arguments[index]; index moves past what it used.
QString parseOption(const QByteArrayList& arguments, qsizetype& index, BatchOptions& options)
{
    const QString argument = QString::fromUtf8(arguments[index]);
    // Only the first '=' splits, so "--text=a=b" gives the value "a=b".
    const qsizetype equals = argument.indexOf(u'=');
    const QString name = equals < 0 ? argument : argument.left(equals);

    if (const FlagOption* flag = findOption(flagOptions, name); flag && equals < 0) {
        options.*(flag->field) = true;
        return {};
    }
    const LookOption* look = findLookOption(name);
    // An option without a value given with "=" falls through and is reported as unknown, unless a
    // valued or number option has the same name.
    if (look && !look->takesValue && equals < 0)
        return addLookEdit(options, *look, name, {});
    const ValuedOption* valued = findOption(valuedOptions, name);
    const NumberOption* number = findOption(numberOptions, name);
    if (!valued && !number && !(look && look->takesValue))
        return uiText(textUnknownOption).arg(argument);

    QString value;
    // "--name=" gives an empty value, which each setter judges for itself.
    if (equals >= 0)
        value = argument.mid(equals + 1);
    else if (index + 1 < arguments.size())
        value = QString::fromUtf8(arguments[++index]);
    else
        return uiText(textMissingValue).arg(name);
    // Look options come first, then valued ones, then numbers, for a name found in more than one
    // table.
    if (look)
        return addLookEdit(options, *look, name, value);
    return valued ? valued->apply(options, name, value) : applyNumber(options, *number, value);
}

// Options that only make sense together, or not at all together.
QString combinationError(const BatchOptions& options, bool sourceGiven)
{
    // Checks run in this order and only the first failure is reported. --help and --version excuse
    // a missing SOURCE but none of the conflicts above it.
    if (options.listFile && sourceGiven)
        return uiText(textCannotCombine).arg(QStringLiteral("SOURCE"), QStringLiteral("--from"));
    if (options.listFile && options.recursive)
        return uiText(textCannotCombine).arg(QStringLiteral("--recursive"), QStringLiteral("--from"));
    if (options.nulSeparated && !options.listFile)
        return uiText(textNeedsOption).arg(QStringLiteral("-0"), QStringLiteral("--from"));
    if (!sourceGiven && !options.listFile && !options.help && !options.version)
        return uiText(textMissingSource);
    return {};
}

} // namespace

QString rangeError(const QString& label, int value, int minimum, int maximum)
{
    // Both bounds are inclusive.
    if (value >= minimum && value <= maximum)
        return {};
    return uiText(textOutOfRange).arg(label, QString::number(value), QString::number(minimum), QString::number(maximum));
}

ParsedOptions parseBatchOptions(const QByteArrayList& arguments)
{
    ParsedOptions parsed;
    BatchOptions& options = parsed.options;
    bool sourceGiven = false;
    bool optionsEnded = false;
    // Index 0 is the program. The loop ends at the first error, so later arguments are never
    // looked at.
    for (qsizetype index = 1; index < arguments.size() && parsed.error.isEmpty(); ++index) {
        const QByteArray& argument = arguments[index];
        // Only the first "--" ends options; a later one is taken as SOURCE or as an extra
        // argument.
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument.startsWith('-') && argument.size() > 1) {
            parsed.error = parseOption(arguments, index, options);
        } else if (sourceGiven) {
            // A second positional argument is an error rather than replacing SOURCE.
            parsed.error = uiText(textExtraArgument).arg(quotedName(argument.toStdString()));
        } else {
            options.source = argument;
            sourceGiven = true;
        }
    }
    // Combinations are checked only when every argument parsed.
    if (parsed.error.isEmpty())
        parsed.error = combinationError(options, sourceGiven);
    return parsed;
}
