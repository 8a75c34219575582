#include "cli/BatchRun.h"

#include "cli/BatchJob.h"
#include "cli/BatchProgress.h"
#include "cli/Console.h"
#include "cli/MemoryBudget.h"
#include "cli/QuotedName.h"
#include "imaging/PicturePipeline.h"
#include "imaging/WatermarkFace.h"
#include "job/BatchFolder.h"
#include "job/OutputNaming.h"
#include "job/PictureList.h"
#include "job/SourceGuard.h"
#include "settings/UiText.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <sys/stat.h>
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
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::optional<int> confirmExistingFolder(const std::string& folder, bool overwrite)
{
    if (overwrite)
        return std::nullopt;
    if (!standardInputIsTerminal()) {
        writeErr(uiText(textOverwriteRefused).arg(quotedName(folder)) + u'\n');
        return exitDeclined;
    }
    if (askYesNo(quotedName(folder) + u' ' + uiText(textOverwriteQuestion)))
        return std::nullopt;
    writeErr(uiText(textNothingWritten) + u'\n');
    return exitDeclined;
}

// Why a name that exists cannot serve as the output folder: a symbolic
// link that leads nowhere or round in a loop says so, rather than "Not a
// directory".
QString notAFolderReason(const std::string& folder)
{
    struct stat status {};
    if (stat(folder.c_str(), &status) == 0)
        return QString::fromLocal8Bit(std::strerror(ENOTDIR));
    const int error = errno;
    std::error_code unreadable;
    const std::filesystem::path target = std::filesystem::read_symlink(folder, unreadable);
    if (error == ENOENT && !unreadable)
        return uiText(textDanglingLink).arg(quotedName(target.native()));
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates the "converted" folder, or asks before writing into one that
// exists. Returns the exit status when the run must end here.
std::optional<int> prepareOutputFolder(const std::string& folder, bool overwrite)
{
    if (mkdir(folder.c_str(), 0777) == 0)
        return std::nullopt;
    const int error = errno;
    if (error == EEXIST && isFolder(folder))
        return confirmExistingFolder(folder, overwrite);
    const QString reason = error == EEXIST ? notAFolderReason(folder) : QString::fromLocal8Bit(std::strerror(error));
    writeErr(QStringLiteral("%1 %2: %3\n").arg(uiText(textCannotCreateFolder), quotedName(folder), reason));
    return exitSomeFailed;
}

// Waits, saying so, while another batch writes into the folder; with
// --no-wait, says so and gives up instead.
std::optional<BatchFolder> claimOutputFolder(const std::string& folder, bool noWait)
{
    std::optional<BatchFolder> claimed = claimBatchFolder(
        folder, {[&folder] { writeErr(uiText(textWaitingForFolder).arg(quotedName(folder)) + u'\n'); },
                 [noWait] { return !noWait; }});
    if (!claimed)
        writeErr(uiText(textFolderBusy).arg(quotedName(folder)) + u'\n');
    return claimed;
}

// True when the folder's new entries are on the disk; else says why not.
bool folderSynced(const BatchFolder& claimed)
{
    const QString problem = syncBatchFolder(claimed);
    if (!problem.isEmpty())
        writeErr(uiText(textFolderNotSynced).arg(quotedName(claimed.path), problem) + u'\n');
    return problem.isEmpty();
}

struct Tally {
    int converted = 0;
    int failed = 0;
    int notStarted = 0;   // left when the batch was stopped
};

// Hands the pictures out to jobs threads, in order, each as soon as it fits
// in the memory budget; each picture is converted on its own, so the
// outputs do not depend on how many run at once.
Tally convertAll(const std::vector<std::string>& pictures, const std::vector<PlannedOutput>& outputs,
                 const SourceGuard& guard, const BatchJob& job, const WatermarkFace& face)
{
    std::mutex reportMutex;
    Progress progress = startProgress(int(pictures.size()), job.quiet);
    Tally tally;
    std::atomic<std::size_t> next{0};
    MemoryBudget budget;
    budget.bytes = job.memoryBudget;
    auto work = [&] {
        for (std::size_t index = next++; index < pictures.size() && stopSignal == 0; index = next++) {
            const std::string& source = pictures[index];
            const qint64 footprint = guard.refusals[index] ? 0 : pictureFootprint(source, job.settings);
            if (!admitPicture(budget, index, footprint, [] { return stopSignal != 0; }))
                break;
            {
                std::lock_guard lock(reportMutex);
                reportStarted(progress, source);
            }
            const PlannedOutput& output = outputs[index];
            const PictureOutcome outcome = guard.refusals[index] ? *guard.refusals[index]
                : convertPicture(source, output.name.outputPath, output.name.formatName, job.settings, face, guard.sources);
            releasePicture(budget, footprint);
            std::lock_guard lock(reportMutex);
            reportFinished(progress, outcome, output.renamed ? output.name.outputPath : std::string());
            ++(outcome.failed() ? tally.failed : tally.converted);
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t helper = 1; helper < std::min(std::size_t(job.jobs), pictures.size()); ++helper)
            helpers.emplace_back(work);
        work();
    }
    endProgress(progress);
    tally.notStarted = int(pictures.size()) - tally.converted - tally.failed;
    return tally;
}

} // namespace

int runBatch(const BatchJob& job)
{
    const std::vector<std::string> pictures = listPictures(job.source.toStdString(), [](const QString&) {});
    if (pictures.empty()) {
        writeErr(uiText(textNoPictures).arg(quotedName(job.source.toStdString())) + u'\n');
        return exitConverted;
    }
    // Named as a whole, so that no two pictures are written to the same file.
    const std::vector<PlannedOutput> outputs = planOutputNames(pictures, settingsText(job.settings.outputType));
    const std::string folder = outputFolderOf(outputs.front().name.outputPath);
    if (const std::optional<int> stop = prepareOutputFolder(folder, job.overwrite))
        return *stop;
    const std::optional<BatchFolder> claimed = claimOutputFolder(folder, job.noWait);
    if (!claimed)
        return exitFolderBusy;

    // Resolved once, before any thread starts, so every picture is drawn
    // with the same face.
    FontState font = job.font;
    const WatermarkFace face = resolveWatermarkFace(font);
    std::signal(SIGINT, stopAfterCurrentPictures);
    std::signal(SIGTERM, stopAfterCurrentPictures);
    const Tally tally = convertAll(pictures, outputs, guardSources(pictures, outputs), job, face);
    const bool synced = folderSynced(*claimed);
    if (!job.quiet)
        writeOut(uiText(textSummary).arg(QString::number(tally.converted), QString::number(pictures.size()),
                                         QString::number(tally.failed), quotedName(folder)) + u'\n');
    // Said even when quiet: it is why the status is not that of a failure.
    if (tally.notStarted > 0) {
        const QString signalName = QStringLiteral("SIG") + QString::fromLatin1(sigabbrev_np(stopSignal));
        writeErr(uiText(textStopped).arg(signalName, QString::number(tally.notStarted), QString::number(pictures.size())) + u'\n');
        return exitStoppedBySignal + stopSignal;
    }
    const bool allConverted = tally.converted == int(pictures.size()) && synced;
    return allConverted ? exitConverted : exitSomeFailed;
}
