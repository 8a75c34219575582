#include "app/DemoPicture.h"
#include "app/MainDialog.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    writeDemoPicture();
    MainDialog dialog;
    dialog.exec();
    return 0;
}
