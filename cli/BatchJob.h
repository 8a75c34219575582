#pragma once

#include "cli/BatchOptions.h"
#include "job/OutputNaming.h"
#include "settings/Options.h"
#include "settings/Settings.h"
#include "settings/SharedSettings.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <vector>

// Everything one run of the batch command works with.
struct BatchJob {
    Settings settings{};
    Options options;
    OutputType outputType;  // the settings' type, "Unchanged" in either language keeping each picture's type
    FontState font;        // chooserOpened when --font named a face
    QByteArray source;
    bool overwrite = false;
    bool quiet = false;
    bool noWait = false;
    int jobs = 1;
    qint64 memoryBudget = 0;   // bytes the pictures converted at once may take together
    int limit = 0;             // most pictures taken from one folder; 0: every one
    bool recursive = false;
    std::string outputFolder;  // empty: a "converted" folder beside each folder's pictures
    std::optional<QString> listFile;   // as given to --from
    std::vector<std::string> listed;   // the pictures it lists, raw bytes
    bool skipExisting = false;
    bool dryRun = false;
    bool json = false;
};

// The window's defaults, or the --settings file over them, then the other
// options; the font checked against the installed families. Returns the
// message of the first problem, empty when the job can run.
QString prepareBatchJob(const BatchOptions& options, BatchJob& job);
