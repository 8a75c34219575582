#include "imaging/PictureProcess.h"

#include "imaging/Bitmap.h"
#include "imaging/LibraryMessages.h"
#include "imaging/PictureMetadata.h"

#include <QImageReader>

#include <csignal>

void preparePictureProcess()
{
    // Qt's own limit (128 MB by default) would refuse large photos; ours is
    // checked against the declared size before decoding, and Qt's is kept at
    // the same 1 GiB as a second guard for handlers that allocate more.
    QImageReader::setAllocationLimit(int(maxPictureBytes >> 20));
    // By default the process is ended when a write passes its file-size
    // limit, which would leave a temporary file behind; the write fails
    // instead, like one on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    // What the decoder libraries say goes into the picture's report.
    routeLibraryMessages();
    // Before the pictures of a batch are converted on several threads.
    prepareMetadataLibrary();
}
