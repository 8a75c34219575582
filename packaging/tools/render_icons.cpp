// Renders the scalable icon into the PNG sizes the desktop's icon theme
// expects. Run it once after changing the drawing and commit what it writes:
//   lumo-render-icons <icon.svg> <folder>   writes <folder>/<size>.png
// It reads the SVG through Qt's image plugin, so the program itself needs no
// SVG library.

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <cstdio>

namespace {

constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool renderIcon(const QString& svg, const QString& folder, int size)
{
    QImageReader reader(svg, "svg");
    reader.setScaledSize(QSize(size, size));
    const QImage image = reader.read();
    const QString path = folder + QStringLiteral("/%1.png").arg(size);
    if (!image.isNull() && image.save(path, "png"))
        return true;
    std::fprintf(stderr, "cannot render %s at %d: %s\n", qPrintable(svg), size, qPrintable(reader.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <icon.svg> <output folder>\n", argv[0]);
        return 2;
    }
    for (const int size : iconSizes) {
        if (!renderIcon(QString::fromUtf8(argv[1]), QString::fromUtf8(argv[2]), size))
            return 1;
    }
    return 0;
}
