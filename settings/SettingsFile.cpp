/*
 * Loads and saves the settings record as its raw bytes. Loading copies the file straight over the
 * in-memory record, and saving hands those same bytes to writeFileAtomically.
 */
#include "settings/SettingsFile.h"

#include "settings/WholeFile.h"

#include <QFile>

bool loadSettings(Settings& settings, std::string_view currentDirectory, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        applyDefaults(settings, currentDirectory);
        return false;
    }
    // This relies on the static_asserts in Settings.h, which pin the record's size, layout and
    // byte order to the file.
    file.read(reinterpret_cast<char*>(&settings), sizeof(Settings));
    return true;
}

bool saveSettings(const Settings& settings, const QString& path)
{
    return writeFileAtomically(path, QByteArray(reinterpret_cast<const char*>(&settings), sizeof(Settings)));
}
