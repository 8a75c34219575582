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
