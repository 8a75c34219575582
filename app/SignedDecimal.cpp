/*
 * Parses an edit's text as a whole decimal int with std::from_chars and turns any failure into 0.
 */
#include "app/SignedDecimal.h"

#include <charconv>
#include <string>

int readSignedDecimal(const QString& text)
{
    const std::string digits = text.toStdString();
    int value = 0;
    const char* end = digits.data() + digits.size();
    const char* begin = digits.data();
    if (begin != end && *begin == '+')
        ++begin;  // from_chars takes a minus sign only
    const auto [stop, error] = std::from_chars(begin, end, value);
    // Text after the number, an empty or sign-only text, and values outside the int range all give
    // 0, e.g. "+12" gives 12 and "12px" gives 0.
    if (error != std::errc() || stop != end || begin == end)
        return 0;
    return value;
}
