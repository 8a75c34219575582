/*
 * Prepares picture processing before Qt starts, writes the demo picture, then runs the main dialog
 * modally until it closes.
 */
#include "app/DemoPicture.h"
#include "app/MainDialog.h"
#include "imaging/PictureProcess.h"

#include <QApplication>

int main(int argc, char** argv)
{
    preparePictureProcess();
    QApplication application(argc, argv);
    writeDemoPicture();
    MainDialog dialog;
    dialog.exec();
    // Returns 0 whatever the dialog's result.
    return 0;
}
