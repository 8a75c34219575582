/*
 * Turns the parsed command-line options into a BatchJob in layers: defaults for the current
 * folder, then a settings record file, then a preset, then each option the command line gave, each
 * layer writing over the one before. The run's flags are then copied across, and the source or
 * list file, the output folder, the font and the logo are checked in that order. Every step
 * reports a problem as a message from uiText, and prepareBatchJob returns the first one, or an
 * empty string when the job can run.
 */
#include "cli/BatchJob.h"

#include "cli/FolderTree.h"
#include "cli/FontMatch.h"
#include "cli/ListFile.h"
#include "cli/MemoryBudget.h"
#include "cli/QuotedName.h"
#include "imaging/LogoPicture.h"
#include "settings/Preset.h"
#include "settings/UiText.h"
#include "settings/WatermarkText.h"
#include "settings/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// Formats textUnknownValue with the label, the value found and the accepted names joined by
// commas.
QString unknownValue(const QString& label, const QString& value, const QStringList& names)
{
    return uiText(textUnknownValue).arg(label, value, names.join(QStringLiteral(", ")));
}

// Either language's word for unchanged passes; any other type must be one of outputTypeNames and
// must not be unchangedTypeName itself.
QString checkOutputType(const QString& label, const Settings& settings)
{
    const std::string_view type = settingsText(settings.outputType);
    if (isUnchangedInEitherLanguage(type))
        return {};
    const QString name = QString::fromUtf8(type.data(), qsizetype(type.size()));
    if (name == unchangedTypeName || !outputTypeNames.contains(name))
        return unknownValue(label + QStringLiteral(" --type"), name, outputTypeNames);
    return {};
}

// Pairs an option's name with a pointer to one of Settings' fixed-size text arrays, so both texts
// are checked by one loop.
struct TextField {
    const char* name;
    char (Settings::*field)[settingsTextCapacity];
};

// A settings file is not checked by anyone else, and its values were never
// limited by the window's controls.
QString checkLoadedSettings(const QString& file, Settings& settings)
{
    const QString label = file + u':';
    // Each number is checked against its own minimum and maximum; the first one out of range is
    // the error.
    for (const NumberOption& option : numberOptions) {
        const QString error = rangeError(label + u' ' + QLatin1String(option.name), settings.*(option.field),
                                         option.minimum, option.maximum);
        if (!error.isEmpty())
            return error;
    }
    if (!isPlacement(settings.alignment))
        return unknownValue(label + QStringLiteral(" --placement"), QString::number(settings.alignment), placementNameList());
    // Output sides are checked only when the record does not keep the source's size; each must
    // then lie in 1 to largestSide.
    if (settings.sameAsSource == 0) {
        for (const int side : {settings.destWidth, settings.destHeight}) {
            const QString error = rangeError(label + QStringLiteral(" --size"), side, 1, largestSide);
            if (!error.isEmpty())
                return error;
        }
    }
    for (const TextField& text : {TextField{"--type", &Settings::outputType}, TextField{"--text", &Settings::watermarkText}}) {
        // A text as long as the whole array has no terminating NUL inside it, and is reported as
        // unterminated.
        if (settingsText(settings.*(text.field)).size() == settingsTextCapacity)
            return uiText(textUnterminated).arg(label + u' ' + QLatin1String(text.name), QString::number(settingsTextCapacity));
    }
    return checkOutputType(label, settings);
}

// The window takes whatever it finds in its own settings file; a file named
// on the command line must be a whole record, or the run would go on with
// defaults the user never chose.
QString loadSettingsFile(const QString& file, Settings& settings)
{
    QFile record(file);
    QByteArray bytes;
    if (record.open(QIODevice::ReadOnly))
        bytes = record.read(qint64(sizeof(Settings)) + 1);
    if (record.error() != QFileDevice::NoError)
        return uiText(textCannotReadSettings).arg(file, record.errorString());
    if (bytes.isEmpty())
        return uiText(textEmptySettings).arg(file);
    if (bytes.size() != qsizetype(sizeof(Settings))) {
        // For a file of record size plus 10 bytes only record size plus 1 were read, so the file's
        // own size is reported whenever it is the larger.
        const qint64 size = std::max(record.size(), qint64(bytes.size()));
        return uiText(textNotASettingsRecord).arg(file, QString::number(size), QString::number(sizeof(Settings)));
    }
    // The bytes are taken as they are, which is why every value is checked next.
    std::memcpy(&settings, bytes.constData(), sizeof(Settings));
    return checkLoadedSettings(file, settings);
}

