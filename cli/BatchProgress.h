#pragma once

#include <QString>

#include <chrono>
#include <string>

struct PictureOutcome;

// Progress of one run on standard error: on a terminal one line redrawn
// in place (bar, count, current file, time left); otherwise one line per
// picture. Failures are shown even when quiet. Not thread-safe: the caller
// reports under its own lock.
struct Progress {
    int total = 0;
    int finished = 0;
    bool quiet = false;
    bool bar = false;
    std::chrono::steady_clock::time_point start;
    QString current;   // file name of the picture started last
};

Progress startProgress(int total, bool quiet);
void reportStarted(Progress& progress, const std::string& sourcePath);
// renamedOutput: where the picture went when another one of the run had
// its output name first (shown even when quiet); empty otherwise.
void reportFinished(Progress& progress, const PictureOutcome& outcome, const std::string& renamedOutput);
// Takes the bar off the terminal.
void endProgress(const Progress& progress);
