#pragma once

#include "settings/Names.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

class QPainter;
class QWidget;

// Trackbar ranges, output types and placements; lists in the current language.
void initControls(QWidget& dialog);
// Copies the shared settings into the controls, then asks for a preview so the
// values shown are the values previewed.
void refreshControls(QWidget& dialog);

void showStatus(QWidget& dialog, const QString& text);
// What the status line cannot hold, one item a line, shown when the pointer
// rests on it; empty removes it.
void showStatusDetails(QWidget& dialog, const QString& details);
// The watermark face in use, in its display field; until the chooser was
// opened, the fallback face is named in the font state first.
void showFontFace(QWidget& dialog);

// The program's working folder, where Demo.jpg and settings.dat live.
std::string currentDirectoryText();
// Every setting but the text colour back to its default in the current language.
void applyDefaultSettings();

// The width and height edits hold a signed decimal number; anything else is 0.
int readSignedDecimal(const QString& text);

// Placement list: the code of an item's text (none for an unknown text), and
// the text entry shown for a code.
std::optional<Placement> placementCode(const QString& itemText);
TextId placementEntry(int alignment);

// The output-type item to select for a stored type: the first item that begins
// with it ignoring case, searching from the second item on and then the first;
// -1 when none does.
int outputTypeItem(const QStringList& items, const QString& outputType);

// The colour swatch beside the font name, in client pixels.
inline constexpr int swatchLeft = 280;
inline constexpr int swatchTop = 65;
inline constexpr int swatchWidth = 50;
inline constexpr int swatchHeight = 30;
void drawColourSwatch(QPainter& painter, std::uint32_t textColor);
