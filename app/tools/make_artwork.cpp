// Draws the demonstration picture and the window icon that the program
// carries as resources. Run it once and commit what it writes:
//   make_artwork <folder>   writes <folder>/Demo.jpg and <folder>/lumo.png
// The drawing is deterministic, so a rerun reproduces the committed files.

#include <QColor>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

// The demo picture is 320 × 240; the sky gradient ends at the horizon, 150 pixels down.
constexpr int demoWidth = 320;
constexpr int demoHeight = 240;
constexpr int horizon = 150;

// A ridge line made of a few sine waves, so hills look irregular but smooth.
double ridge(double x, double base, double amplitude, double phase)
{
    // The weights 0.55, 0.30 and 0.15 add up to 1, so the ridge stays within base ± amplitude; the
    // three periods give broad hills with finer bumps on them.
    return base - amplitude * (0.55 * std::sin(x / 37.0 + phase)
                               + 0.30 * std::sin(x / 17.0 + 2.1 * phase)
                               + 0.15 * std::sin(x / 7.0 + 3.7 * phase));
}

QPainterPath hillPath(double base, double amplitude, double phase)
{
    QPainterPath path;
    // Starts at the bottom-left, follows the ridge every 2 pixels up to x = 320 and closes along
    // the bottom edge, so the filled shape is everything below the ridge.
    path.moveTo(0, demoHeight);
    for (int x = 0; x <= demoWidth; x += 2)
        path.lineTo(x, ridge(x, base, amplitude, phase));
    path.lineTo(demoWidth, demoHeight);
    path.closeSubpath();
    return path;
}

void paintSky(QPainter& painter)
{
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0.0, QColor(38, 84, 158));
    sky.setColorAt(0.55, QColor(118, 160, 210));
    sky.setColorAt(0.85, QColor(236, 200, 160));
    sky.setColorAt(1.0, QColor(250, 214, 150));
    // Fills the whole picture; below y 150 the gradient pads with its last colour, and the hills
    // and lake drawn later cover most of it.
    painter.fillRect(0, 0, demoWidth, demoHeight, sky);
}

void paintSun(QPainter& painter, QPointF centre)
{
    // A glow of radius 60 that fades to fully transparent at its rim, then a solid disc of radius
    // 13 on top as the sun itself.
    QRadialGradient glow(centre, 60);
    glow.setColorAt(0.0, QColor(255, 246, 210, 230));
    glow.setColorAt(0.25, QColor(255, 226, 160, 120));
    glow.setColorAt(1.0, QColor(255, 210, 140, 0));
    painter.setBrush(glow);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(centre, 60, 60);
    painter.setBrush(QColor(255, 250, 228));
    painter.drawEllipse(centre, 13, 13);
}

// One outline for all puffs, so overlapping puffs do not show darker seams.
void paintCloud(QPainter& painter, QPointF at, double scale)
{
    QPainterPath cloud;
    // Winding fill counts overlaps as inside, and simplified() merges the ellipses into one
    // outline before drawing.
    cloud.setFillRule(Qt::WindingFill);
    const QPointF puffs[] = {{0, 0}, {14, -6}, {28, -2}, {40, 2}, {-12, 3}, {20, 4}};
    for (const QPointF& puff : puffs)
        cloud.addEllipse(at + puff * scale, 14 * scale, 7 * scale);
    // The gradient runs from 12·scale above to 10·scale below the anchor, whiter and more opaque
    // at the top.
    QLinearGradient shade(0, at.y() - 12 * scale, 0, at.y() + 10 * scale);
    shade.setColorAt(0.0, QColor(255, 255, 255, 150));
    shade.setColorAt(1.0, QColor(225, 225, 240, 60));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(cloud.simplified());
}

void paintHill(QPainter& painter, double base, double amplitude, double phase, QColor top, QColor bottom)
{
    // The gradient starts at the highest point the ridge can reach, base − amplitude, and ends at
    // the picture's bottom.
    QLinearGradient shade(0, base - amplitude, 0, demoHeight);
    shade.setColorAt(0.0, top);
    shade.setColorAt(1.0, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawPath(hillPath(base, amplitude, phase));
}

void paintLake(QPainter& painter, QPointF sun)
{
    // The lake is the band from y 178 to 214, painted over the two back hills; the shore hill,
    // whose ridge lies between 212 and 240, is drawn after it.
    const QRectF lake(0, 178, demoWidth, 36);
    QLinearGradient water(0, lake.top(), 0, lake.bottom());
    water.setColorAt(0.0, QColor(150, 170, 200));
    water.setColorAt(1.0, QColor(70, 100, 140));
    painter.setPen(Qt::NoPen);
    painter.setBrush(water);
    painter.drawRect(lake);
    // The sun's glitter on the water.
    for (int row = 0; row < 8; ++row) {
        painter.setBrush(QColor(255, 236, 190, 150 - 14 * row));
        // The half-width shrinks by 1.3 a row, odd rows 3 wider: row 0 gives 12, row 1 13.7, row 2
        // 9.4; alpha falls by 14 a row, from 150 to 52 at row 7.
        const double half = 12 - 1.3 * row + (row % 2) * 3;
        painter.drawRect(QRectF(sun.x() - half, lake.top() + 2 + 3.5 * row, 2 * half, 1.0));
    }
}

// The shore hill's ridge, shared by paintGrass and paintTrees so grass and trees stand on it.
constexpr double shoreBase = 226;
constexpr double shoreAmplitude = 14;
constexpr double shorePhase = 2.9;

void paintTrees(QPainter& painter, std::mt19937& random)
{
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        // Trees stand 22 apart from x 8, shifted by 0 to 8; each foot is 3 below the ridge,
        // heights run 18 to 31, and a crown is half as wide as it is tall.
        const double x = 8 + i * 22 + int(random() % 9);
        const double foot = ridge(x, shoreBase, shoreAmplitude, shorePhase) + 3;
        const double height = 18 + int(random() % 14);
        painter.setBrush(QColor(30, 62 + int(random() % 20), 34));
        QPolygonF crown;
        crown << QPointF(x, foot - height) << QPointF(x - height / 4, foot) << QPointF(x + height / 4, foot);
        painter.drawPolygon(crown);
    }
}

