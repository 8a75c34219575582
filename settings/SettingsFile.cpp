#include "settings/SettingsFile.h"

#include <QFile>
#include <QSaveFile>

bool loadSettings(Settings& settings, std::string_view currentDirectory, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        applyDefaults(settings, currentDirectory);
        return false;
    }
    file.read(reinterpret_cast<char*>(&settings), sizeof(Settings));
    return true;
}

bool saveSettings(const Settings& settings, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(reinterpret_cast<const char*>(&settings), sizeof(Settings)) != qint64(sizeof(Settings))) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
