#pragma once

#include "settings/Options.h"

#include <QString>

#include <vector>

// lumo-batch's options for the mark's look and its logo. Each sets one
// choice of the options; choosing a look's colour or size turns that look on.
struct LookOption {
    const char* name;
    bool takesValue;
    // Empty, or why value will not do, worded under name.
    QString (*apply)(Options& options, const QString& name, const QString& value);
};

const LookOption* findLookOption(const QString& name);

struct LookEdit {
    const LookOption* option;
    QString value;
};

// The edits in command-line order, so that the last one wins.
void applyLookEdits(const std::vector<LookEdit>& edits, Options& options);