// A preset holds the window's choices, which were limited by its controls,
// and the options; it is read as strictly as a settings file.
QString loadPresetFile(const QString& file, BatchJob& job, QString& fontFace)
{
    const std::optional<QByteArray> text = readWholeFile(file);
    if (!text)
        return uiText(textCannotReadPreset).arg(file);
    // The preset is applied to copies; the job and the font face change only when it applies
    // without error.
    PresetChoices choices{job.settings, fontFace, job.options};
    const QString error = applyPreset(*text, file, choices);
    if (error.isEmpty()) {
        job.settings = choices.settings;
        fontFace = choices.fontFace;
        job.options = choices.options;
    }
    return error;
}

// Only the choices given on the command line replace those of the record and the preset.
void applyChoiceOptions(const BatchOptions& options, Options& chosen)
{
    if (options.metadata)
        chosen.metadata = *options.metadata;
    if (options.jpegQuality)
        chosen.jpegQuality = *options.jpegQuality;
    if (options.chroma)
        chosen.chroma = *options.chroma;
}

void applyOptions(const BatchOptions& options, Settings& settings)
{
    for (const NumberEdit& edit : options.numbers)
        settings.*(edit.option->field) = edit.value;
    // A given size also makes the record stop keeping the source's size.
    if (options.size) {
        settings.destWidth = options.size->width();
        settings.destHeight = options.size->height();
        settings.sameAsSource = 0;
    }
    if (options.textColor)
        settings.textColor = *options.textColor;
    if (options.alignment)
        settings.alignment = *options.alignment;
    if (options.outputType) {
        // The unchanged name is stored as lookupText's textUnchanged text, not as typed.
        const bool unchanged = *options.outputType == unchangedTypeName;
        storeSettingsText(settings.outputType, unchanged ? lookupText(textUnchanged) : options.outputType->toStdString());
    }
}

// After --placement, so that --position, which names every cell, wins.
void applyMarkEdits(const BatchOptions& batch, Settings& settings, Options& options)
{
    const MarkEdits& mark = batch.mark;
    if (mark.textHeight)
        options.textHeight = *mark.textHeight;
    if (mark.position)
        applyMarkPosition(*mark.position, settings, options);
    else if (batch.alignment)
        options.place = MarkPlace::Record;
    if (mark.marginX)
        options.marginX = *mark.marginX;
    if (mark.marginY)
        options.marginY = *mark.marginY;
    if (mark.rotation)
        options.rotation = *mark.rotation;
    if (batch.tile)
        options.tile = true;
    if (mark.tileSpacing)
        options.tileSpacing = *mark.tileSpacing;
}

// The source stays in the job, not in the record: the record's field holds
// 1023 bytes, a limit of the window's source field that a command line lacks.
QString checkSource(const QByteArray& source)
{
    struct stat status {};
    if (stat(source.constData(), &status) != 0)   // the bytes as given: the name need not be UTF-8
        return uiText(textCannotFind).arg(quotedName(source.toStdString()));
    return {};
}

QString readList(const QString& file, bool nulSeparated, std::vector<std::string>& listed)
{
    // The paths are moved into listed whether or not the list reports an error.
    ListedPaths list = readListFile(file, nulSeparated);
    listed = std::move(list.paths);
    return list.error;
}

