/*
 * Keeps one Line per text line with its raw bytes, so bytes() returns untouched lines byte for
 * byte and setValue rewrites or inserts only the lines it changes. A header line sets the group of
 * every line after it until the next header. Lookups scan from the end, so with a duplicate key
 * the last line wins.
 */
#include "settings/IniText.h"

#include <QByteArrayList>
#include <QStringDecoder>

#include <algorithm>

namespace {

struct Escape {
    QChar plain;
    QChar escaped;
};

// One table for both directions: the plain character and the letter written after a backslash.
const Escape escapes[] = {{u'\\', u'\\'}, {u'\n', u'n'}, {u'\r', u'r'}, {u'\t', u't'}};

QString escapeValue(const QString& value)
{
    QString escaped;
    for (const QChar character : value) {
        const auto found = std::find_if(std::begin(escapes), std::end(escapes),
                                        [character](const Escape& escape) { return escape.plain == character; });
        if (found != std::end(escapes))
            escaped += QStringLiteral("\\") + found->escaped;
        else
            escaped += character;
    }
    // unescapeValue trims and strips one pair of outer quotes, so values it would alter are
    // quoted: " a" is written with quotes, and "x" in quotes gains a second pair that reading
    // removes again.
    const bool quoted = escaped != escaped.trimmed() || escaped.startsWith(u'"');
    return quoted ? u'"' + escaped + u'"' : escaped;
}

QString unescapeValue(const QString& written)
{
    QString text = written.trimmed();
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    QString value;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar character = text[at];
        // A backslash at the very end is kept literally; an unknown escape such as \q yields just
        // q.
        if (character != u'\\' || at + 1 == text.size()) {
            value += character;
            continue;
        }
        const QChar next = text[++at];
        const auto found = std::find_if(std::begin(escapes), std::end(escapes),
                                        [next](const Escape& escape) { return escape.escaped == next; });
        value += found != std::end(escapes) ? found->plain : next;
    }
    return value;
}

std::optional<QString> utf8Line(const QByteArray& raw)
{
    // A line with a NUL byte or invalid UTF-8 yields nothing; parse then reads it as empty text,
    // so it stays only as raw bytes.
    if (raw.contains('\0'))
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(raw);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

bool isComment(const QString& text)
{
    return text.startsWith(u'#') || text.startsWith(u';');
}

std::optional<QString> groupHeader(const QString& text)
{
    if (text.size() >= 2 && text.startsWith(u'[') && text.endsWith(u']'))
        return text.mid(1, text.size() - 2).trimmed();
    return std::nullopt;
}

QByteArray entryLine(const QString& key, const QString& value)
{
    return (key + QStringLiteral(" = ") + escapeValue(value)).toUtf8();
}

} // namespace

IniText IniText::parse(const QByteArray& bytes)
{
    IniText ini;
    QString group;
    QList<QByteArray> rawLines = bytes.split('\n');
    // bytes() appends '\n' after every line, so dropping the empty piece after a final break gives
    // the same bytes back; a file without a final break gains one.
    if (!rawLines.isEmpty() && rawLines.back().isEmpty())
        rawLines.removeLast();   // the line break that ends the last line
    for (QByteArray& raw : rawLines) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        Line line{raw, group, false, {}, {}};
        const QString text = utf8Line(raw).value_or(QString()).trimmed();
        // Only a positive index makes an entry: a line starting with '=' gets no key.
        const qsizetype equals = text.indexOf(u'=');
        if (const std::optional<QString> header = groupHeader(text)) {
            group = *header;
            line.group = group;
            line.header = true;
        } else if (!isComment(text) && equals > 0) {
            line.key = text.left(equals).trimmed();
            line.value = unescapeValue(text.mid(equals + 1));
        }
        ini.lines_.push_back(std::move(line));
    }
    return ini;
}

std::optional<QString> IniText::value(const QString& group, const QString& key) const
{
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
        if (line->group == group && line->key == key)
            return line->value;
    }
    return std::nullopt;
}

void IniText::setValue(const QString& group, const QString& key, const QString& value)
{
    for (auto line = lines_.rbegin(); line != lines_.rend(); ++line) {
        if (line->group == group && line->key == key) {
            line->value = value;
            line->raw = entryLine(key, value);
            return;
        }
    }
    // After the group's last key, before the blank lines that part it from the next group.
    const auto lastOfGroup = std::find_if(lines_.rbegin(), lines_.rend(), [&group](const Line& line) {
        // Counting the header lets an empty group take its first entry right after "[group]".
        return line.group == group && (line.header || !line.key.isEmpty());
    });
    const Line entry{entryLine(key, value), group, false, key, value};
    if (lastOfGroup != lines_.rend()) {
        // A reverse iterator's base() points just past the found line, so the entry goes directly
        // after it.
        lines_.insert(lastOfGroup.base(), entry);
        return;
    }
    // Only a text that already has lines gets the blank separator.
    if (!lines_.empty())
        lines_.push_back({{}, group, false, {}, {}});   // a blank line between groups
    lines_.push_back({('[' + group + ']').toUtf8(), group, true, {}, {}});
    lines_.push_back(entry);
}

QByteArray IniText::bytes() const
{
    QByteArray text;
    for (const Line& line : lines_)
        text += line.raw + '\n';
    return text;
}
