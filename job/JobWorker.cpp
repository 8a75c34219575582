#include "job/JobWorker.h"

#include "imaging/LogoPicture.h"
#include "imaging/PicturePreview.h"
#include "job/Batch.h"
#include "job/JobControl.h"
#include "job/PictureList.h"
#include "job/WorkerHost.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

namespace {

// What every step of one pass works with.
struct Pass {
    JobControl& control;
    WorkerHost& host;
    const std::atomic<bool>& shuttingDown;
    QSize previewBox;
    PreviewSourceCache& previewSources;
};

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// One snapshot per picture, taken as it starts, so that a change made
// meanwhile applies from the next picture on.
PictureChoices currentChoices()
{
    return {settingsSnapshot(), resolveWatermarkFace(fontStateSnapshot()), optionsSnapshot()};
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
    const PictureChoices choices = currentChoices();
    const RenderedPicture rendered =
        previewPicture(pictures.front(), choices.settings, choices.face, choices.options, pass.previewBox,
                       pass.previewSources);
    pass.host.showPreview(rendered.preview);
    const QString logoProblem = unusableLogo(choices.options.logo);
    if (!logoProblem.isEmpty())
        pass.host.setStatus(logoProblem);
}

void endConversion(const Pass& pass)
{
    pass.control.jobRunning.store(0);
    pass.host.conversionEnded();
}

// Asks before writing into a folder that exists; waits, saying so in the
// status line, while another batch writes into it, until the user stops or
// the window closes.
FolderQuestions folderQuestions(const Pass& pass, const std::string& folder)
{
    const auto overwrite = [&pass, &folder] {
        return pass.host.askYesNo(fromUtf8(folder) + u' ' + uiText(textOverwriteQuestion), uiText(textWarning));
    };
    const auto announce = [&pass, &folder] { pass.host.setStatus(uiText(textWaitingForFolder).arg(fromUtf8(folder))); };
    const auto keepWaiting = [&pass] { return pass.control.stopRequested.load() == 0 && !pass.shuttingDown.load(); };
    return {overwrite, {announce, keepWaiting}};
}

// False when the conversion cannot or must not go on; the button is then
// freed, except after a declined question: it keeps its Stop text until the
// user presses it.
bool batchReady(const OpenedBatch& batch, const Pass& pass)
{
    switch (batch.taken) {
    case FolderTaken::Ready:
        return true;
    case FolderTaken::Declined:
        pass.control.jobEvent.reset();
        return false;
    case FolderTaken::CannotMake:
        pass.host.setStatus(batch.problem);
        break;
    case FolderTaken::Busy:
        if (pass.shuttingDown.load())
            return false;
        pass.host.setStatus(uiText(textNothingWritten));
        break;
    }
    endConversion(pass);
    return false;
}

// Converts the pictures in order until the list ends, the user stops or the
// program closes; each picture is finished before any of these is looked at.
// The stop is cleared by the Start that asked for this conversion, never
// here: a Stop pressed before the first picture counts too.
BatchTally convertPictures(const BatchPlan& plan, const OpenedBatch& batch, const Pass& pass)
{
    BatchTally tally;
    for (std::size_t index = 0; index < plan.pictures.size(); ++index) {
        if (pass.shuttingDown.load() || pass.control.stopRequested.load())
            break;
        pass.host.setStatus(uiText(textConvertingBefore) + QString::number(index + 1) + uiText(textConvertingAfter));
        const BatchPicture converted = convertBatchPicture(plan, batch, index, currentChoices(), pass.previewBox);
        if (converted.preview)
            pass.host.showPreview(*converted.preview);
        tallyPicture(tally, plan, index, converted.outcome);
    }
    return tally;
}

// "label count/total", as the status line and the question count pictures.
QString pictureCount(TextId label, qsizetype count, int total)
{
    return uiText(label) + u' ' + QString::number(count) + u'/' + QString::number(total);
}

// The question comes first; what went wrong follows it, the failed pictures
// and those saved without their metadata one by one in the details.
void reportCompletion(const BatchTally& tally, const std::string& folder, WorkerHost& host)
{
    QStringList notes;
    if (!tally.renamed.isEmpty())
        notes << uiText(textRenamedPictures) + u' ' + tally.renamed.join(QStringLiteral(", "));
    if (!tally.failures.isEmpty())
        notes << pictureCount(textFailedPictures, tally.failures.size(), tally.finished());
    if (!tally.withoutMetadata.isEmpty())
        notes << pictureCount(textPicturesWithoutMetadata, tally.withoutMetadata.size(), tally.finished());
    if (!tally.unsynced.isEmpty())
        notes << uiText(textFolderNotSynced).arg(fromUtf8(folder), tally.unsynced);
    QString status = uiText(textConvertComplete);
    QString question = uiText(textGoToOutputQuestion) + u' ' + fromUtf8(folder);
    for (const QString& note : notes) {
        status += u' ' + note;
        question += u'\n' + note;
    }
    host.setStatus(status);
    if (host.askCompletion(question, uiText(textConvertComplete), (tally.failures + tally.withoutMetadata).join(u'\n')))
        host.openFolder(fromUtf8(folder));
}

void conversionPass(const Pass& pass)
{
    // The list is rebuilt before the folder is derived from it, so the folder
    // always belongs to the pictures that are converted into it; the output
    // type is the one of the moment.
    rebuildPictureList(pass);
    const BatchPlan plan =
        planBatch(pictureListSnapshot(), storedOutputType(settingsText(settingsSnapshot().outputType)));
    if (plan.pictures.empty()) {
        endConversion(pass);
        return;
    }
    // Told once, and nothing converted, rather than every output without its logo.
    const QString logoProblem = unusableLogo(optionsSnapshot().logo);
    if (!logoProblem.isEmpty()) {
        pass.host.setStatus(logoProblem);
        endConversion(pass);
        return;
    }
    OpenedBatch batch = openBatch(plan, folderQuestions(pass, plan.folder), fromUtf8);
    if (!batchReady(batch, pass))
        return;
    BatchTally tally = convertPictures(plan, batch, pass);
    closeBatch(batch, tally);  // the folder is free for others before the question, which may stay open for long
    if (pass.shuttingDown.load())
        return;
    reportCompletion(tally, plan.folder, pass.host);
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
    const Pass pass{control_, host_, shuttingDown_, previewBox_, previewSources_};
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
