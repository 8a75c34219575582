#pragma once

class WorkerHost;

// Starts the one worker thread on jobControl(); it runs previews and
// conversions as requested and reports through host.
void startWorker(WorkerHost& host);
// Ends the worker safely: a conversion stops after the picture in hand (whose
// file is completed or not written at all), then the thread is joined.
void shutdownWorker();
