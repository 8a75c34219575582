#pragma once

#include <QString>
#include <QStringList>

// The family among families that wanted names, ignoring case, spelled as
// installed; empty when there is none.
QString installedFamily(const QString& wanted, const QStringList& families);

// A few families that look like what was typed: those that contain it or
// are contained in it, then those (or their beginnings) a few typing
// mistakes away; best first.
QStringList closeFamilies(const QString& wanted, const QStringList& families);
