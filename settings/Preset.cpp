/*
 * Turns PresetChoices into preset ini text and back. [window] keys come from two tables:
 * windowKeys, whose entries have their own read, write and problem functions, and numberOptions,
 * whose ints are reached through member pointers. The option groups reuse readOptionKeys and
 * writeOptionKeys. applyPreset reads into a copy and replaces choices only when every key is
 * valid.
 */
#include "settings/Preset.h"

#include "settings/ChoiceNames.h"
#include "settings/ColorText.h"
#include "settings/IniText.h"
#include "settings/OptionNames.h"
#include "settings/OptionsFile.h"
#include "settings/TextColor.h"
#include "settings/UiText.h"

#include <QRegularExpression>

namespace {

const QString windowGroup = QStringLiteral("window");

QString fieldText(const char (&field)[settingsTextCapacity])
{
    const std::string_view text = settingsText(field);
    // settingsText gives a view of the fixed-size field; its explicit length is passed to the
    // UTF-8 conversion.
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// One key of [window]: how it is read and written, and the message about
// a value it cannot take, given where that value stands.
struct WindowKey {
    const char* key;
    bool (*read)(PresetChoices& choices, const QString& text);   // false: not valid
    QString (*write)(const PresetChoices& choices);
    // Null for a key whose read never returns false.
    QString (*problem)(const QString& where, const QString& value);
};

QString invalidValue(const QString& where, const QString& value, const QString& expected)
{
    return uiText(textBadPresetValue).arg(where, value, expected);
}

bool readText(PresetChoices& choices, const QString& text)
{
    // Returns whatever storeSettingsText reports; false leads to textProblem.
    return storeSettingsText(choices.settings.watermarkText, text.toStdString());
}

QString writeText(const PresetChoices& choices)
{
    return fieldText(choices.settings.watermarkText);
}

QString textProblem(const QString& where, const QString&)
{
    // The message gives settingsTextCapacity - 1 as the limit; the refused value is not repeated.
    return uiText(textTooLong).arg(where, QString::number(settingsTextCapacity - 1));
}

bool readFont(PresetChoices& choices, const QString& text)
{
    // Always accepted, so the null problem of the font entry is never called.
    choices.fontFace = text.trimmed();
    return true;
}

QString writeFont(const PresetChoices& choices)
{
    return choices.fontFace;
}

bool readColor(PresetChoices& choices, const QString& text)
{
    const std::optional<std::uint32_t> rgb = rgbFromHexText(text);
    if (rgb)
        choices.settings.textColor = textColorFromRgb(*rgb);
    return rgb.has_value();
}

QString writeColor(const PresetChoices& choices)
{
    return hexTextOfRgb(rgbFromTextColor(choices.settings.textColor));
}

QString colorProblem(const QString& where, const QString& value)
{
    return invalidValue(where, value, QStringLiteral("#RRGGBB"));
}

bool readPlacement(PresetChoices& choices, const QString& text)
{
    for (const PlacementName& placement : placementNames) {
        // Trimmed and compared without case against each placementNames entry.
        if (text.trimmed().compare(QLatin1String(placement.name), Qt::CaseInsensitive) == 0) {
            choices.settings.alignment = placement.code;
            return true;
        }
    }
    return false;
}

QString writePlacement(const PresetChoices& choices)
{
    for (const PlacementName& placement : placementNames) {
        if (placement.code == choices.settings.alignment)
            return QLatin1String(placement.name);
    }
    return QString::number(choices.settings.alignment);   // not one the reader takes back
}

QString placementProblem(const QString& where, const QString& value)
{
    return invalidValue(where, value, placementNameList().join(QStringLiteral(", ")));
}

const QString sourceSizeName = QStringLiteral("source");

bool readSize(PresetChoices& choices, const QString& text)
{
    // "source" sets sameAsSource and leaves the stored width and height as they were.
    if (text.trimmed().compare(sourceSizeName, Qt::CaseInsensitive) == 0) {
        choices.settings.sameAsSource = 1;
        return true;
    }
    // One to nine digits on each side, joined by x, X or ×. For example, "1920x1080" gives 1920
    // and 1080. Nine digits still fit in an int, and text that does not match gives 0, which the
    // range test refuses.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})[xX×](\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    const int width = match.hasMatch() ? match.captured(1).toInt() : 0;
    const int height = match.hasMatch() ? match.captured(2).toInt() : 0;
    if (width < 1 || width > largestSide || height < 1 || height > largestSide)
        return false;
    choices.settings.destWidth = width;
    choices.settings.destHeight = height;
    // An explicit size clears sameAsSource, so it takes effect.
    choices.settings.sameAsSource = 0;
    return true;
}

QString writeSize(const PresetChoices& choices)
{
    const Settings& settings = choices.settings;
    if (settings.sameAsSource != 0)
        return sourceSizeName;
    return QStringLiteral("%1x%2").arg(settings.destWidth).arg(settings.destHeight);
}

QString sizeProblem(const QString& where, const QString& value)
{
    return invalidValue(where, value, QStringLiteral("%1, WxH (1 ... %2)").arg(sourceSizeName).arg(largestSide));
}

bool readType(PresetChoices& choices, const QString& text)
{
    const QString name = text.trimmed().toLower();
    if (!outputTypeNames.contains(name))
        return false;
    // The unchanged type is stored as the interface language's own word; other types are stored
    // lowercase. The result of storeSettingsText is not checked.
    const std::string type = name == unchangedTypeName ? lookupText(textUnchanged) : name.toStdString();
    storeSettingsText(choices.settings.outputType, type);
    return true;
}

QString writeType(const PresetChoices& choices)
{
    const std::string_view type = settingsText(choices.settings.outputType);
    // The unchanged word of either language is written as unchangedTypeName, so the preset does
    // not depend on the language.
    return isUnchangedInEitherLanguage(type) ? unchangedTypeName : fieldText(choices.settings.outputType);
}

QString typeProblem(const QString& where, const QString& value)
{
    return invalidValue(where, value, outputTypeNames.join(QStringLiteral(", ")));
}

const WindowKey windowKeys[] = {
    {"text", readText, writeText, textProblem},
    {"font", readFont, writeFont, nullptr},   // any face: the window and lumo-batch check it as they use it
    {"color", readColor, writeColor, colorProblem},
    {"placement", readPlacement, writePlacement, placementProblem},
    {"size", readSize, writeSize, sizeProblem},
    {"type", readType, writeType, typeProblem},
};

QString numberKey(const NumberOption& option)
{
    // The option's name with its first two characters dropped.
    return QLatin1String(option.name).mid(2);   // without the dashes
}

QString where(const QString& label, const QString& group, const QString& key)
{
    // For example, "a.preset", "window" and "size" give "a.preset: [window] size".
    return QStringLiteral("%1: [%2] %3").arg(label, group, key);
}

QString applyWindowKeys(const IniText& ini, const QString& label, PresetChoices& choices)
{
    for (const WindowKey& entry : windowKeys) {
        const QString key = QLatin1String(entry.key);
        const std::optional<QString> text = ini.value(windowGroup, key);
        // Stops at the first invalid key and returns its message; the remaining keys and the
        // number options are not read.
        if (text && !entry.read(choices, *text))
            return entry.problem(where(label, windowGroup, key), *text);
    }
    for (const NumberOption& option : numberOptions) {
        const std::optional<QString> text = ini.value(windowGroup, numberKey(option));
        if (!text)
            continue;
        const std::optional<int> value = numberIn(*text, option.minimum, option.maximum);
        if (!value)
            return invalidValue(where(label, windowGroup, numberKey(option)), *text,
                                QStringLiteral("%1 ... %2").arg(option.minimum).arg(option.maximum));
        // Stored through the member pointer only after numberIn has checked the option's bounds.
        choices.settings.*(option.field) = *value;
    }
    return {};
}

} // namespace

QByteArray presetText(const PresetChoices& choices)
{
    // Seeded with a header comment and an empty [window] group, so the window keys go under it
    // ahead of the option groups.
    IniText ini = IniText::parse(QByteArrayLiteral("# Lumo Watermark preset\n[window]\n"));
    for (const WindowKey& entry : windowKeys)
        ini.setValue(windowGroup, QLatin1String(entry.key), entry.write(choices));
    for (const NumberOption& option : numberOptions)
        ini.setValue(windowGroup, numberKey(option), QString::number(choices.settings.*(option.field)));
    writeOptionKeys(ini, choices.options);
    return ini.bytes();
}

QString applyPreset(const QByteArray& text, const QString& label, PresetChoices& choices)
{
    const IniText ini = IniText::parse(text);
    // Works on a copy, so a failure anywhere leaves the caller's choices untouched.
    PresetChoices read = choices;
    if (QString problem = applyWindowKeys(ini, label, read); !problem.isEmpty())
        return problem;
    if (const std::vector<InvalidOption> invalid = readOptionKeys(ini, read.options); !invalid.empty()) {
        // Only the first invalid option is reported, in table order.
        const InvalidOption& first = invalid.front();
        return invalidValue(where(label, first.group, first.key), first.value, first.expected);
    }
    // Reached only when both the window keys and the option keys applied.
    choices = read;
    return {};
}
