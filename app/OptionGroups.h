#pragma once

#include "settings/Options.h"

#include <functional>

class QGroupBox;
class QWidget;

// One group of the advanced dialog, built in the interface language from the
// shared options; mainWindow is the window whose choices it changes.
using OptionGroupBuilder = QGroupBox* (*)(QWidget& mainWindow);

// Stores the change in the shared options and asks for a preview.
void changeOptions(const std::function<void(Options&)>& edit);

// What the outputs keep of the source's EXIF, XMP and IPTC data.
QGroupBox* buildMetadataGroup(QWidget& mainWindow);

// JPEG quality and chroma sampling.
QGroupBox* buildJpegGroup(QWidget& mainWindow);
