/*
 * Keeps a watermark text that may span several lines, using two fields: the record holds its
 * one-line form, and Options::textLines holds the lines. watermarkText gives back the lines only
 * while their one-line form still equals the record's text. Otherwise it gives the record's text.
 * storeWatermarkText writes both fields together.
 */
#include "settings/WatermarkText.h"

namespace {

QString recordText(const Settings& settings)
{
    const std::string_view utf8 = settingsText(settings.watermarkText);
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString withNewlines(const QString& text)
{
    // "\r\n" is replaced before a lone '\r', so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    return QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

} // namespace

QString oneLineForm(const QString& text)
{
    return withNewlines(text).replace(u'\n', u' ');
}

QString watermarkText(const Settings& settings, const Options& options)
{
    const QString record = recordText(settings);
    // Any edit of the record's text makes this comparison fail, so stale lines are never drawn.
    if (!options.textLines.isEmpty() && oneLineForm(options.textLines) == record)
        return withNewlines(options.textLines);
    return record;
}

bool storeWatermarkText(const QString& text, Settings& settings, Options& options)
{
    const QByteArray oneLine = oneLineForm(text).toUtf8();
    // The limit is 1023 bytes, leaving room for the terminator. A longer text is rejected rather
    // than cut.
    if (oneLine.size() >= qsizetype(settingsTextCapacity))
        return false;
    storeSettingsText(settings.watermarkText, oneLine.toStdString());
    const QString lines = withNewlines(text);
    // Text of a single line clears textLines, so only the record's text is used.
    options.textLines = lines.contains(u'\n') ? lines : QString();
    return true;
}
