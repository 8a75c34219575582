#include "cli/BatchRun.h"

#include "cli/BatchJob.h"
#include "cli/BatchProgress.h"
#include "cli/Console.h"
#include "cli/LibraryPlan.h"
#include "cli/MemoryBudget.h"
#include "cli/QuotedName.h"
#include "job/Batch.h"
#include "settings/UiText.h"

#include <atomic>
#include <csignal>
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

// Writing into a folder that exists: allowed by --overwrite, else asked on
// a terminal; a No or no terminal to ask on says that nothing was written.
bool overwriteExistingFolder(const std::string& folder, bool overwrite)
{
    if (overwrite)
        return true;
    if (!standardInputIsTerminal()) {
        writeErr(uiText(textOverwriteRefused).arg(quotedName(folder)) + u'\n');
        return false;
    }
    if (askYesNo(quotedName(folder) + u' ' + uiText(textOverwriteQuestion)))
        return true;
    writeErr(uiText(textNothingWritten) + u'\n');
    return false;
}

// The exit status when the batch could not take its folder, having said
// why; nothing when it may write.
std::optional<int> exitWithoutBatch(const OpenedBatch& batch, const std::string& folder)
{
    switch (batch.taken) {
    case FolderTaken::Ready:
        return std::nullopt;
    case FolderTaken::CannotMake:
        writeErr(batch.problem + u'\n');
        return exitSomeFailed;
    case FolderTaken::Declined:
        return exitDeclined;
    case FolderTaken::Busy:
        writeErr(uiText(textFolderBusy).arg(quotedName(folder)) + u'\n');
        return exitFolderBusy;
    }
    return exitSomeFailed;
}

// Waits, saying so, while another batch writes into the folder; with
// --no-wait, gives up instead.
FolderQuestions folderQuestions(const std::string& folder, const BatchJob& job)
{
    return {[&folder, &job] { return overwriteExistingFolder(folder, job.overwrite); },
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

// Hands the pictures out to jobs threads, in order, each as soon as it fits
// in the memory budget; each picture is converted on its own, so the
// outputs do not depend on how many run at once.
BatchTally convertAll(const BatchPlan& plan, const OpenedBatch& batch, const BatchJob& job, const PictureChoices& choices)
{
    std::mutex reportMutex;
    Progress progress = startProgress(int(plan.pictures.size()), job.quiet);
    BatchTally tally;
    std::atomic<std::size_t> next{0};
    MemoryBudget budget;
    budget.bytes = job.memoryBudget;
    auto work = [&] {
        for (std::size_t index = next++; index < plan.pictures.size() && stopSignal == 0; index = next++) {
            const std::string& source = plan.pictures[index];
            const qint64 footprint = batch.guard.refusals[index] ? 0 : pictureFootprint(source, job.settings);
            if (!admitPicture(budget, index, footprint, [] { return stopSignal != 0; }))
                break;
            {
                std::lock_guard lock(reportMutex);
                reportStarted(progress, source);
            }
            const PictureOutcome outcome = convertBatchPicture(plan, batch, index, choices).outcome;
            releasePicture(budget, footprint);
            const PlannedOutput& output = plan.outputs[index];
            std::lock_guard lock(reportMutex);
            reportFinished(progress, outcome, output.renamed ? output.name.outputPath : std::string());
            tallyPicture(tally, plan, index, outcome);
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t helper = 1; helper < std::min(std::size_t(job.jobs), plan.pictures.size()); ++helper)
            helpers.emplace_back(work);
        work();
    }
    endProgress(progress);
    return tally;
}

} // namespace

int runBatch(const BatchJob& job)
{
    const LibraryPlan library = planLibrary(job);
    const BatchPlan& plan = library.folders.front().batch;
    if (plan.pictures.empty()) {
        writeErr(uiText(textNoPictures).arg(quotedName(job.source.toStdString())) + u'\n');
        return exitConverted;
    }
    OpenedBatch batch = openBatch(plan, folderQuestions(plan.folder, job), quotedName);
    if (const std::optional<int> status = exitWithoutBatch(batch, plan.folder))
        return *status;

    // Chosen once, before any thread starts, so every picture is drawn with
    // the same face.
    const PictureChoices choices{job.settings, resolveWatermarkFace(job.font)};
    std::signal(SIGINT, stopAfterCurrentPictures);
    std::signal(SIGTERM, stopAfterCurrentPictures);
    BatchTally tally = convertAll(plan, batch, job, choices);
    closeBatch(batch, tally);
    const bool synced = folderSynced(tally, plan.folder);
    const int total = int(plan.pictures.size());
    if (!job.quiet)
        writeOut(uiText(textSummary).arg(QString::number(tally.converted), QString::number(total),
                                         QString::number(tally.failures.size()), quotedName(plan.folder)) + u'\n');
    if (const std::size_t leftOut = library.leftOutCount(); leftOut > 0 && !job.quiet)
        writeOut(uiText(textLeftOutByLimit).arg(QString::number(leftOut), QString::number(job.limit)) + u'\n');
    // Said even when quiet: it is why the status is not that of a failure.
    if (const int notStarted = total - tally.finished(); notStarted > 0) {
        const QString signalName = QStringLiteral("SIG") + QString::fromLatin1(sigabbrev_np(stopSignal));
        writeErr(uiText(textStopped).arg(signalName, QString::number(notStarted), QString::number(total)) + u'\n');
        return exitStoppedBySignal + stopSignal;
    }
    const bool allConverted = tally.converted == total && synced;
    return allConverted ? exitConverted : exitSomeFailed;
}
