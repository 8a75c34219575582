#pragma once

#include "imaging/PictureFailure.h"

#include <QByteArrayView>

// What is wrong with the first picture of a GIF, found by decoding it with
// giflib and throwing the pixels away: Qt's reader returns a cut or corrupt
// GIF as a success, with the pixels it never reached left blank.
PictureProblem gifStructureProblem(QByteArrayView gif);
