#include "cli/BatchRun.h"

#include "cli/BatchJob.h"
#include "cli/BatchProgress.h"
#include "cli/Console.h"
#include "cli/JsonLines.h"
#include "cli/LibraryPlan.h"
#include "cli/MemoryBudget.h"
#include "cli/QuotedName.h"
#include "imaging/FailureText.h"
#include "job/Batch.h"
#include "settings/UiText.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

std::atomic<int> stopSignal{0};   // lock-free, so a signal handler may set it
static_assert(std::atomic<int>::is_always_lock_free);

// The first Ctrl-C or SIGTERM lets the pictures in hand finish, so that no
// output is left half-written; a second one ends the process at once.
void stopAfterCurrentPictures(int signalNumber)
{
    stopSignal = signalNumber;
    std::signal(signalNumber, SIG_DFL);
}

bool isFolder(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

struct FolderRefusal {
    int status;
    QString reason;
};

// Why the batch could not take its folder, having said so; nothing when it may write.
std::optional<FolderRefusal> folderRefusal(const OpenedBatch& batch, const std::string& folder)
{
    switch (batch.taken) {
    case FolderTaken::Ready:
        return std::nullopt;
    case FolderTaken::CannotMake:
        writeErr(batch.problem + u'\n');
        return FolderRefusal{exitSomeFailed, batch.problem};
    case FolderTaken::Declined:
        return FolderRefusal{exitDeclined, uiText(textOverwriteRefused).arg(quotedName(folder))};
    case FolderTaken::Busy: {
        const QString busy = uiText(textFolderBusy).arg(quotedName(folder));
        writeErr(busy + u'\n');
        return FolderRefusal{exitFolderBusy, busy};
    }
    }
    return FolderRefusal{exitSomeFailed, batch.problem};
}

// Writing into folders that exist was decided for all of them before the
// run began, and one made since by another batch is where its pictures
// belong. Waits, saying so, while another batch writes into the folder;
// with --no-wait, gives up instead.
FolderQuestions folderQuestions(const std::string& folder, const BatchJob& job)
{
    return {[] { return true; },
            {[&folder] { writeErr(uiText(textWaitingForFolder).arg(quotedName(folder)) + u'\n'); },
             [&job] { return !job.noWait; }}};
}

// True when the folder's new entries are on the disk; else says why not.
bool folderSynced(const BatchTally& tally, const std::string& folder)
{
    if (!tally.unsynced.isEmpty())
        writeErr(uiText(textFolderNotSynced).arg(quotedName(folder), tally.unsynced) + u'\n');
    return tally.unsynced.isEmpty();
}

// What one run has said and counted, over all its folders.
struct RunReport {
    const BatchJob& job;
    std::mutex mutex;   // taken by the conversion threads around every report
    Progress progress;
    RunCounts counts;
    bool allSynced = true;
};

QString dryRunLine(const PictureRecord& record)
{
    QString line = quotedName(record.source);
    if (!record.output.empty())
        line += QStringLiteral(" -> ") + quotedName(record.output);
    return line + QStringLiteral(": ") + record.reason + u'\n';
}

// Counts the picture and tells it: as JSON, or on a dry run as a line.
// Conversions and failures are shown by the progress too.
void record(RunReport& report, const PictureRecord& picture)
{
    RunCounts& counts = report.counts;
    switch (picture.outcome) {
    case Outcome::Converted:
        ++counts.converted;
        break;
    case Outcome::Failed:
        ++counts.failed;
        break;
    case Outcome::Skipped:
        ++counts.skipped;
        break;
    case Outcome::LeftOut:
        ++counts.leftOut;
        break;
    case Outcome::Planned:
        ++counts.planned;
        break;
    }
    if (report.job.json)
        writeOut(pictureJsonLine(picture));
    else if (report.job.dryRun && picture.outcome != Outcome::Failed)
        writeOut(dryRunLine(picture));
}

std::optional<timespec> modified(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return status.st_mtim;
}

bool outputIsNewer(const std::string& source, const std::string& output)
{
    const std::optional<timespec> written = modified(output);
    const std::optional<timespec> changed = modified(source);
    if (!written || !changed)
        return false;
    return written->tv_sec != changed->tv_sec ? written->tv_sec > changed->tv_sec : written->tv_nsec > changed->tv_nsec;
}

QString renamedNote(const PlannedOutput& output)
{
    return output.renamed ? uiText(textRenamed).arg(quotedName(output.name.outputPath)) : QString();
}

// Why a picture failed; or, for one converted, its new name and what it
// lacks of its source.
QString outcomeReason(const PictureOutcome& outcome, const PlannedOutput& output)
{
    if (outcome.failed())
        return failureText(outcome.failure);
    QStringList notes{renamedNote(output), failureText(outcome.leftOut)};
    notes.removeAll(QString());
    return notes.join(QStringLiteral("; "));
}

// Each picture a dry run would convert, and why its output is written.
void recordPlanned(RunReport& report, const BatchPlan& plan, std::size_t index)
{
    const PlannedOutput& output = plan.outputs[index];
    QStringList reasons{uiText(modified(output.name.outputPath) ? textWouldReplace : textWouldWriteNew)};
    if (output.renamed)
        reasons << renamedNote(output);
    if (!report.job.overwrite && isFolder(plan.folder))
        reasons << uiText(textWouldNeedOverwrite);
    record(report, {plan.pictures[index], output.name.outputPath, Outcome::Planned, reasons.join(QStringLiteral("; "))});
}

struct FolderWork {
    const BatchPlan* plan;
    std::vector<std::size_t> indices;   // the pictures to convert
    std::vector<std::size_t> skipped;   // --skip-existing: their outputs are newer
};

FolderWork folderWork(const BatchPlan& plan, bool skipExisting)
{
    FolderWork work{&plan, {}, {}};
    for (std::size_t index = 0; index < plan.pictures.size(); ++index) {
        const bool newer = skipExisting && outputIsNewer(plan.pictures[index], plan.outputs[index].name.outputPath);
        (newer ? work.skipped : work.indices).push_back(index);
    }
    return work;
}

void recordSkipped(RunReport& report, const FolderWork& work)
{
    for (const std::size_t index : work.skipped)
        record(report, {work.plan->pictures[index], work.plan->outputs[index].name.outputPath, Outcome::Skipped,
                        uiText(textOutputIsNewer)});
}

// Asked once, before anything is written, for all the output folders that
// exist already: allowed by --overwrite, else asked on a terminal; a No or
// no terminal to ask on says that nothing was written.
bool mayWriteIntoExistingFolders(const std::vector<FolderWork>& works, const BatchJob& job)
{
    std::vector<std::string> existing;
    for (const FolderWork& work : works) {
        if (!work.indices.empty() && isFolder(work.plan->folder))
            existing.push_back(work.plan->folder);
    }
    if (existing.empty() || job.overwrite)
        return true;
    const QString first = quotedName(existing.front());
    if (!standardInputIsTerminal()) {
        writeErr(uiText(textOverwriteRefused).arg(first) + u'\n');
        return false;
    }
    if (existing.size() > 1)
        writeErr(uiText(textMoreFoldersExist).arg(existing.size()) + u'\n');
    if (askYesNo(first + u' ' + uiText(textOverwriteQuestion)))
        return true;
    writeErr(uiText(textNothingWritten) + u'\n');
    return false;
}

// Hands the pictures out to jobs threads, in order, each as soon as it fits
// in the memory budget; each picture is converted on its own, so the
// outputs do not depend on how many run at once.
BatchTally convertAll(const BatchPlan& plan, const std::vector<std::size_t>& indices, const OpenedBatch& batch,
                      const PictureChoices& choices, RunReport& report)
{
    const BatchJob& job = report.job;
    BatchTally tally;
    std::atomic<std::size_t> next{0};
    MemoryBudget budget;
    budget.bytes = job.memoryBudget;
    auto work = [&] {
        for (std::size_t turn = next++; turn < indices.size() && stopSignal == 0; turn = next++) {
            const std::size_t index = indices[turn];
            const std::string& source = plan.pictures[index];
            const qint64 footprint = batch.guard.refusals[index] ? 0 : pictureFootprint(source, job.settings);
            if (!admitPicture(budget, turn, footprint, [] { return stopSignal != 0; }))
                break;
            {
                std::lock_guard lock(report.mutex);
                reportStarted(report.progress, source);
            }
            const auto start = std::chrono::steady_clock::now();
            const PictureOutcome outcome = convertBatchPicture(plan, batch, index, choices).outcome;
            const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
            releasePicture(budget, footprint);
            const PlannedOutput& output = plan.outputs[index];
            std::lock_guard lock(report.mutex);
            reportFinished(report.progress, outcome, output.renamed ? output.name.outputPath : std::string());
            tallyPicture(tally, plan, index, outcome);
            record(report, {source, output.name.outputPath, outcome.failed() ? Outcome::Failed : Outcome::Converted,
                            outcomeReason(outcome, output), took.count()});
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t helper = 1; helper < std::min(std::size_t(job.jobs), indices.size()); ++helper)
            helpers.emplace_back(work);
        work();
    }
    return tally;
}

// Folders under --output are made as the pictures need them; only the
// last one is the batch's own, made (or found) by the batch.
void makeParentFolders(const std::string& folder)
{
    std::error_code ignored;   // a parent that cannot be made shows when the batch makes its folder
    std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
}

// Converts the pictures of one folder. The exit status when its folder
// could not be taken; its pictures are then recorded as failed.
std::optional<int> convertFolder(const FolderWork& work, const PictureChoices& choices, RunReport& report)
{
    const BatchPlan& plan = *work.plan;
    if (!report.job.outputFolder.empty())
        makeParentFolders(plan.folder);
    OpenedBatch batch = openBatch(plan, folderQuestions(plan.folder, report.job), quotedName);
    if (const std::optional<FolderRefusal> refusal = folderRefusal(batch, plan.folder)) {
        for (const std::size_t index : work.indices)
            record(report, {plan.pictures[index], plan.outputs[index].name.outputPath, Outcome::Failed, refusal->reason});
        return refusal->status;
    }
    BatchTally tally = convertAll(plan, work.indices, batch, choices, report);
    closeBatch(batch, tally);
    report.allSynced = folderSynced(tally, plan.folder) && report.allSynced;
    return std::nullopt;
}

void recordUntaken(RunReport& report, const LibraryPlan& library)
{
    for (const UntakenPicture& untaken : library.untaken) {
        if (untaken.outcome == Outcome::Failed)
            writeErr(untaken.reason + u'\n');
        record(report, {untaken.path, {}, untaken.outcome, untaken.reason});
    }
    const QString limitReason = uiText(textReasonLimit).arg(report.job.limit);
    for (const FolderPlan& folder : library.folders) {
        for (const std::string& picture : folder.leftOut)
            record(report, {picture, {}, Outcome::LeftOut, limitReason});
    }
}

// The summary lines of a run that was not asked for JSON.
void writeSummary(const RunReport& report, const LibraryPlan& library, const std::vector<FolderWork>& works)
{
    const BatchJob& job = report.job;
    const RunCounts& counts = report.counts;
    if (job.dryRun) {
        writeOut(uiText(textDryRunDone) + u'\n');
        return;
    }
    const QString converted = QString::number(counts.converted);
    const QString attempted = QString::number(report.progress.total + library.failedCount());
    const QString failed = QString::number(counts.failed);
    if (works.size() == 1)
        writeOut(uiText(textSummary).arg(converted, attempted, failed, quotedName(works.front().plan->folder)) + u'\n');
    else
        writeOut(uiText(textSummaryFolders).arg(converted, attempted, failed, QString::number(works.size())) + u'\n');
    if (const std::size_t leftOut = library.leftOutCount(); leftOut > 0)
        writeOut(uiText(textLeftOutByLimit).arg(QString::number(leftOut), QString::number(job.limit)) + u'\n');
    if (const std::size_t inConverted = library.untaken.size() - library.failedCount(); inConverted > 0)
        writeOut(uiText(textLeftOutInConverted).arg(inConverted) + u'\n');
    if (counts.skipped > 0)
        writeOut(uiText(textSkippedNewer).arg(counts.skipped) + u'\n');
}

} // namespace

