#pragma once

#include "imaging/Failure.h"
#include "imaging/ProtectedFiles.h"
#include "settings/Options.h"
#include "settings/Settings.h"

#include <QColorSpace>
#include <QImage>
#include <QSize>

#include <string>

struct WatermarkFace;

// How one picture ended.
enum class PictureStatus {
    Done,        // converted and saved; for a preview, rendered
    LoadFailed,  // the source could not be read or decoded; nothing was written
    SaveFailed,  // the result could not be made or written; nothing was written
};

struct PictureOutcome {
    std::string sourcePath;
    Failure failure;   // none when done
    Failure leftOut;   // when done without the source's metadata: why

    bool failed() const { return failure.failed(); }
    PictureStatus status() const
    {
        if (!failed())
            return PictureStatus::Done;
        return isReadFailure(failure.kind) ? PictureStatus::LoadFailed : PictureStatus::SaveFailed;
    }
};

// One picture from its file to its saved output: reads only the resolution
// the output needs, computes the geometry, composes, and saves through a
// temporary file, so an output is either complete or absent. Touches no
// shared state: several pictures may be converted at once on different
// threads, and the same source, settings, face and options always give the
// same bytes.
// The output never replaces its own source, nor any of sources (the other
// pictures of its batch). pictureNumber is what the text's {counter} shows
// (0: nothing).
PictureOutcome convertPicture(const std::string& sourcePath, const std::string& outputPath,
                              const std::string& formatName, const Settings& settings,
                              const WatermarkFace& face, const Options& options,
                              const ProtectedFiles& sources = {}, int pictureNumber = 0);

// What converting the picture at sourcePath holds in memory at most, judged
// before anything is decoded from the file's size and what its header
// declares: the file, and the decoded picture and the output (when it is
// not composed in the decoded one) each twice, as decoders and encoders
// make a copy of their own on the way. A picture refused before it is
// decoded counts its file only; one whose header cannot be read, as much as
// any picture may take.
qint64 pictureFootprint(const std::string& sourcePath, const Settings& settings);

// What the two preview boxes show of one picture.
struct PreviewPictures {
    QImage source;     // null when the picture could not be decoded; may be decoded at a reduced scale
    QSize sourceSize;  // the picture's own size, which places the source in its box
    QImage result;     // null when the output could not be made; may be composed at a reduced scale
    QSize resultSize;  // the output's own size, which places the result in its box
    QColorSpace colourSpace = {};  // of both pictures when the source's profile declares one other than sRGB; else invalid
};

struct RenderedPicture {
    PictureOutcome outcome;
    PreviewPictures preview;
};

// The worker's step for one picture: the conversion above, without the save
// when preview is set, and the two preview pictures. The source comes at
// least as large as it is shown in a box of previewBox. What is saved does
// not depend on the preview.
RenderedPicture renderPicture(const std::string& sourcePath, const std::string& outputPath,
                              const std::string& formatName, bool preview, const Settings& settings,
                              const WatermarkFace& face, const Options& options, QSize previewBox,
                              const ProtectedFiles& sources = {}, int pictureNumber = 0);
