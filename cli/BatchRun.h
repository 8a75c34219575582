#pragma once

struct BatchJob;

enum ExitStatus : int {
    exitConverted = 0,   // every picture converted
    exitSomeFailed = 1,  // a picture failed, or the output folder could not be made
    exitUsage = 2,       // the command line made no sense; nothing written
    exitDeclined = 3,    // the output folder exists and overwriting was declined or could not be asked
    exitFolderBusy = 4,  // --no-wait, and another batch was writing into the output folder; nothing written
    exitStoppedBySignal = 128,   // plus the signal's number (130 Ctrl-C, 143 SIGTERM), as a shell reports it;
                                 // pictures were left unstarted
};

// Lists the source's pictures, makes or confirms the output folder and
// converts every picture as the window's Convert does. Returns the exit status.
int runBatch(const BatchJob& job);
