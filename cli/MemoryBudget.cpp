/*
 * Sizes the default memory budget from physical memory and lets pictures into conversion in strict
 * turn order under a shared budget. admitPicture and releasePicture pair up around each picture,
 * both changing the counts under budget.mutex, and both wake every waiter so that the next turn
 * checks again whether it now fits.
 */
#include "cli/MemoryBudget.h"

#include "imaging/Bitmap.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace {

// A signal handler cannot wake a waiting thread; a stop is seen this often.
constexpr std::chrono::milliseconds stopPollInterval{50};

} // namespace

qint64 defaultMemoryBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return maxPictureBytes;
    // Example: 8 GiB of memory gives half, 4 GiB, capped to maxPictureBytes (1 GiB); 1 GiB of
    // memory gives 512 MiB.
    return std::min(maxPictureBytes, qint64(pages) * pageSize / 2);
}

bool admitPicture(MemoryBudget& budget, std::size_t turn, qint64 footprint, const std::function<bool()>& stopped)
{
    std::unique_lock lock(budget.mutex);
    const auto fits = [&] {
        // running == 0 lets in a picture larger than the whole budget once nothing else runs.
        return budget.nextTurn == turn && (budget.running == 0 || budget.inUse + footprint <= budget.bytes);
    };
    while (!fits()) {
        if (stopped())
            return false;
        // A timed wait rather than a plain one, so stopped() is asked again even when no release
        // comes.
        budget.changed.wait_for(lock, stopPollInterval);
    }
    budget.inUse += footprint;
    ++budget.running;
    ++budget.nextTurn;
    budget.changed.notify_all();
    return true;
}

void releasePicture(MemoryBudget& budget, qint64 footprint)
{
    {
        std::lock_guard lock(budget.mutex);
        budget.inUse -= footprint;
        --budget.running;
    }
    budget.changed.notify_all();
}
