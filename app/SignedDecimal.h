#pragma once

#include <QString>

// The width and height edits hold a signed decimal number; anything else is 0.
int readSignedDecimal(const QString& text);
