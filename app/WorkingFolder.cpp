/*
 * Reports the process's current directory as a UTF-8 std::string.
 */
#include "app/WorkingFolder.h"

#include <QDir>

std::string currentDirectoryText()
{
    return QDir::currentPath().toStdString();
}
