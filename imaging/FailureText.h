#pragma once

#include "imaging/Failure.h"

#include <QString>

// The failure as people read it, in the interface language: its kind, then
// its detail, e.g. "damaged: the file ends inside its header". Empty for
// no failure.
QString failureText(const Failure& failure);
