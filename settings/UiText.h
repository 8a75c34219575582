#pragma once

#include "settings/Names.h"

#include <QString>

#include <atomic>

// One bilingual text: its position in the table, Chinese and English, UTF-8.
struct UiTextEntry {
    TextId index;
    const char* chinese;
    const char* english;
};

// The table of every text the program shows; each entry stands at the
// position its TextId gives. New texts are only ever appended, so the
// numbers never change.
extern const UiTextEntry UiText[];
extern const int uiTextCount;

// 0: Chinese texts, 1: English texts. Written by the window only.
extern std::atomic<int> uiEnglish;

// The entry in the current language; the pointer stays valid for the process.
const char* lookupText(TextId index);
// The entry in the given language, for callers that chose it themselves.
const char* lookupTextIn(TextId index, bool english);
QString uiText(TextId index);
