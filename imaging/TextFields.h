#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

// Fields in the watermark text, filled per picture:
//   {filename}          the file name without its extension
//   {date}              the date taken, as yyyy-MM-dd
//   {date:FORMAT}       the date taken in a Qt date-time format, e.g. {date:dd.MM.yyyy HH:mm}
//   {year}              the year taken
//   {camera} {lens} {artist} {copyright}   from the picture's EXIF data
//   {counter}           the picture's number (see PictureNumbers)
//   {counter:WIDTH}     the same, zero-padded to WIDTH digits (1 ... 9)
//   {{                  a literal "{"
// Only "{" is special: a text without one is drawn exactly as written. A
// field without a value becomes empty; anything else between braces, or a
// brace left open, stays as written.

enum class TextField {
    FileName,
    Date,
    Year,
    Camera,
    Lens,
    Artist,
    Copyright,
    Counter,
};

// Which fields a text uses, so that only what is needed is looked up.
class TextFieldSet {
public:
    void add(TextField field) { bits_ |= bit(field); }
    bool has(TextField field) const { return (bits_ & bit(field)) != 0; }
    bool empty() const { return bits_ == 0; }
    // Any field read from the picture's EXIF data (the date may come from there).
    bool needsExif() const;

private:
    static unsigned bit(TextField field) { return 1u << unsigned(field); }
    unsigned bits_ = 0;
};

// What one picture's fields are filled with; empty and invalid values leave
// their fields empty.
struct TextFieldValues {
    QString fileName;
    QDateTime date;    // as the camera or the file system gives it, shown without any time-zone change
    QString camera;
    QString lens;
    QString artist;
    QString copyright;
    int counter = 0;   // 0: none
};

// A text holds fields (or "{{") only when it holds a "{".
inline bool mayHoldFields(QStringView text)
{
    return text.contains(u'{');
}

TextFieldSet fieldsUsed(QStringView text);

// The parts between braces that are no field, as written (braces included),
// each once, in order of appearance; a brace left open counts with the rest
// of the text.
QStringList unknownFields(QStringView text);

QString fillFields(QStringView text, const TextFieldValues& values);
