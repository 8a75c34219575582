#include "settings/OptionsFile.h"

#include "settings/OptionNames.h"
#include "settings/WholeFile.h"

namespace {

struct OptionKey {
    const char* group;
    const char* key;
    bool (*read)(Options& options, const QString& text);   // false: not a valid value, options unchanged
    QString (*write)(const Options& options);
    QString (*expected)();
};

template <auto field, int minimum, int maximum>
bool readNumber(Options& options, const QString& text)
{
    const std::optional<int> value = numberIn(text, minimum, maximum);
    if (value)
        options.*field = *value;
    return value.has_value();
}

template <int minimum, int maximum>
QString numberRange()
{
    return QStringLiteral("%1 ... %2").arg(minimum).arg(maximum);
}

template <auto field>
QString writeNumber(const Options& options)
{
    return QString::number(options.*field);
}

template <auto field, const auto& names>
bool readChoice(Options& options, const QString& text)
{
    const auto value = choiceNamed(names, text.trimmed());
    if (value)
        options.*field = *value;
    return value.has_value();
}

template <auto field, const auto& names>
QString writeChoice(const Options& options)
{
    return nameOfChoice(names, options.*field);
}

template <const auto& names>
QString namesOf()
{
    return choiceNames(names).join(QStringLiteral(", "));
}

// Later options append their keys here, in groups of their own concern.
const OptionKey optionKeys[] = {
    {"output", "metadata", readChoice<&Options::metadata, metadataNames>, writeChoice<&Options::metadata, metadataNames>,
     namesOf<metadataNames>},
    {"output", "jpeg-quality", readNumber<&Options::jpegQuality, lowestJpegQuality, highestJpegQuality>,
     writeNumber<&Options::jpegQuality>, numberRange<lowestJpegQuality, highestJpegQuality>},
    {"output", "chroma-subsampling", readChoice<&Options::chroma, chromaNames>, writeChoice<&Options::chroma, chromaNames>,
     namesOf<chromaNames>},
};

} // namespace

std::vector<InvalidOption> readOptionKeys(const IniText& ini, Options& options)
{
    std::vector<InvalidOption> invalid;
    for (const OptionKey& option : optionKeys) {
        const QString group = QLatin1String(option.group);
        const QString key = QLatin1String(option.key);
        const std::optional<QString> text = ini.value(group, key);
        if (text && !option.read(options, *text))
            invalid.push_back({group, key, *text, option.expected()});
    }
    return invalid;
}

void writeOptionKeys(IniText& ini, const Options& options)
{
    for (const OptionKey& option : optionKeys)
        ini.setValue(QLatin1String(option.group), QLatin1String(option.key), option.write(options));
}

Options loadOptions(const QString& path)
{
    Options options;
    if (const std::optional<QByteArray> bytes = readWholeFile(path))
        readOptionKeys(IniText::parse(*bytes), options);
    return options;
}

bool saveOptions(const Options& options, const QString& path)
{
    IniText ini = IniText::parse(readWholeFile(path).value_or(QByteArray()));
    writeOptionKeys(ini, options);
    return writeFileAtomically(path, ini.bytes());
}