int runBatch(const BatchJob& job)
{
    const LibraryPlan library = planLibrary(job);
    if (library.pictureCount() == 0 && library.untaken.empty() && library.leftOutCount() == 0) {
        writeErr(uiText(textNoPictures).arg(job.listFile ? *job.listFile : quotedName(job.source.toStdString())) + u'\n');
        return exitConverted;
    }
    std::vector<FolderWork> works;
    for (const FolderPlan& folder : library.folders) {
        if (!folder.batch.pictures.empty())
            works.push_back(folderWork(folder.batch, job.skipExisting));
    }
    if (!job.dryRun && !mayWriteIntoExistingFolders(works, job))
        return exitDeclined;

    RunReport report{job, {}, {}, {}, true};
    recordUntaken(report, library);
    for (const FolderWork& work : works)
        recordSkipped(report, work);
    int total = 0;
    for (const FolderWork& work : works)
        total += int(work.indices.size());

    // Chosen once, before any thread starts, so every picture is drawn with
    // the same face.
    const PictureChoices choices{job.settings, resolveWatermarkFace(job.font), job.options};
    std::signal(SIGINT, stopAfterCurrentPictures);
    std::signal(SIGTERM, stopAfterCurrentPictures);
    report.progress = startProgress(job.dryRun ? 0 : total, job.quiet);
    // A folder another batch held (--no-wait) or that could not be made:
    // its status, unless pictures failed as well.
    std::optional<int> refusedStatus;
    int refusedPictures = 0;
    for (const FolderWork& work : works) {
        if (job.dryRun) {
            for (const std::size_t index : work.indices)
                recordPlanned(report, *work.plan, index);
        } else if (!work.indices.empty() && stopSignal == 0) {
            const std::optional<int> refused = convertFolder(work, choices, report);
            // A run of one folder ends as that folder's batch did, having written nothing.
            if (refused && works.size() == 1 && library.untaken.empty())
                return *refused;
            if (refused) {
                refusedStatus = refusedStatus.value_or(*refused);
                refusedPictures += int(work.indices.size());
            }
        }
    }
    endProgress(report.progress);

    const int notStarted = job.dryRun ? 0 : total + int(library.failedCount()) - report.counts.converted - report.counts.failed;
    int status = exitConverted;
    if (notStarted > 0 && stopSignal != 0)
        status = exitStoppedBySignal + stopSignal;
    else if (report.counts.failed > refusedPictures || !report.allSynced)
        status = exitSomeFailed;
    else if (refusedStatus)
        status = *refusedStatus;

    if (job.json)
        writeOut(summaryJsonLine(report.counts, status));
    else if (!job.quiet || job.dryRun)
        writeSummary(report, library, works);
    // Said even when quiet: it is why the status is not that of a failure.
    if (status >= exitStoppedBySignal) {
        const QString signalName = QStringLiteral("SIG") + QString::fromLatin1(sigabbrev_np(stopSignal));
        const QString attempted = QString::number(total + int(library.failedCount()));
        writeErr(uiText(textStopped).arg(signalName, QString::number(notStarted), attempted) + u'\n');
    }
    return status;
}
