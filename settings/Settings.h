#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Every user choice, stored byte for byte as "settings.dat": 3120 bytes,
// little-endian, no header. Text fields hold zero-terminated UTF-8.
struct Settings {
    std::uint8_t refreshPending;   // 1: the window copies the record into its controls at the next paint
    std::uint8_t reserved[3];      // kept as loaded
    std::int32_t destWidth;
    std::int32_t destHeight;
    std::int32_t redAdjust;        // percent, -50 ... 50
    std::int32_t greenAdjust;
    std::int32_t blueAdjust;
    std::int32_t brightnessAdjust;
    std::int32_t textAlpha;        // alpha byte of the text colour, 0 ... 255
    std::int32_t fontSize;         // points, 8 ... 72 (drawn at twice that)
    std::int32_t alignment;        // a Placement
    std::int32_t sameAsSource;     // 1: output keeps the source's size
    char outputType[1024];         // "Unchanged" text of the interface language, or jpg/gif/png/bmp/tiff
    char watermarkText[1024];
    char sourcePath[1024];
    std::uint32_t textColor;       // 0x00BBGGRR, red in the low byte
};

inline constexpr std::size_t settingsFileSize = 3120;
inline constexpr std::size_t settingsTextCapacity = 1024;

static_assert(std::endian::native == std::endian::little, "the settings file is the little-endian record image");
static_assert(std::is_trivially_copyable_v<Settings>);
static_assert(sizeof(Settings) == settingsFileSize);
static_assert(offsetof(Settings, refreshPending) == 0);
static_assert(offsetof(Settings, reserved) == 1);
static_assert(offsetof(Settings, destWidth) == 4);
static_assert(offsetof(Settings, destHeight) == 8);
static_assert(offsetof(Settings, redAdjust) == 12);
static_assert(offsetof(Settings, greenAdjust) == 16);
static_assert(offsetof(Settings, blueAdjust) == 20);
static_assert(offsetof(Settings, brightnessAdjust) == 24);
static_assert(offsetof(Settings, textAlpha) == 28);
static_assert(offsetof(Settings, fontSize) == 32);
static_assert(offsetof(Settings, alignment) == 36);
static_assert(offsetof(Settings, sameAsSource) == 40);
static_assert(offsetof(Settings, outputType) == 44);
static_assert(offsetof(Settings, watermarkText) == 1068);
static_assert(offsetof(Settings, sourcePath) == 2092);
static_assert(offsetof(Settings, textColor) == 3116);

// Resets every field but textColor and the reserved bytes. The texts follow
// the current interface language; the source becomes Demo.jpg in currentDirectory.
void applyDefaults(Settings& settings, std::string_view currentDirectory);

// Copies text into a zero-filled field. Returns false when it does not fit
// whole; the field then holds the longest prefix that ends on a UTF-8
// character boundary, so a cut never leaves half a character.
bool storeSettingsText(char (&field)[settingsTextCapacity], std::string_view text);

// The text of a zero-terminated field, never reading past the field.
std::string_view settingsText(const char (&field)[settingsTextCapacity]);
