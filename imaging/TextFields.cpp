/*
 * Splits watermark text into pieces (plain runs, known fields with an optional argument, and brace
 * runs that are no field) and uses that one split three ways: to list the fields used, to list the
 * unknown ones, and to fill in one picture's values. splitPieces scans for '{'; "{{" yields a
 * literal "{", and any other '{' runs to the next '}' or to the end of the text. The public
 * functions skip splitting when the text holds no '{'.
 */
#include "imaging/TextFields.h"

#include <array>
#include <optional>
#include <vector>

namespace {

struct FieldName {
    QStringView name;
    TextField field;
};

// Names match exactly, case included.
constexpr std::array<FieldName, 8> fieldNames{{
    {u"filename", TextField::FileName},
    {u"date", TextField::Date},
    {u"year", TextField::Year},
    {u"camera", TextField::Camera},
    {u"lens", TextField::Lens},
    {u"artist", TextField::Artist},
    {u"copyright", TextField::Copyright},
    {u"counter", TextField::Counter},
}};

constexpr int widestCounter = 9;

// One run of the text: as it is drawn, a field, or braces that are no field.
struct Piece {
    enum class Kind { Literal, Field, Unknown } kind;
    QStringView written;    // Literal: what is drawn; otherwise the field with its braces
    TextField field = TextField::FileName;
    QStringView argument;   // after the colon; empty when there is none
};

Piece literal(QStringView drawn)
{
    return {Piece::Kind::Literal, drawn, TextField::FileName, {}};
}

Piece unknown(QStringView written)
{
    return {Piece::Kind::Unknown, written, TextField::FileName, {}};
}

std::optional<TextField> fieldNamed(QStringView name)
{
    for (const FieldName& known : fieldNames) {
        if (known.name == name)
            return known.field;
    }
    return std::nullopt;
}

bool isCounterWidth(QStringView argument)
{
    // Exactly one digit from 1 to 9, so "0" and "10" are rejected.
    return argument.size() == 1 && argument[0] >= u'1' && argument[0].unicode() <= u'0' + widestCounter;
}

// Only the date and the counter take an argument, and neither an empty one.
bool acceptsArgument(TextField field, QStringView argument, bool hasColon)
{
    // Without a colon any known field is accepted.
    if (!hasColon)
        return true;
    if (field == TextField::Date)
        return !argument.isEmpty();
    if (field == TextField::Counter)
        return isCounterWidth(argument);
    return false;
}

Piece fieldPiece(QStringView written)
{
    // Only the first colon splits, so "{date:HH:mm}" gives name "date" and argument "HH:mm".
    const QStringView body = written.sliced(1, written.size() - 2);
    const qsizetype colon = body.indexOf(u':');
    const QStringView name = colon < 0 ? body : body.first(colon);
    const QStringView argument = colon < 0 ? QStringView() : body.sliced(colon + 1);
    const std::optional<TextField> field = fieldNamed(name);
    if (!field || !acceptsArgument(*field, argument, colon >= 0))
        return unknown(written);
    return {Piece::Kind::Field, written, *field, argument};
}

std::vector<Piece> splitPieces(QStringView text)
{
    std::vector<Piece> pieces;
    qsizetype literalStart = 0;
    qsizetype at = 0;
    const auto endLiteral = [&](qsizetype end) {
        if (end > literalStart)
            pieces.push_back(literal(text.sliced(literalStart, end - literalStart)));
    };
    while ((at = text.indexOf(u'{', at)) >= 0) {
        endLiteral(at);
        // "{{" becomes a literal "{". A lone '}' is never special and stays in the plain run.
        if (at + 1 < text.size() && text[at + 1] == u'{') {
            pieces.push_back(literal(text.sliced(at, 1)));
            at += 2;
        } else {
            // A '{' met before the '}' belongs to this run, so "{a{b}" is one unknown piece.
            const qsizetype close = text.indexOf(u'}', at);
            const qsizetype end = close < 0 ? text.size() : close + 1;
            const QStringView written = text.sliced(at, end - at);
            // A brace left open takes the rest of the text as one unknown piece.
            pieces.push_back(close < 0 ? unknown(written) : fieldPiece(written));
            at = end;
        }
        literalStart = at;
    }
    endLiteral(text.size());
    return pieces;
}

QString dateText(const QDateTime& date, QStringView format)
{
    if (!date.isValid())
        return {};
    // An empty format comes only from a bare {date}, since "{date:}" is rejected.
    return date.toString(format.isEmpty() ? QStringView(u"yyyy-MM-dd") : format);
}

QString counterText(int counter, QStringView width)
{
    if (counter <= 0)
        return {};
    // With no width there is no padding. "{counter:3}" turns 7 into "007", and rightJustified
    // leaves longer numbers such as 1234 whole.
    const int digits = width.isEmpty() ? 1 : width[0].unicode() - u'0';
    return QString::number(counter).rightJustified(digits, u'0');
}

QString fieldValue(const Piece& piece, const TextFieldValues& values)
{
    switch (piece.field) {
    case TextField::FileName:
        return values.fileName;
    case TextField::Date:
        return dateText(values.date, piece.argument);
    case TextField::Year:
        return dateText(values.date, u"yyyy");
    case TextField::Camera:
        return values.camera;
    case TextField::Lens:
        return values.lens;
    case TextField::Artist:
        return values.artist;
    case TextField::Copyright:
        return values.copyright;
    case TextField::Counter:
        return counterText(values.counter, piece.argument);
    }
    return {};
}

} // namespace

bool TextFieldSet::needsExif() const
{
    // FileName and Counter are left out, since their values do not come from EXIF.
    for (TextField field : {TextField::Date, TextField::Year, TextField::Camera, TextField::Lens, TextField::Artist,
                            TextField::Copyright}) {
        if (has(field))
            return true;
    }
    return false;
}

TextFieldSet fieldsUsed(QStringView text)
{
    TextFieldSet used;
    if (!mayHoldFields(text))
        return used;
    for (const Piece& piece : splitPieces(text)) {
        if (piece.kind == Piece::Kind::Field)
            used.add(piece.field);
    }
    return used;
}

QStringList unknownFields(QStringView text)
{
    QStringList unknown;
    if (!mayHoldFields(text))
        return unknown;
    for (const Piece& piece : splitPieces(text)) {
        const QString written = piece.written.toString();
        // Each unknown run is kept once, in order of first appearance.
        if (piece.kind == Piece::Kind::Unknown && !unknown.contains(written))
            unknown << written;
    }
    return unknown;
}

QString fillFields(QStringView text, const TextFieldValues& values)
{
    if (!mayHoldFields(text))
        return text.toString();
    QString filled;
    for (const Piece& piece : splitPieces(text))
        filled += piece.kind == Piece::Kind::Field ? fieldValue(piece, values) : piece.written;
    return filled;
}
