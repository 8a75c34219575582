#pragma once

class WorkerHost;

// Starts the one worker thread on jobControl(); it runs previews and
// conversions as requested and reports through host, which must outlive it.
void startWorker(WorkerHost& host);
// Ends the worker safely: a conversion stops after the picture in hand (whose
// file is completed or not written at all) without its completion question,
// then the thread is joined. Call it before stopImaging and before
// the application object goes; while it waits, the host must not wait for
// the calling thread (askYesNo answers No).
void shutdownWorker();
