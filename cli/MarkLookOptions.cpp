/*
 * Maps each look and logo option name to a setter that parses the option's value and writes one
 * field of Options. findLookOption looks a name up in a fixed table; callers keep the found option
 * and its value as a LookEdit, and applyLookEdits later runs the setters in order, so a later edit
 * to the same field overwrites an earlier one. Each setter returns an empty string on success or a
 * worded message, and a refused value leaves both the field and the look's switch as they were.
 * Colour, opacity, width, offset, blur and padding options also switch their look on; the logo
 * options have no switch.
 */
#include "cli/MarkLookOptions.h"

#include "settings/ColorText.h"
#include "settings/UiText.h"


#include <cmath>

namespace {

// Each setter writes field, and turns the look on (when it has a switch),
// only for a valid value.
void turnOn(bool* look)
{
    // A null pointer is how the logo options say they have no switch to turn on.
    if (look != nullptr)
        *look = true;
}

QString decimal(const QString& name, const QString& value, double minimum, double maximum, double& field,
                bool* look = nullptr)
{
    bool ok = false;
    // isfinite keeps out infinities and NaN; a NaN would pass both range comparisons, since every
    // comparison with it is false.
    const double number = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < minimum || number > maximum)
        return uiText(textOutOfRange).arg(name, value, QString::number(minimum), QString::number(maximum));
    field = number;
    turnOn(look);
    return {};
}

QString opacity(const QString& name, const QString& value, int& field, bool* look = nullptr)
{
    bool ok = false;
    // Base 10 only, so "0x10" is refused rather than read as hex, and a fraction such as "50.5"
    // fails toInt and is refused.
    const int number = value.trimmed().toInt(&ok, 10);
    if (!ok || number < 0 || number > 100)
        return uiText(textOutOfRange).arg(name, value, QStringLiteral("0"), QStringLiteral("100"));
    field = number;
    turnOn(look);
    return {};
}

QString colour(const QString& name, const QString& value, std::uint32_t& field, bool* look)
{
    const std::optional<std::uint32_t> rgb = rgbFromHexText(value);
    if (!rgb)
        return uiText(textBadColorOf).arg(name, value);
    field = *rgb;
    turnOn(look);
    return {};
}

QString logoSide(const QString& name, const QString& value, LogoTextSide& field)
{
    const std::optional<LogoTextSide> side = logoTextSideNamed(value);
    // The message lists every accepted side name, joined by ", ".
    if (!side)
        return uiText(textUnknownValue).arg(name, value, logoTextSideNameList().join(QStringLiteral(", ")));
    field = *side;
    return {};
}

QString logoFile(const QString& name, const QString& value, QString& field)
{
    // Only emptiness is checked; whether the file exists or holds a picture is not looked at here.
    if (value.isEmpty())
        return uiText(textMissingValue).arg(name);
    field = value;
    return {};
}

using Name = const QString&;
using Value = const QString&;

// Entries whose takesValue is false are bare switches: their setters ignore the value and cannot
// refuse it. The names are distinct, so the order here only decides search order.
const LookOption lookOptions[] = {
    {"--outline", false, [](Options& o, Name, Value) { o.style.outline.on = true; return QString(); }},
    {"--outline-color", true, [](Options& o, Name n, Value v) { return colour(n, v, o.style.outline.color, &o.style.outline.on); }},
    {"--outline-width", true,
     [](Options& o, Name n, Value v) {
         return decimal(n, v, smallestOutlineWidth, largestOutlineWidth, o.style.outline.width, &o.style.outline.on);
     }},
    {"--shadow", false, [](Options& o, Name, Value) { o.style.shadow.on = true; return QString(); }},
    {"--shadow-color", true, [](Options& o, Name n, Value v) { return colour(n, v, o.style.shadow.color, &o.style.shadow.on); }},
    {"--shadow-opacity", true,
     [](Options& o, Name n, Value v) { return opacity(n, v, o.style.shadow.opacity, &o.style.shadow.on); }},
    {"--shadow-right", true,
     [](Options& o, Name n, Value v) {
         // The range is symmetric, from -largestShadowOffset to largestShadowOffset, so negative
         // offsets are accepted; the same holds for --shadow-down.
         return decimal(n, v, -largestShadowOffset, largestShadowOffset, o.style.shadow.offsetX, &o.style.shadow.on);
     }},
    {"--shadow-down", true,
     [](Options& o, Name n, Value v) {
         return decimal(n, v, -largestShadowOffset, largestShadowOffset, o.style.shadow.offsetY, &o.style.shadow.on);
     }},
    {"--shadow-blur", true,
     [](Options& o, Name n, Value v) { return decimal(n, v, 0, largestShadowBlur, o.style.shadow.blur, &o.style.shadow.on); }},
    {"--box", false, [](Options& o, Name, Value) { o.style.box.on = true; return QString(); }},
    {"--box-color", true, [](Options& o, Name n, Value v) { return colour(n, v, o.style.box.color, &o.style.box.on); }},
    {"--box-opacity", true, [](Options& o, Name n, Value v) { return opacity(n, v, o.style.box.opacity, &o.style.box.on); }},
    {"--box-padding", true,
     [](Options& o, Name n, Value v) { return decimal(n, v, 0, largestBoxPadding, o.style.box.padding, &o.style.box.on); }},
    {"--logo", true, [](Options& o, Name n, Value v) { return logoFile(n, v, o.logo.path); }},
    {"--logo-size", true,
     [](Options& o, Name n, Value v) { return decimal(n, v, smallestLogoSize, largestLogoSize, o.logo.size); }},
    {"--logo-opacity", true, [](Options& o, Name n, Value v) { return opacity(n, v, o.logo.opacity); }},
    {"--logo-text", true, [](Options& o, Name n, Value v) { return logoSide(n, v, o.logo.textSide); }},
};

} // namespace

// Exact, case-sensitive comparison with each Latin-1 name in turn; the pointer returned points
// into the static table and stays valid for the whole run, or is nullptr for an unknown name.
const LookOption* findLookOption(const QString& name)
{
    for (const LookOption& option : lookOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

// Every edit's option must be non-null, as it is dereferenced. Each setter is given the option's
// own name for its wording; a value it refuses leaves its field unchanged, so that edit has no
// effect.
void applyLookEdits(const std::vector<LookEdit>& edits, Options& options)
{
    for (const LookEdit& edit : edits)
        edit.option->apply(options, QLatin1String(edit.option->name), edit.value);
}
