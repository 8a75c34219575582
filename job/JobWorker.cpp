#include "job/JobWorker.h"

#include "imaging/PicturePipeline.h"
#include "imaging/WatermarkFace.h"
#include "job/BatchFolder.h"
#include "job/JobControl.h"
#include "job/OutputNaming.h"
#include "job/PictureList.h"
#include "job/SourceGuard.h"
#include "job/WorkerHost.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QStringList>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace {

// What every step of one pass works with.
struct Pass {
    JobControl& control;
    WorkerHost& host;
    const std::atomic<bool>& shuttingDown;
    QSize previewBox;
};

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Every choice for one picture, copied as the picture starts, so that a
// change made meanwhile applies from the next picture on.
struct PictureChoices {
    Settings settings;
    WatermarkFace face;
};

PictureChoices currentChoices()
{
    PictureChoices choices{settingsSnapshot(), {}};
    updateFontState([&choices](FontState& state) { choices.face = resolveWatermarkFace(state); });
    return choices;
}

// Renders one picture of the list and shows it.
PictureOutcome renderListedPicture(const Pass& pass, const std::string& sourcePath, const OutputName& output,
                                   bool preview, const ProtectedFiles& sources = {})
{
    const PictureChoices choices = currentChoices();
    const RenderedPicture rendered = renderPicture(sourcePath, output.outputPath, output.formatName, preview,
                                                   choices.settings, choices.face, pass.previewBox, sources);
    pass.host.showPreview(rendered.preview);
    return rendered.outcome;
}

void rebuildPictureList(const Pass& pass)
{
    // Cleared first: a new source chosen during the rebuild asks for another one.
    pass.control.rescanPending.store(0);
    const std::string sourcePath(settingsText(settingsSnapshot().sourcePath));
    buildPictureList(sourcePath, [&pass](const QString& text) { pass.host.setStatus(text); });
}

void previewPass(const Pass& pass)
{
    if (pass.control.rescanPending.load())
        rebuildPictureList(pass);
    const std::vector<std::string> pictures = pictureListSnapshot();
    if (pictures.empty())
        return;
    renderListedPicture(pass, pictures.front(), {}, true);
}

enum class FolderState { Created, AlreadyThere, Failed };

struct OutputFolder {
    std::string path;
    FolderState state;
    QString reason;  // the system's words when it failed
};

OutputFolder createOutputFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0777) == 0)
        return {path, FolderState::Created, {}};
    int error = errno;
    if (error == EEXIST) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            return {path, FolderState::AlreadyThere, {}};
        error = ENOTDIR;  // something that is not a folder holds the name
    }
    return {path, FolderState::Failed, QString::fromStdString(std::generic_category().message(error))};
}

void endConversion(const Pass& pass)
{
    pass.control.jobRunning.store(0);
    pass.host.conversionEnded();
}

// The "converted" folder of the list, made or confirmed by the user; false
// when the conversion cannot or must not go on.
bool outputFolderReady(const OutputFolder& folder, const Pass& pass)
{
    switch (folder.state) {
    case FolderState::Created:
        return true;
    case FolderState::AlreadyThere:
        if (pass.host.askYesNo(fromUtf8(folder.path) + u' ' + uiText(textOverwriteQuestion), uiText(textWarning)))
            return true;
        // Declined: the button keeps its Stop text until the user presses it.
        pass.control.jobEvent.reset();
        return false;
    case FolderState::Failed:
        pass.host.setStatus(uiText(textCannotCreateFolder) + u' ' + fromUtf8(folder.path) + QStringLiteral(": ") + folder.reason);
        endConversion(pass);
        return false;
    }
    return false;
}

// Waits, saying so in the status line, while another batch writes into the
// folder; nothing when the user stops or the window closes meanwhile.
std::optional<BatchFolder> claimOutputFolder(const std::string& folder, const Pass& pass)
{
    std::optional<BatchFolder> claimed =
        claimBatchFolder(folder, {[&] { pass.host.setStatus(uiText(textWaitingForFolder).arg(fromUtf8(folder))); },
                                  [&] { return pass.control.stopRequested.load() == 0 && !pass.shuttingDown.load(); }});
    if (!claimed && !pass.shuttingDown.load()) {
        pass.host.setStatus(uiText(textNothingWritten));
        endConversion(pass);
    }
    return claimed;
}

struct BatchTally {
    int attempted = 0;
    QStringList failures;  // "name: reason" of each picture that failed
    QStringList renamed;   // file names of outputs numbered because another picture had the name
    QString unsynced;      // why the folder's entries could not be put on the disk
};

QString fileNameOf(const std::string& path)
{
    return fromUtf8(path).section(u'/', -1);
}

