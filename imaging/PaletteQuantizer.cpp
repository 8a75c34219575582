#include "imaging/PaletteQuantizer.h"

#include <libimagequant.h>
#include <omp.h>

#include <memory>

namespace {

struct LiqDeleter {
    void operator()(liq_attr* attributes) const { liq_attr_destroy(attributes); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};
template <typename T> using LiqPointer = std::unique_ptr<T, LiqDeleter>;

// libimagequant splits its work by the number of OpenMP threads and adds up
// their errors in whatever order they finish; on one thread its result
// depends on the picture alone. Pictures are converted in parallel anyway.
void quantizeOnThisThreadAlone()
{
    omp_set_num_threads(1);
}

// The fastest setting: on photos it comes within 0.6 dB of the default's
// PSNR in a fifth to an eighth of the time. Without dithering the file is
// smaller and, by PSNR, closer to the source.
LiqPointer<liq_attr> quantizerSettings()
{
    LiqPointer<liq_attr> attributes(liq_attr_create());
    if (!attributes || liq_set_max_colors(attributes.get(), 256) != LIQ_OK || liq_set_speed(attributes.get(), 10) != LIQ_OK)
        return {};
    return attributes;
}

std::vector<void*> rowsOf(QImage& rgbx)
{
    std::vector<void*> rows(std::size_t(rgbx.height()));
    for (int y = 0; y < rgbx.height(); ++y)
        rows[std::size_t(y)] = rgbx.scanLine(y);
    return rows;
}

void copyPalette(const liq_palette& colours, std::array<QRgb, 256>& palette)
{
    for (unsigned int index = 0; index < colours.count && index < palette.size(); ++index)
        palette[index] = qRgb(colours.entries[index].r, colours.entries[index].g, colours.entries[index].b);
}

} // namespace

IndexedPicture quantizeTo256Colours(const QImage& picture)
{
    quantizeOnThisThreadAlone();
    QImage rgbx = picture.convertToFormat(QImage::Format_RGBX8888);
    std::vector<void*> rows = rowsOf(rgbx);
    const LiqPointer<liq_attr> attributes = quantizerSettings();
    if (!attributes)
        return {};
    const LiqPointer<liq_image> image(
        liq_image_create_rgba_rows(attributes.get(), rows.data(), rgbx.width(), rgbx.height(), 0));
    liq_result* quantized = nullptr;
    if (!image || liq_image_quantize(image.get(), attributes.get(), &quantized) != LIQ_OK)
        return {};
    const LiqPointer<liq_result> result(quantized);
    if (liq_set_dithering_level(result.get(), 0) != LIQ_OK)
        return {};

    IndexedPicture indexed;
    indexed.width = rgbx.width();
    indexed.height = rgbx.height();
    indexed.indexes.resize(std::size_t(indexed.width) * std::size_t(indexed.height));
    if (liq_write_remapped_image(result.get(), image.get(), indexed.indexes.data(), indexed.indexes.size()) != LIQ_OK)
        return {};
    copyPalette(*liq_get_palette(result.get()), indexed.palette);
    return indexed;
}
