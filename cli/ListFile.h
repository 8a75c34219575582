#pragma once

#include <QString>

#include <string>
#include <vector>

// The pictures --from names, as raw bytes: one a line, or with nulSeparated
// each ended by a NUL byte, so that any name a file system allows comes
// through. Empty entries are skipped. "-" reads standard input.
struct ListedPaths {
    std::vector<std::string> paths;
    QString error;   // why the list could not be read; empty when it was
};

ListedPaths readListFile(const QString& file, bool nulSeparated);
