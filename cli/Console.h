#pragma once

#include <QString>

// The batch command's terminal: messages go out as UTF-8 lines, questions
// are answered on standard input.
void writeOut(const QString& text);
void writeErr(const QString& text);
// A usage mistake: the message and the hint towards --help.
void writeUsageError(const QString& message);

bool standardInputIsTerminal();
bool standardErrorIsTerminal();
// Asks on standard error and reads one line; true for an answer starting with y.
bool askYesNo(const QString& question);
