/*
 * Keeps the record's fixed 1024-byte text fields and its defaults. storeSettingsText writes a
 * field and settingsText reads it back without reading past the field. applyDefaults fills the
 * record, with its texts written through storeSettingsText.
 */
#include "settings/Settings.h"

#include "settings/Names.h"
#include "settings/UiText.h"

#include <algorithm>
#include <cstring>

namespace {

bool isUtf8Continuation(char byte)
{
    // A UTF-8 continuation byte has the form 10xxxxxx, that is 0x80 to 0xBF. Lead bytes and ASCII
    // bytes fail the test.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

bool storeSettingsText(char (&field)[settingsTextCapacity], std::string_view text)
{
    // The cap is 1023 bytes, so at least one zero byte always ends the field.
    std::size_t length = std::min(text.size(), settingsTextCapacity - 1);
    const bool fits = length == text.size();
    if (!fits) {
        // text[length] is the first byte cut off. While it is a continuation byte, the cut splits
        // a character, so the cut moves back. For example, a 3-byte character starting at byte
        // 1022 gives length 1022.
        while (length > 0 && isUtf8Continuation(text[length]))
            --length;
    }
    // Zeroing the whole field first means an earlier, longer text leaves no bytes behind the
    // terminator in the saved record.
    std::memset(field, 0, settingsTextCapacity);
    std::memcpy(field, text.data(), length);
    return fits;
}

std::string_view settingsText(const char (&field)[settingsTextCapacity])
{
    // A field loaded from a file may hold no zero byte. Its text is then all 1024 bytes.
    const void* end = std::memchr(field, '\0', settingsTextCapacity);
    const std::size_t length = end ? static_cast<const char*>(end) - field : settingsTextCapacity;
    return {field, length};
}

void applyDefaults(Settings& settings, std::string_view currentDirectory)
{
    settings.refreshPending = 1;
    settings.destWidth = 160;
    settings.destHeight = 120;
    settings.redAdjust = 0;
    settings.greenAdjust = 0;
    settings.blueAdjust = 0;
    settings.brightnessAdjust = 0;
    settings.textAlpha = 100;
    settings.fontSize = 20;
    settings.sameAsSource = 1;
    settings.alignment = placementBottomRight;
    // These texts come in the interface language current at the call.
    storeSettingsText(settings.outputType, lookupText(textUnchanged));
    storeSettingsText(settings.watermarkText, lookupText(textProgramName));
    std::string demo(currentDirectory);
    // An empty directory gives "/Demo.jpg", and "/home/a" gives "/home/a/Demo.jpg".
    if (demo.empty() || demo.back() != '/')
        demo += '/';
    demo += "Demo.jpg";
    storeSettingsText(settings.sourcePath, demo);
}
