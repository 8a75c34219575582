#pragma once

#include "settings/Options.h"
#include "settings/Settings.h"

#include <QString>

// The watermark text may hold line breaks; the record's text never does.
// The record keeps the text's one-line form, each line break a space, which
// the main window's field shows and edits, and Options::textLines keeps the
// text itself. The lines hold only while the record's text is their
// one-line form: an edit of the main window's field (or a record from
// elsewhere) makes the record's text the watermark again, with nothing
// stale to clear.

// text with every line break ("\n", "\r\n" or "\r") as one space.
QString oneLineForm(const QString& text);

// The text that is drawn, before its fields are filled.
QString watermarkText(const Settings& settings, const Options& options);

// Stores text in the record, and its lines in options when it has more
// than one. False, and nothing stored, when the one-line form does not fit
// the record's text field.
bool storeWatermarkText(const QString& text, Settings& settings, Options& options);
