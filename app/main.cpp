#include "app/DemoPicture.h"
#include "app/MainDialog.h"
#include "imaging/LibraryMessages.h"

#include <QApplication>

int main(int argc, char** argv)
{
    routeLibraryMessages();
    QApplication application(argc, argv);
    writeDemoPicture();
    MainDialog dialog;
    dialog.exec();
    return 0;
}