// Converts the pictures in order until the list ends, the user stops or the
// program closes; each picture is finished before any of these is looked at.
// The stop is cleared by the Start that asked for this conversion, never
// here: a Stop pressed before the first picture counts too.
BatchTally convertPictures(const std::vector<std::string>& pictures, const std::vector<PlannedOutput>& outputs,
                           const SourceGuard& guard, const Pass& pass)
{
    BatchTally tally;
    for (std::size_t index = 0; index < pictures.size(); ++index) {
        if (pass.shuttingDown.load() || pass.control.stopRequested.load())
            break;
        ++tally.attempted;
        pass.host.setStatus(uiText(textConvertingBefore) + QString::number(tally.attempted) + uiText(textConvertingAfter));
        const PictureOutcome outcome = guard.refusals[index] ? *guard.refusals[index]
            : renderListedPicture(pass, pictures[index], outputs[index].name, false, guard.sources);
        if (outcome.failed())
            tally.failures << fileNameOf(pictures[index]) + QStringLiteral(": ") + outcome.reason;
        else if (outputs[index].renamed)
            tally.renamed << fileNameOf(outputs[index].name.outputPath);
    }
    return tally;
}

// The question comes first; what went wrong follows it, the failed pictures
// one by one in the details.
void reportCompletion(const BatchTally& tally, const std::string& folder, WorkerHost& host)
{
    QString status = uiText(textConvertComplete);
    QString question = uiText(textGoToOutputQuestion) + u' ' + fromUtf8(folder);
    if (!tally.renamed.isEmpty()) {
        const QString renamed = uiText(textRenamedPictures) + u' ' + tally.renamed.join(QStringLiteral(", "));
        status += u' ' + renamed;
        question += u'\n' + renamed;
    }
    if (!tally.failures.isEmpty()) {
        const QString failures = uiText(textFailedPictures) + u' ' + QString::number(tally.failures.size()) + u'/'
            + QString::number(tally.attempted);
        status += u' ' + failures;
        question += u'\n' + failures;
    }
    if (!tally.unsynced.isEmpty()) {
        const QString unsynced = uiText(textFolderNotSynced).arg(fromUtf8(folder), tally.unsynced);
        status += u' ' + unsynced;
        question += u'\n' + unsynced;
    }
    host.setStatus(status);
    if (host.askCompletion(question, uiText(textConvertComplete), tally.failures.join(u'\n')))
        host.openFolder(fromUtf8(folder));
}

void conversionPass(const Pass& pass)
{
    // The list is rebuilt before the folder is derived from it, so the folder
    // always belongs to the pictures that are converted into it.
    rebuildPictureList(pass);
    const std::vector<std::string> pictures = pictureListSnapshot();
    if (pictures.empty()) {
        endConversion(pass);
        return;
    }
    // Named as a whole, with the output type of the moment, so that no two
    // pictures of the batch are written to the same file.
    const std::vector<PlannedOutput> outputs =
        planOutputNames(pictures, settingsText(settingsSnapshot().outputType));
    const OutputFolder folder = createOutputFolder(outputFolderOf(outputs.front().name.outputPath));
    if (!outputFolderReady(folder, pass))
        return;
    std::optional<BatchFolder> claimed = claimOutputFolder(folder.path, pass);
    if (!claimed)
        return;
    BatchTally tally = convertPictures(pictures, outputs, guardSources(pictures, outputs), pass);
    tally.unsynced = syncBatchFolder(*claimed);
    claimed.reset();   // free for others before the question, which may stay open for long
    if (pass.shuttingDown.load())
        return;
    reportCompletion(tally, folder.path, pass.host);
    // The preview is asked for before the button is free again, so that a
    // Start pressed from then on is not turned into this preview.
    requestJob(pass.control, false, true);
    endConversion(pass);
}

} // namespace

JobWorker::JobWorker(WorkerHost& host, JobControl& control, QSize previewBox)
    : host_(host), control_(control), previewBox_(previewBox)
{
    control_.stopRequested.store(0);  // the stop that ended the last worker was for that one
    thread_ = std::thread([this] { run(); });
}

JobWorker::~JobWorker()
{
    shuttingDown_.store(true);
    control_.stopRequested.store(1);
    control_.jobEvent.set();
    thread_.join();
}

void JobWorker::run()
{
    const Pass pass{control_, host_, shuttingDown_, previewBox_};
    while (!shuttingDown_.load()) {
        control_.jobEvent.wait();
        if (shuttingDown_.load())
            break;
        if (control_.previewOnly.load())
            previewPass(pass);
        else
            conversionPass(pass);
    }
}
