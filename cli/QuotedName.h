#pragma once

#include <QString>

#include <string_view>

// A file name or path as messages show it. A name of printable UTF-8 stays
// as it is; one with a control character (a newline, a tab, an escape) or
// bytes that are not UTF-8 is written as the shell's $'...', each such byte
// as an escape, so that every report line stays one line, nothing reaches
// the terminal as a command, and the name can be pasted back into a shell.
QString quotedName(std::string_view name);
