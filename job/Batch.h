#pragma once

// One batch, from the pictures of a selection to its tally: the steps the
// window's worker and lumo-batch both take. They differ only in how they
// report progress and ask questions, and in how many pictures they convert
// at once.

#include "imaging/PicturePipeline.h"
#include "imaging/WatermarkFace.h"
#include "job/BatchFolder.h"
#include "job/OutputNaming.h"
#include "job/SourceGuard.h"
#include "settings/Options.h"
#include "settings/Settings.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The pictures and where each goes, decided before anything is written.
struct BatchPlan {
    std::vector<std::string> pictures;
    std::vector<PlannedOutput> outputs;  // one per picture, no two alike
    // One per picture: its position, from 1, among the pictures planned,
    // which a text's {counter} shows. A folder's pictures are planned in
    // the folder's order, all of them even when a list chooses some, so a
    // picture's number does not depend on how a library is split over runs.
    std::vector<int> numbers;
    std::string folder;                  // the "converted" folder; empty when there are no pictures
};

// Names the outputs of the pictures as a whole, so that no two pictures of
// the batch are written to the same file, and numbers them in order.
BatchPlan planBatch(std::vector<std::string> pictures, const OutputType& type);

// A file or folder name as the driver's messages show it.
using NameShown = std::function<QString(std::string_view)>;

// What the batch asks of its driver while it takes its folder.
struct FolderQuestions {
    std::function<bool()> overwrite;  // the folder exists: may the batch write into it?
    FolderWait wait;                  // another batch writes into it
};

enum class FolderTaken {
    Ready,       // made or confirmed, and held
    CannotMake,  // something keeps it from being made; nothing was written
    Declined,    // it exists and the driver said No
    Busy,        // another batch held it until the driver gave up waiting
};

// A batch that may write: its folder held against other batches, the
// sources guarded against being replaced.
struct OpenedBatch {
    FolderTaken taken = FolderTaken::CannotMake;
    QString problem;  // when CannotMake: what to tell the user, in one wording for every driver
    std::optional<BatchFolder> folder;
    SourceGuard guard;
};

// Makes the plan's folder, or asks before writing into one that exists;
// then waits for the folder while another batch holds it and guards the
// sources. Names in the problem are shown as shown says.
OpenedBatch openBatch(const BatchPlan& plan, const FolderQuestions& questions, const NameShown& shown);

// Every choice a picture is converted with, copied as it starts.
struct PictureChoices {
    Settings settings;
    WatermarkFace face;
    Options options;
};

struct BatchPicture {
    PictureOutcome outcome;
    std::optional<PreviewPictures> preview;  // when asked for and the picture was rendered
};

// Picture index of an opened batch: refused when its output would replace a
// source, otherwise converted with the choices; with a previewBox, its
// preview pictures too (the source decoded for a box of that size). Touches
// no shared state: pictures of one batch may be converted at once on
// different threads.
BatchPicture convertBatchPicture(const BatchPlan& plan, const OpenedBatch& batch, std::size_t index,
                                 const PictureChoices& choices, std::optional<QSize> previewBox = std::nullopt);

// What became of the pictures of a batch.
struct BatchTally {
    int converted = 0;
    QStringList failures;  // "name: reason" of each picture that failed, in the order they ended
    QStringList withoutMetadata;  // "name: reason" of each picture saved without its source's metadata
    QStringList renamed;   // file names of outputs numbered because another picture had the name first
    QString unsynced;      // why the folder's entries could not be put on the disk; empty when they are

    int finished() const { return converted + int(failures.size()); }
};

void tallyPicture(BatchTally& tally, const BatchPlan& plan, std::size_t index, const PictureOutcome& outcome);

// Puts the folder's entries on the disk (or notes in the tally why not) and
// lets the folder go for other batches.
void closeBatch(OpenedBatch& batch, BatchTally& tally);
