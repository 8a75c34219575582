/*
 * Holds the process's one JobControl and the presses that change it. Each call that wakes the
 * worker stores its flags first and sets jobEvent last, so the worker reads them after its wait
 * returns.
 */
#include "job/JobControl.h"

JobControl& jobControl()
{
    static JobControl control;
    return control;
}

void requestJob(JobControl& control, bool rescan, bool preview)
{
    if (rescan)
        control.rescanPending.store(1);
    control.previewOnly.store(preview ? 1 : 0);
    control.jobEvent.set();
}

void armFirstPass(JobControl& control)
{
    control.previewOnly.store(1);
    control.rescanPending.store(1);
    control.stopRequested.store(0);
    control.jobRunning.store(0);
    control.jobEvent.set();
}

void pressStart(JobControl& control)
{
    control.stopRequested.store(0);
    control.jobRunning.store(1);
    requestJob(control, true, false);
}

void pressStop(JobControl& control)
{
    control.stopRequested.store(1);
    control.jobRunning.store(0);
}