// Short strokes of lighter and darker green make the meadow read as grass.
void paintGrass(QPainter& painter, std::mt19937& random)
{
    for (int i = 0; i < 900; ++i) {
        const double x = int(random() % demoWidth);
        const int top = int(ridge(x, shoreBase, shoreAmplitude, shorePhase)) + 3;
        // Skipping columns whose ridge + 3 reaches the bottom edge also keeps the modulus below
        // from being zero.
        if (top >= demoHeight)
            continue;
        const double y = top + int(random() % unsigned(demoHeight - top));
        // shade (0 to 59) lightens red and green by its full amount and blue by half, at alpha
        // 120.
        const int shade = int(random() % 60);
        painter.setPen(QPen(QColor(60 + shade, 110 + shade, 40 + shade / 2, 120), 1));
        painter.drawLine(QPointF(x, y), QPointF(x + 0.5, y - 3));
    }
}

// Film-like grain and a slight vignette make the flat drawing read as a photograph.
void addGrain(QImage& image, std::mt19937& random)
{
    // Each pixel is scaled by 1 − 0.18·d², d being the distance from the centre measured per axis
    // (1 at mid-edges, so 0.82; √2 at corners, so 0.64), then given one Gaussian noise value with
    // standard deviation 4.5, added to all three channels and clamped to 0–255.
    std::normal_distribution<double> grain(0.0, 4.5);
    const double cx = demoWidth / 2.0;
    const double cy = demoHeight / 2.0;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const double distance = std::hypot((x - cx) / cx, (y - cy) / cy);
            const double light = 1.0 - 0.18 * distance * distance;
            const double noise = grain(random);
            auto channel = [&](int value) { return std::clamp(int(value * light + noise), 0, 255); };
            line[x] = qRgb(channel(qRed(line[x])), channel(qGreen(line[x])), channel(qBlue(line[x])));
        }
    }
}

QImage drawDemoPicture()
{
    QImage image(demoWidth, demoHeight, QImage::Format_RGB32);
    // A fixed seed and one generator drawn in the same order by grass, trees and grain give
    // identical output on every run; reordering those calls changes the pictures.
    std::mt19937 random(20240611);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF sun(232, 104);
    paintSky(painter);
    paintSun(painter, sun);
    paintCloud(painter, {60, 40}, 1.2);
    paintCloud(painter, {170, 62}, 0.8);
    paintHill(painter, 142, 26, 0.3, QColor(120, 128, 170), QColor(150, 150, 180));
    paintHill(painter, 166, 20, 1.7, QColor(84, 122, 110), QColor(70, 104, 92));
    paintLake(painter, sun);
    paintHill(painter, shoreBase, shoreAmplitude, shorePhase, QColor(88, 140, 60), QColor(52, 96, 40));
    paintGrass(painter, random);
    paintTrees(painter, random);
    // The painter ends before addGrain writes the pixels directly through scanLine.
    painter.end();
    addGrain(image, random);
    return image;
}

QImage drawIcon()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    // Starts fully transparent, so the corners outside the rounded square stay clear.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(32, 96, 176));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    // A picture frame with a hill and a sun, stamped with a pale mark.
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRect(QRectF(6, 8, 20, 16));
    painter.setBrush(QColor(60, 150, 70));
    QPolygonF hill;
    hill << QPointF(6, 24) << QPointF(13, 15) << QPointF(19, 21) << QPointF(22, 18) << QPointF(26, 24);
    painter.drawPolygon(hill);
    painter.setBrush(QColor(250, 200, 40));
    painter.drawEllipse(QPointF(21, 12), 2.5, 2.5);
    painter.setPen(QPen(QColor(220, 40, 40), 2.2));
    painter.drawLine(QPointF(8, 27), QPointF(24, 27));
    painter.end();

    // Sixteen colours, as the classic icon format holds them.
    QList<QRgb> palette = {qRgba(0, 0, 0, 0), qRgb(32, 96, 176), qRgb(70, 120, 190), qRgb(140, 170, 210),
                           qRgb(250, 250, 250), qRgb(200, 210, 220), qRgb(60, 150, 70), qRgb(120, 180, 110),
                           qRgb(250, 200, 40), qRgb(240, 230, 160), qRgb(220, 40, 40), qRgb(230, 140, 130),
                           qRgb(20, 40, 80), qRgb(100, 100, 110), qRgb(170, 200, 170), qRgb(255, 255, 255)};
    // Threshold dithering maps each pixel to a single palette entry; entry 0 is transparent and
    // keeps the corners clear.
    return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
}

bool writeImage(const QImage& image, const QString& path, const char* format, int quality)
{
    QImageWriter writer(path, format);
    writer.setQuality(quality);
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);  // baseline JPEG
    // On failure the path and the writer's error go to stderr and false is returned.
    if (writer.write(image))
        return true;
    std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // A wrong argument count exits with 2 before anything is drawn.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromUtf8(argv[1]);
    const bool written = writeImage(drawDemoPicture(), folder + "/Demo.jpg", "jpeg", 90)
                         && writeImage(drawIcon(), folder + "/lumo.png", "png", -1);
    return written ? 0 : 1;
}
