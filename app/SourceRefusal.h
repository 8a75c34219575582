#pragma once

#include <QString>

// Why path cannot become the source, for the status line; empty when it can.
// A folder can, and so can a path that does not exist (it lists no
// pictures); a file can when it holds a picture of a kind that is converted.
QString sourceRefusal(const QString& path);
