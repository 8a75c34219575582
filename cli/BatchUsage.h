#pragma once

#include <QString>

// What --help prints, in the interface language.
QString batchUsage();
