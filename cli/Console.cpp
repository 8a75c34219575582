/*
 * Writes UTF-8 text to standard output or error and reads yes-or-no answers from standard input.
 */
#include "cli/Console.h"

#include "settings/UiText.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

void writeTo(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushing each write keeps stdout and stderr in order on one terminal and shows a question
    // before input is read.
    std::fflush(stream);
}

} // namespace

void writeOut(const QString& text)
{
    writeTo(stdout, text);
}

void writeErr(const QString& text)
{
    writeTo(stderr, text);
}

void writeUsageError(const QString& message)
{
    writeErr(QStringLiteral("lumo-batch: %1\n%2\n").arg(message, uiText(textTryHelp)));
}

bool standardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool askYesNo(const QString& question)
{
    writeErr(question + QStringLiteral(" [y/N] "));
    std::string answer;
    for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar())
        answer += char(c);
    const QString trimmed = QString::fromUtf8(answer).trimmed();
    // Only y, Y or 是 at the start means yes; an empty line or end of input means no.
    return trimmed.startsWith(u'y', Qt::CaseInsensitive) || trimmed.startsWith(u'是');
}
