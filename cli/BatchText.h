#pragma once

#include "settings/UiText.h"

#include <QString>

// Positions of the batch command's own entries in the text table, in one
// place so that the table can grow without hunting for numbers.
enum BatchText : int {
    textHelp = 46,
    textTryHelp = 47,
    textUnknownOption = 48,
    textMissingValue = 49,
    textMissingSource = 50,
    textExtraArgument = 51,
    textNotANumber = 52,
    textOutOfRange = 53,
    textUnknownValue = 54,
    textBadSize = 55,
    textBadColor = 56,
    textTooLong = 57,
    textUnknownFont = 58,
    textCloseFonts = 59,
    textCannotReadSettings = 60,
    textCannotFind = 61,
    textNoPictures = 62,
    textOverwriteRefused = 63,
    textNothingWritten = 64,
    textTimeLeft = 65,
    textSummary = 66,
    textRenamed = 67,
    textEmptySettings = 75,
    textNotASettingsRecord = 76,
    textUnterminated = 77,
    textDanglingLink = 78,
    textStopped = 79,
    textWaitingForFolder = 81,
    textFolderBusy = 82,
    textFolderNotSynced = 83,
};

// Existing entries the batch command shows as well.
enum SharedText : int {
    textOverwriteQuestion = 5,
    textCannotCreateFolder = 43,
};
