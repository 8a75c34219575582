#pragma once

#include <QString>

// Why a picture could not be read.
enum class PictureFailure {
    None,
    CannotRead,    // missing, unreadable, or not a regular file
    NotAPicture,   // no known picture format
    Damaged,       // a picture format, but its data is broken or cut short
    TooLarge,      // declares more than the limits allow
    Unsupported,   // another picture format, or a variant of one that is not read
};

// A failure with its explanation for people; None and empty when all is well.
struct PictureProblem {
    PictureFailure failure = PictureFailure::None;
    QString reason;
    bool ok() const { return failure == PictureFailure::None; }
};
