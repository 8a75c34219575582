#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A readable text of "[group]" lines and "key = value" lines, as the options
// file and preset files are written. Lines it does not understand, comments
// and keys nobody asked for are written back as they were read, so a file
// written by a later version, or edited by hand, loses nothing. Values are
// one line; a backslash escapes a backslash, a line break or a tab, and a
// value with spaces at either end is written in double quotes.
class IniText {
public:
    static IniText parse(const QByteArray& bytes);

    // The value of the last line that sets key in group; none when no line does.
    std::optional<QString> value(const QString& group, const QString& key) const;
    // Replaces that line's value, or adds a line at the end of the group,
    // or the group at the end of the text.
    void setValue(const QString& group, const QString& key, const QString& value);

    QByteArray bytes() const;

private:
    struct Line {
        QByteArray raw;   // as read or as made
        QString group;    // the group it stands in
        bool header = false;
        QString key;      // empty for every line but a key's
        QString value;
    };
    std::vector<Line> lines_;
};
