#pragma once

#include "imaging/Failure.h"

#include <QByteArrayView>

// The size a BMP declares, height positive also for rows stored top-down,
// read as Qt's reader reads the header. A header of a size that reader
// does not know is unsupported when BMP has such a variant, else the data
// is taken for something other than a picture.
struct BmpDeclaration {
    Failure problem;
    qint64 width = 0;
    qint64 height = 0;
};
BmpDeclaration bmpDeclaration(QByteArrayView bmp);

// What is wrong with a BMP before Qt's reader sees it. Qt's reader returns
// success for a file whose pixel rows or run-length data stop early, or
// whose colour table runs into its pixels, and leaves the pixels it never
// reached as they were; those files are damaged here. Compressions and
// depths the reader lacks are unsupported. Everything else is left to it.
Failure bmpStructureProblem(QByteArrayView bmp);
