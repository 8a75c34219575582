#pragma once

#include "settings/IniText.h"
#include "settings/Options.h"

#include <QString>

#include <vector>

// The options beside "settings.dat", in the same folder.
inline const QString optionsFileName = QStringLiteral("options.ini");

// A key whose value an option cannot take, and what it takes.
struct InvalidOption {
    QString group;
    QString key;
    QString value;
    QString expected;
};

// Each option is one key of a group: [output] holds what the encoders are
// told, [mark] the watermark's lines, size and place, [style] its outline,
// shadow and box, [logo] the picture drawn with it. Reads the keys that ini holds over
// options; a value that is not valid for its key leaves that option as it
// was and is returned.
std::vector<InvalidOption> readOptionKeys(const IniText& ini, Options& options);

// Sets every option's key.
void writeOptionKeys(IniText& ini, const Options& options);

// The file's options over the defaults. A missing, unreadable or damaged
// file, or a key without a valid value, gives the default, silently.
Options loadOptions(const QString& path = optionsFileName);

// Rewrites the file with the options' keys, keeping every other line it
// holds; atomically, so a failed write leaves the previous file.
bool saveOptions(const Options& options, const QString& path = optionsFileName);
