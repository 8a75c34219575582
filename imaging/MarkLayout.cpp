/*
 * Breaks watermark text into lines with QTextLayout, measured against a 1 x 1 ARGB image as the
 * drawing device, and gives each line's baseline origin in the mark's box. With AtSpaces, text
 * wider than the room is shrunk once in proportion and broken again; with Anywhere, lines may
 * break inside words instead. markFont and pixelSizeForLineHeight convert sizes against the same
 * device, so the fonts they make match the layout.
 */
#include "imaging/MarkLayout.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <algorithm>

namespace {

// Point sizes become pixels at the resolution pictures are drawn at.
const QImage& pictureDevice()
{
    // Sizes depend on this image's DPI, not on any screen the program may run on.
    static const QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    return device;
}

// With hinting off, line height grows in proportion to pixel size, so one measurement at this size
// gives the ratio.
constexpr qreal referencePixels = 100;

QTextOption::WrapMode wrapMode(MarkWrap wrap)
{
    return wrap == MarkWrap::AtSpaces ? QTextOption::WordWrap : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

struct BrokenLine {
    QString text;
    qreal width;
};

// paragraph broken into lines no wider than room where the wrap allows.
void breakParagraph(const QString& paragraph, const QFont& font, qreal room, MarkWrap wrap,
                    std::vector<BrokenLine>& lines)
{
    if (paragraph.isEmpty()) {
        // An empty paragraph, from consecutive or trailing newlines, still takes a blank line.
        lines.push_back({QString(), 0});
        return;
    }
    QTextLayout layout(paragraph, font);
    QTextOption option;
    option.setWrapMode(wrapMode(wrap));
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // naturalTextWidth may exceed room when a word cannot be broken.
        line.setLineWidth(room);
        lines.push_back({paragraph.mid(line.textStart(), line.textLength()), line.naturalTextWidth()});
    }
    layout.endLayout();
}

std::vector<BrokenLine> breakLines(const QString& text, const QFont& font, qreal room, MarkWrap wrap)
{
    std::vector<BrokenLine> lines;
    // Each '\n' starts a new paragraph; wrapping happens within each paragraph.
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        breakParagraph(paragraph, font, room, wrap, lines);
    return lines;
}

qreal widest(const std::vector<BrokenLine>& lines)
{
    qreal width = 0;
    for (const BrokenLine& line : lines)
        width = std::max(width, line.width);
    return width;
}

QFont resized(const QFont& font, qreal factor)
{
    QFont smaller = font;
    smaller.setPointSizeF(font.pointSizeF() * factor);
    return smaller;
}

} // namespace

QFont markFont(const QString& family, qreal pixelSize)
{
    QFont font(QFont(family), &pictureDevice());
    // Pixels become points at the device's DPI: at 96 dpi, 24 pixels is 18 points.
    font.setPointSizeF(pixelSize * 72.0 / pictureDevice().logicalDpiY());
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

qreal pixelSizeForLineHeight(const QString& family, qreal lineHeight)
{
    const QFont reference = markFont(family, referencePixels);
    const qreal referenceHeight = QFontMetricsF(reference, &pictureDevice()).height();
    // Example: if a 100-pixel font measures 120 pixels a line, a 60-pixel line needs a 50-pixel
    // font. Zero when the face reports no height.
    return referenceHeight > 0 ? referencePixels * lineHeight / referenceHeight : 0;
}

MarkLayout layoutMarkText(const QString& text, const QFont& font, qreal room, MarkWrap wrap, int horizontal)
{
    MarkLayout layout;
    layout.font = font;
    std::vector<BrokenLine> lines = breakLines(text, font, room, wrap);
    const qreal width = widest(lines);
    // Shrinking by room over the widest line brings that line to about room; breaking again with
    // the smaller font lets shorter lines rejoin. A room of zero or less never shrinks.
    if (wrap == MarkWrap::AtSpaces && width > room && room > 0) {
        layout.font = resized(font, room / width);
        lines = breakLines(text, layout.font, room, wrap);
    }

    const QFontMetricsF metrics(layout.font, &pictureDevice());
    layout.lineHeight = metrics.height();
    // The height counts every line, blank ones included.
    layout.size = QSizeF(widest(lines), layout.lineHeight * qreal(lines.size()));
    // 0, 1 and 2 become factors 0, 0.5 and 1 of each line's spare width; other values are clamped.
    const qreal alignment = std::clamp(horizontal, 0, 2) / 2.0;
    qreal top = 0;
    for (BrokenLine& line : lines) {
        const qreal left = (layout.size.width() - line.width) * alignment;
        // Origins are baselines, one ascent below each line's top.
        layout.lines.push_back({std::move(line.text), QPointF(left, top + metrics.ascent())});
        top += layout.lineHeight;
    }
    return layout;
}
