#include "app/DemoPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

void writeDemoPicture()
{
    if (QFileInfo(demoPictureName).exists())
        return;
    QFile resource(QStringLiteral(":/lumo/Demo.jpg"));
    if (!resource.open(QIODevice::ReadOnly))
        return;
    // Written whole or not at all, so a failed write never leaves a broken picture.
    QSaveFile demo(demoPictureName);
    if (!demo.open(QIODevice::WriteOnly))
        return;
    demo.write(resource.readAll());
    demo.commit();
}
