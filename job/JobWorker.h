#pragma once

#include "imaging/PreviewSource.h"

#include <QSize>

#include <atomic>
#include <thread>

class WorkerHost;
struct JobControl;

// The thread that runs every preview and conversion the control asks for and
// reports through the host; both must outlive it. Previews come with the
// source decoded for a box of previewBox, and keep it between them.
class JobWorker {
public:
    JobWorker(WorkerHost& host, JobControl& control, QSize previewBox);
    // Ends the worker safely: a conversion stops after the picture in hand
    // (whose file is completed or not written at all) without its completion
    // question, then the thread is joined. While it waits, the host must not
    // wait for the calling thread (askYesNo answers No).
    ~JobWorker();

    JobWorker(const JobWorker&) = delete;
    JobWorker& operator=(const JobWorker&) = delete;

private:
    void run();

    WorkerHost& host_;
    JobControl& control_;
    const QSize previewBox_;
    PreviewSourceCache previewSources_;
    std::atomic<bool> shuttingDown_{false};
    std::thread thread_;
};
