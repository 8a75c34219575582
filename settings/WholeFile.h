#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The file's bytes; none when it cannot be read.
std::optional<QByteArray> readWholeFile(const QString& path);

// Writes through a temporary file in the same folder that is renamed over
// the old one, so a failed write never loses the previous file.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);
