#pragma once

#include "imaging/PictureDecoder.h"

#include <QtGlobal>

#include <string>

// What a picture file declares, read from as little of it as tells that.
struct DeclaredPicture {
    PictureInfo info;          // ok when the size is known; else why the picture is refused
    qint64 fileSize = 0;
    bool sizeUnknown = false;  // the part read ends before the size is told: the picture may still decode
};

// The size and format the picture at path declares, from its first
// megabyte or, for a TIFF that keeps its directory after its pixels, from
// that directory. Nothing is decoded.
DeclaredPicture readDeclaredPicture(const std::string& path);