// Outputs must never become pictures of the run: --output may not lie in
// the folder read, nor with --recursive anywhere in the tree but in a
// "converted" folder, which is never read.
QString checkOutputFolder(const BatchJob& job)
{
    namespace fs = std::filesystem;
    // Without an output folder, or with a list file, there is nothing to compare.
    if (job.outputFolder.empty() || job.listFile)
        return {};
    const fs::path source(job.source.toStdString());
    std::error_code notFolder;
    std::error_code topError;
    std::error_code outputError;
    // The top folder is the source itself when it is a folder, otherwise the folder holding it;
    // weakly_canonical lets the output folder not exist yet. If either path cannot be resolved, no
    // error is reported.
    const fs::path top = fs::canonical(fs::is_directory(source, notFolder) ? source : source.parent_path() / ".", topError);
    const fs::path output = fs::weakly_canonical(fs::path(job.outputFolder), outputError);
    if (topError || outputError)
        return {};
    // An empty result (different roots) or one starting with .. puts the output outside the top
    // folder. With top /p: output /p gives "." and is refused; /p/sub is refused only with
    // --recursive; /p/converted/x contains a converted part and passes.
    const fs::path inside = output.lexically_relative(top);
    if (inside.empty() || *inside.begin() == "..")
        return {};
    const bool read = inside == "." || (job.recursive && std::find(inside.begin(), inside.end(), convertedFolderName) == inside.end());
    return read ? uiText(textOutputAmongSources).arg(quotedName(job.outputFolder)) : QString();
}

QString chooseFont(const QString& face, FontState& font)
{
    // An empty face leaves font as it was, so the preset's or default font stays.
    if (face.isEmpty())
        return {};
    // installedFamily matches the trimmed face against the font database's families; on a miss,
    // closeFamilies supplies suggestions for the message.
    const QStringList families = QFontDatabase::families();
    const QString family = installedFamily(face.trimmed(), families);
    if (family.isEmpty()) {
        const QStringList close = closeFamilies(face, families);
        QString message = uiText(textUnknownFont).arg(face);
        if (!close.isEmpty())
            message += u' ' + uiText(textCloseFonts).arg(close.join(QStringLiteral(", ")));
        return message;
    }
    font.fontFaceName = family.toStdString();
    font.chooserOpened = true;
    return {};
}

} // namespace

QString prepareBatchJob(const BatchOptions& options, BatchJob& job)
{
    // Defaults first, for the current folder; every later layer writes over them.
    applyDefaults(job.settings, QDir::currentPath().toStdString());
    if (options.settingsFile) {
        const QString error = loadSettingsFile(*options.settingsFile, job.settings);
        if (!error.isEmpty())
            return error;
    }
    QString fontFace;   // the preset's, unless --font names one
    if (options.presetFile) {
        const QString error = loadPresetFile(*options.presetFile, job, fontFace);
        if (!error.isEmpty())
            return error;
    }
    // Command-line values come after the settings file and the preset so that they win.
    applyOptions(options, job.settings);
    // Checked for length when the command line was read.
    if (options.text)
        storeWatermarkText(*options.text, job.settings, job.options);
    applyLookEdits(options.lookEdits, job.options);
    applyChoiceOptions(options, job.options);
    if (!options.fontFace.isEmpty())
        fontFace = options.fontFace;
    applyMarkEdits(options, job.settings, job.options);
    const std::string_view type = settingsText(job.settings.outputType);
    // The output type is read back only after every layer, so the record's or preset's type counts
    // unless the command line gave one.
    job.outputType = {std::string(type), isUnchangedInEitherLanguage(type)};
    job.source = options.source;
    job.overwrite = options.overwrite;
    job.quiet = options.quiet;
    job.noWait = options.noWait;
    job.limit = options.limit;
    job.recursive = options.recursive;
    job.outputFolder = options.outputFolder.toStdString();
    job.listFile = options.listFile;
    job.skipExisting = options.skipExisting;
    job.dryRun = options.dryRun;
    job.json = options.json;
    // 0 or less asks for the ideal thread count, never below 1.
    job.jobs = options.jobs > 0 ? options.jobs : std::max(1, QThread::idealThreadCount());
    // Megabytes to bytes: 512 << 20 is 536870912; 0 or less falls back to defaultMemoryBudget.
    job.memoryBudget = options.memoryMegabytes > 0 ? qint64(options.memoryMegabytes) << 20 : defaultMemoryBudget();
    // A list file takes the place of the source check; each later check runs only while no error
    // has been found, so the first error is the one returned.
    QString error = options.listFile ? readList(*options.listFile, options.nulSeparated, job.listed)
                                     : checkSource(options.source);
    if (error.isEmpty())
        error = checkOutputFolder(job);
    if (error.isEmpty())
        error = chooseFont(fontFace, job.font);
    // Nothing is converted without the logo asked for.
    if (error.isEmpty())
        error = unusableLogo(job.options.logo);
    return error;
}
