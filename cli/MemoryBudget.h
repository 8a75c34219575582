#pragma once

#include <QtGlobal>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

// The memory the pictures converted at once may take together. Pictures
// are let in in the order of their turns, each while the sum of the
// footprints of those running stays within the budget; one larger than the
// whole budget runs alone. Taking turns in order keeps a large picture
// from being passed over for ever by small ones.
struct MemoryBudget {
    qint64 bytes = 0;
    std::mutex mutex;
    std::condition_variable changed;
    qint64 inUse = 0;
    int running = 0;
    std::size_t nextTurn = 0;
};

// The budget when none is given: the limit of a single picture, or half
// the machine's memory when that is less.
qint64 defaultMemoryBudget();

// Waits until the picture of this turn fits, then counts it in. Returns
// false, counting nothing, once stopped() says so.
bool admitPicture(MemoryBudget& budget, std::size_t turn, qint64 footprint, const std::function<bool()>& stopped);

// Counts out a picture admitted with footprint, once it is done.
void releasePicture(MemoryBudget& budget, qint64 footprint);
