#pragma once

#include "job/AutoResetEvent.h"

#include <atomic>
#include <cstdint>

// What the window asks of the worker. Requests write the flags before they
// set the event, and the worker reads them after its wait returns.
struct JobControl {
    AutoResetEvent jobEvent{true};               // initially signalled: the first pass runs at once
    std::atomic<std::uint8_t> previewOnly{1};    // 1: next pass is a preview; 0: a conversion
    std::atomic<std::uint8_t> rescanPending{1};  // 1: rebuild the picture list before using it
    std::atomic<int> stopRequested{0};           // 1: leave the conversion after the current picture
    std::atomic<int> jobRunning{0};              // 1: the Start/Stop button is in its Stop state
};

// The one JobControl of the process.
JobControl& jobControl();

// rescan can raise rescanPending but never lower it; preview overwrites previewOnly.
void requestJob(JobControl& control, bool rescan, bool preview);

// The state a window starts in: a wake-up pending for a first preview that
// lists the pictures afresh.
void armFirstPass(JobControl& control);
// What the Start/Stop button asks of the worker. Start sets its state before
// it wakes the worker: a conversion that ends at once frees the button, and
// that must come after this press, not before it; a Stop pressed from then
// on ends the conversion asked for here.
void pressStart(JobControl& control);
// The conversion ends after the picture in hand.
void pressStop(JobControl& control);
