/*
 * Renders raw file-name bytes for messages, walking them one UTF-8 character at a time.
 * needsQuoting decides whether the name can pass through unchanged; otherwise quotedName wraps it
 * in $'...' and escapes, character by character, backslash, single quote, control characters and
 * any byte that does not start a valid character.
 */
#include "cli/QuotedName.h"

#include <QByteArrayView>

namespace {

// The length of the UTF-8 character at the start of bytes; 0 when they do not start with one.
qsizetype characterLength(std::string_view bytes)
{
    const auto lead = static_cast<unsigned char>(bytes.front());
    // The length is guessed from the lead byte and then confirmed by isValidUtf8: a stray
    // continuation byte (0x80 to 0xBF) is guessed as 2 and rejected, as is a lead byte cut off at
    // the end.
    const qsizetype length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (qsizetype(bytes.size()) < length || !QByteArrayView(bytes.data(), length).isValidUtf8())
        return 0;
    return length;
}

// C0 controls, DEL, and the C1 controls that some terminals obey as well.
bool isControl(std::string_view character)
{
    const auto first = static_cast<unsigned char>(character.front());
    if (character.size() == 1)
        return first < 0x20 || first == 0x7F;
    // A multi-byte character is a C1 control only for U+0080 to U+009F, encoded as C2 80 to C2 9F.
    return first == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
}

bool needsQuoting(std::string_view name)
{
    while (!name.empty()) {
        const qsizetype length = characterLength(name);
        if (length == 0 || isControl(name.substr(0, std::size_t(length))))
            return true;
        name.remove_prefix(std::size_t(length));
    }
    return false;
}

QString octalEscape(unsigned char byte)
{
    return QStringLiteral("\\%1").arg(uint(byte), 3, 8, QChar(u'0'));
}

QString escaped(std::string_view character)
{
    if (character == "\n")
        return QStringLiteral("\\n");
    if (character == "\t")
        return QStringLiteral("\\t");
    if (character == "\r")
        return QStringLiteral("\\r");
    // Backslash and single quote are escaped because inside $'...' they would end the string or
    // change its meaning.
    if (character == "\\" || character == "'")
        return u'\\' + QString::fromLatin1(character.data(), 1);
    if (!isControl(character))
        return QString::fromUtf8(character.data(), qsizetype(character.size()));
    // Any other control becomes one octal escape per byte: ESC (0x1B) becomes \033, and U+0085
    // becomes \302\205.
    QString bytes;
    for (const char byte : character)
        bytes += octalEscape(static_cast<unsigned char>(byte));
    return bytes;
}

} // namespace

QString quotedName(std::string_view name)
{
    if (!needsQuoting(name))
        return QString::fromUtf8(name.data(), qsizetype(name.size()));
    QString quoted = QStringLiteral("$'");
    while (!name.empty()) {
        const qsizetype length = characterLength(name);
        // A byte that starts no valid character is escaped alone, and the walk resumes at the very
        // next byte, so one bad byte does not take its neighbours with it.
        if (length == 0) {
            quoted += octalEscape(static_cast<unsigned char>(name.front()));
            name.remove_prefix(1);
            continue;
        }
        quoted += escaped(name.substr(0, std::size_t(length)));
        name.remove_prefix(std::size_t(length));
    }
    return quoted + u'\'';
}
