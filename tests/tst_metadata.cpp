// What an output keeps of its source beyond the pixels, read back with
// ExifTool: the colour profile byte for byte, EXIF, XMP and IPTC as the
// metadata choice says, updated to the new picture.
#include "MetadataFixture.h"
#include "imaging/FailureText.h"
#include "imaging/PicturePipeline.h"
#include "imaging/PicturePreview.h"
#include "imaging/PreviewSource.h"
#include "imaging/PictureProcess.h"
#include "imaging/WatermarkFace.h"
#include "settings/SharedSettings.h"
#include "settings/UiText.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <thread>
#include <vector>

Q_DECLARE_METATYPE(MetadataChoice)
Q_DECLARE_METATYPE(camera::Damage)

namespace {

// The photo is stored 320 x 240 and turned a quarter by its Orientation.
const QSize uprightSize(240, 320);

// Returns fresh settings on each call. uiEnglish is a global set before applyDefaults runs, so
// every conversion in the test sees the same value.
Settings defaultSettings()
{
    Settings settings{};
    uiEnglish = 1;
    applyDefaults(settings, "/");
    settings.sameAsSource = 1;
    return settings;
}

// waitForFinished(-1) waits without a time limit, and stdout is read only after exiftool has
// exited. If the program fails to start, the result is empty.
QByteArray exifTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("exiftool"), arguments);
    process.waitForFinished(-1);
    return process.readAllStandardOutput();
}

// Every tag ExifTool finds, as numbers where it can, named "group:tag".
QJsonObject tagsOf(const QString& path)
{
    // The -j option gives a JSON array with one object per file, and -n keeps values numeric. The
    // -a option allows duplicate tags, and -G1 prefixes the family-1 group, as in "IFD0:Make". The
    // single file's object is the first element.
    return QJsonDocument::fromJson(exifTool({"-j", "-n", "-a", "-G1", path})).array().first().toObject();
}

QByteArray iccProfileOf(const QString& path)
{
    // The -b option writes the raw profile bytes with nothing around them, so two files compare
    // byte for byte. The result is empty if there is no profile.
    return exifTool({"-b", "-ICC_Profile", path});
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Takes the text before the first colon of each key and removes duplicates; for example,
// ExifIFD:ExifImageWidth and ExifIFD:DateTimeOriginal both give "ExifIFD".
QStringList groupsOf(const QJsonObject& tags)
{
    QStringList groups;
    for (const QString& key : tags.keys())
        groups << key.section(u':', 0, 0);
    groups.removeDuplicates();
    return groups;
}

// What the photographer and the camera said, carried unless the choice is none.
const QStringList describingTags{"IFD0:Make",         "IFD0:Model",          "IFD0:Artist",
                                 "IFD0:Copyright",    "ExifIFD:DateTimeOriginal", "XMP-dc:Rights",
                                 "XMP-dc:Creator",    "IPTC:Caption-Abstract",    "IPTC:Keywords"};
// Where it was taken, carried only when the choice is keep.
const QStringList locationTags{"GPS:GPSLatitude", "GPS:GPSLongitude", "GPS:GPSAltitude", "XMP-exif:GPSLatitude",
                               "XMP-exif:GPSLongitude"};

// Only "jpeg" is renamed, to "jpg"; "png", "tiff", "gif" and "bmp" serve as their own extensions.
QString extensionOf(const QString& format)
{
    return format == "jpeg" ? QStringLiteral("jpg") : format;
}

} // namespace

// All tests share one temporary directory and reuse file names such as kept.jpg across rows, so
// each row overwrites the previous row's files.
class MetadataTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    // Resolved once in initTestCase and passed to every conversion, so watermark rendering is the
    // same in every case.
    WatermarkFace face;

    QString pathOf(const QString& name) const { return dir.filePath(name); }

    // Only the metadata choice differs from the default Options, and each call gets freshly built
    // settings.
    PictureOutcome convert(const QString& source, const QString& output, const QString& format,
                           MetadataChoice choice) const
    {
        Options options;
        options.metadata = choice;
        return convertPicture(source.toStdString(), output.toStdString(), format.toStdString(), defaultSettings(),
                              face, options);
    }

private slots:
    // preparePictureProcess runs before any conversion. The check for exiftool comes first because
    // every tag and profile comparison reads its output.
    void initTestCase()
    {
        preparePictureProcess();
        QVERIFY2(!QStandardPaths::findExecutable("exiftool").isEmpty(), "exiftool (libimage-exiftool-perl) is missing");
        QVERIFY(dir.isValid());
        QVERIFY(!camera::photo().isEmpty());
        face = resolveWatermarkFace(FontState{});
    }

    void keepsWhatTheChoiceSays_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<MetadataChoice>("choice");
        QTest::addColumn<QString>("resolutionTag");
        QTest::addColumn<double>("keptResolution");   // 300 dpi as the format says it
        QTest::addColumn<double>("ownResolution");    // 96 dpi
        // PNG's pHYs chunk stores pixels per metre, so 300 dpi is 300 / 0.0254 ≈ 11811 and 96 dpi
        // ≈ 3780. JFIF and TIFF store dpi directly as 300 and 96.
        const struct {
            const char* format;
            const char* resolutionTag;
            double kept;
            double own;
        } formats[] = {
            {"jpeg", "JFIF:XResolution", 300, 96},
            {"png", "PNG-pHYs:PixelsPerUnitX", 11811, 3780},
            {"tiff", "IFD0:XResolution", 300, 96},
        };
        const struct {
            const char* name;
            MetadataChoice choice;
        } choices[] = {{"keep", MetadataChoice::Keep}, {"no-location", MetadataChoice::NoLocation},
                       {"none", MetadataChoice::None}};
        // The three formats times the three choices give nine rows, named for example "png
        // no-location".
        for (const auto& format : formats) {
            for (const auto& choice : choices)
                QTest::addRow("%s %s", format.format, choice.name)
                    << format.format << choice.choice << format.resolutionTag << format.kept << format.own;
        }
    }

    void keepsWhatTheChoiceSays()
    {
        QFETCH(QString, format);
        QFETCH(MetadataChoice, choice);
        QFETCH(QString, resolutionTag);
        QFETCH(double, keptResolution);
        QFETCH(double, ownResolution);
        const QString output = pathOf("kept." + extensionOf(format));
        const PictureOutcome outcome = convert(camera::photoPath(), output, format, choice);
        // Comparing the failure text to an empty string shows the message itself when a conversion
        // reports a problem.
        QCOMPARE(failureText(outcome.failure), QString());
        QCOMPARE(failureText(outcome.leftOut), QString());

        const QJsonObject source = tagsOf(camera::photoPath());
        const QJsonObject tags = tagsOf(output);
        const QByteArray profile = iccProfileOf(camera::photoPath());
        // The 500-byte floor ensures the photo really carries a profile, so the equality below
        // cannot pass on two empty outputs.
        QVERIFY(profile.size() > 500);
        // The profile is expected in every row, including None; the choice governs only EXIF, XMP
        // and IPTC.
        QCOMPARE(iccProfileOf(output), profile);
        const bool described = choice != MetadataChoice::None;
        for (const QString& tag : describingTags)
            QVERIFY2(tags.value(tag) == (described ? source.value(tag) : QJsonValue(QJsonValue::Undefined)), qPrintable(tag));
        for (const QString& tag : locationTags) {
            // Location survives only with Keep; NoLocation and None both require every GPS tag to
            // be absent.
            const bool located = choice == MetadataChoice::Keep;
            QVERIFY2(tags.value(tag) == (located ? source.value(tag) : QJsonValue(QJsonValue::Undefined)), qPrintable(tag));
        }
        // Updated to the picture as it now is: upright, its own size, no thumbnail of the unmarked picture.
        QVERIFY(!groupsOf(tags).contains("IFD1"));
        if (described) {
            // The pixels are turned upright, so Orientation becomes 1 and the EXIF size becomes
            // 240 x 320, whereas the source stores 320 x 240.
            QCOMPARE(tags.value("IFD0:Orientation").toInt(), 1);
            QCOMPARE(tags.value("ExifIFD:ExifImageWidth").toInt(), uprightSize.width());
            QCOMPARE(tags.value("ExifIFD:ExifImageHeight").toInt(), uprightSize.height());
        } else {
            // With None, whole groups are gone, not just the tags listed above.
            QVERIFY(!groupsOf(tags).contains("ExifIFD"));
            QVERIFY(!groupsOf(tags).contains("IPTC"));
            QVERIFY(!groupsOf(tags).contains("XMP-dc"));
        }
        // Kept metadata brings the source's 300 dpi; without it, the output carries its own 96
        // dpi, which is 3780 per metre in PNG.
        QCOMPARE(tags.value(resolutionTag).toDouble(), described ? keptResolution : ownResolution);

        // The metadata changes nothing of the pixels.
        const QString bare = pathOf("bare." + extensionOf(format));
        // The same photo converted with None gives reference pixels for comparison.
        QVERIFY(!convert(camera::photoPath(), bare, format, MetadataChoice::None).failed());
        const QImage picture(output);
        QCOMPARE(picture.size(), uprightSize);
        QCOMPARE(picture.colorSpace().iccProfile(), profile);   // as a decoder of the format reads it
        // Both images are converted to ARGB32 so that only the pixels are compared, not which
        // QImage format each decoder chose.
        QCOMPARE(picture.convertToFormat(QImage::Format_ARGB32), QImage(bare).convertToFormat(QImage::Format_ARGB32));
    }

    // The two source formats times the three outputs give six rows.
    void carriedOnFromEachSourceFormat_data()
    {
        QTest::addColumn<QString>("sourceFormat");
        QTest::addColumn<QString>("format");
        for (const char* source : {"png", "tiff"}) {
            for (const char* format : {"jpeg", "png", "tiff"})
                QTest::addRow("%s to %s", source, format) << source << format;
        }
    }

    // A png or tiff that carries the photo's metadata passes it on; what
    // described how a tiff stored its own pixels does not go with it.
    void carriedOnFromEachSourceFormat()
    {
        QFETCH(QString, sourceFormat);
        QFETCH(QString, format);
        const QString source = pathOf("source." + sourceFormat);
        // Builds an intermediate source that carries the photo's metadata, converted from the
        // camera photo with Keep.
        QVERIFY(!convert(camera::photoPath(), source, sourceFormat, MetadataChoice::Keep).failed());
        const QString output = pathOf("passed-on." + extensionOf(format));
        const PictureOutcome outcome = convert(source, output, format, MetadataChoice::Keep);
        QCOMPARE(failureText(outcome.failure), QString());
        QCOMPARE(failureText(outcome.leftOut), QString());

        const QJsonObject original = tagsOf(camera::photoPath());
        const QJsonObject tags = tagsOf(output);
        // The output is compared with the original photo rather than the intermediate, so both
        // conversions must keep every tag unchanged.
        for (const QString& tag : describingTags + locationTags)
            QVERIFY2(tags.value(tag) == original.value(tag), qPrintable(tag));
        QCOMPARE(iccProfileOf(output), iccProfileOf(camera::photoPath()));
        QCOMPARE(tags.value("ExifIFD:ExifImageWidth").toInt(), uprightSize.width());
        // A tiff output describes its own strips, so these tags are expected there; in jpeg or png
        // output they could only have come from the tiff source.
        if (format != "tiff") {
            for (const char* tag : {"IFD0:StripOffsets", "IFD0:BitsPerSample", "IFD0:Compression", "IFD0:ImageWidth"})
                QVERIFY2(!tags.contains(tag), tag);
        }
        QCOMPARE(QImage(output).size(), uprightSize);
    }

    void unchangedWithoutAnythingToCarry_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        for (const char* format : {"jpeg", "png", "tiff"})
            QTest::addRow("plain picture to %s", format) << "plain" << format;
        // These formats hold none of it.
        for (const char* format : {"gif", "bmp"})
            QTest::addRow("camera photo to %s", format) << "camera" << format;
    }

    // The output of a source with no profile and no metadata, or of a
    // format that holds neither, is the same whatever the choice.
    void unchangedWithoutAnythingToCarry()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QString sourcePath = camera::photoPath();
        // A uniform 64 x 48 picture saved by QImage serves as the source the test treats as having
        // no profile and no metadata.
        if (source == "plain") {
            QImage plain(64, 48, QImage::Format_RGB32);
            plain.fill(qRgb(40, 120, 200));
            sourcePath = pathOf("plain.jpg");
            QVERIFY(plain.save(sourcePath));
        }
        const QString kept = pathOf("kept." + extensionOf(format));
        const QString bare = pathOf("bare." + extensionOf(format));
        QVERIFY(!convert(sourcePath, kept, format, MetadataChoice::Keep).failed());
        QVERIFY(!convert(sourcePath, bare, format, MetadataChoice::None).failed());
        // Bytes are compared rather than pixels, so even a written but empty metadata block would
        // make the test fail.
        QVERIFY(fileBytes(kept) == fileBytes(bare));
    }

    void damagedMetadataNeverLosesThePicture_data()
    {
        QTest::addColumn<camera::Damage>("damage");
        QTest::addColumn<QString>("format");
        QTest::addColumn<MetadataChoice>("choice");
        QTest::addColumn<QSize>("size");   // as stored when the orientation cannot be read either
        // The stored size, 320 x 240, is expected when the damage also hides the Orientation tag;
        // the other rows still come out upright at 240 x 320.
        const QSize storedSize = uprightSize.transposed();
        QTest::newRow("EXIF byte order, jpeg") << camera::Damage::ExifByteOrder << "jpeg" << MetadataChoice::Keep
                                               << storedSize;
        QTest::newRow("EXIF directory, png") << camera::Damage::ExifDirectory << "png" << MetadataChoice::Keep
                                             << uprightSize;
        QTest::newRow("EXIF directory, tiff") << camera::Damage::ExifDirectory << "tiff"
                                              << MetadataChoice::NoLocation << uprightSize;
        QTest::newRow("XMP packet, jpeg") << camera::Damage::XmpPacket << "jpeg" << MetadataChoice::Keep
                                          << uprightSize;
        // Nothing was to be kept, so nothing is missing.
        QTest::newRow("EXIF byte order, none") << camera::Damage::ExifByteOrder << "jpeg" << MetadataChoice::None
                                               << storedSize;
    }

    void damagedMetadataNeverLosesThePicture()
    {
        QFETCH(camera::Damage, damage);
        QFETCH(QString, format);
        QFETCH(MetadataChoice, choice);
        QFETCH(QSize, size);
        const QString source = pathOf("damaged.jpg");
        QVERIFY(writeBytes(source, camera::damagedPhoto(damage)));
        const QString output = pathOf("from-damaged." + extensionOf(format));
        // The earlier output is removed first, so a file left from another row cannot satisfy the
        // size check.
        QFile::remove(output);

        const PictureOutcome outcome = convert(source, output, format, choice);
        QCOMPARE(failureText(outcome.failure), QString());
        QCOMPARE(QImage(output).size(), size);
        const QJsonObject tags = tagsOf(output);
        // In every row, Artist from EXIF and Rights from XMP are both absent. Even when only the
        // XMP packet is damaged, no metadata is carried at all.
        QVERIFY(!tags.contains("IFD0:Artist"));
        QVERIFY(!tags.contains("XMP-dc:Rights"));
        // With None nothing was asked for, so no metadata was left out. Any other choice reports
        // MetadataLeftOut with an English message prefix.
        if (choice == MetadataChoice::None) {
            QCOMPARE(outcome.leftOut.kind, FailureKind::None);
        } else {
            QCOMPARE(outcome.leftOut.kind, FailureKind::MetadataLeftOut);
            QVERIFY2(failureText(outcome.leftOut).startsWith("saved without its metadata: "),
                     qPrintable(failureText(outcome.leftOut)));
        }
    }

    void sameBytesFromThreadsAtOnce_data()
    {
        QTest::addColumn<QString>("format");
        for (const char* format : {"jpeg", "png", "tiff"})
            QTest::newRow(format) << format;
    }

    // The metadata library is shared by pictures converted at once.
    void sameBytesFromThreadsAtOnce()
    {
        QFETCH(QString, format);
        constexpr int threads = 4;
        std::vector<PictureOutcome> outcomes(threads);
        {
            // The jthreads join when running goes out of scope at the closing brace, so every
            // conversion has finished before outcomes and files are read.
            std::vector<std::jthread> running;
            for (int index = 0; index < threads; ++index)
                running.emplace_back([&, index] {
                    // The output names have no extension, so the format comes only from the
                    // explicit argument.
                    outcomes[index] = convert(camera::photoPath(), pathOf(QString("parallel%1").arg(index)), format,
                                              MetadataChoice::NoLocation);
                });
        }
        const QByteArray first = fileBytes(pathOf("parallel0"));
        // NoLocation still carries Artist, so the equal bytes below include metadata and do not
        // just prove four empty files alike.
        QVERIFY(tagsOf(pathOf("parallel0")).contains("IFD0:Artist"));
        for (int index = 0; index < threads; ++index) {
            QVERIFY(!outcomes[index].failed());
            QVERIFY(fileBytes(pathOf(QString("parallel%1").arg(index))) == first);
        }
    }

    void previewShownAsSrgb_data()
    {
        QTest::addColumn<bool>("converting");
        QTest::newRow("preview") << false;
        QTest::newRow("while converting") << true;
    }

    // The boxes are told which pictures to convert to sRGB for display.
    void previewShownAsSrgb()
    {
        QFETCH(bool, converting);
        // Both branches return the preview's colour space: either from renderPicture, which also
        // writes shown.jpg, or from previewPicture with a fresh cache.
        auto colourSpaceOf = [&](const QString& source) {
            const Settings settings = defaultSettings();
            if (converting)
                return renderPicture(source.toStdString(), pathOf("shown.jpg").toStdString(), "jpeg", false, settings,
                                     face, Options{}, QSize(320, 240))
                    .preview.colourSpace;
            PreviewSourceCache cache;
            return previewPicture(source.toStdString(), settings, face, Options{}, QSize(320, 240), cache)
                .preview.colourSpace;
        };
        const QColorSpace wide = colourSpaceOf(camera::photoPath());
        QVERIFY(wide.isValid());
        // The wide-gamut photo's preview carries its exact embedded profile, which marks it for
        // conversion to sRGB when displayed.
        QCOMPARE(wide.iccProfile(), iccProfileOf(camera::photoPath()));

        QImage plain(64, 48, QImage::Format_RGB32);
        plain.fill(Qt::gray);
        QVERIFY(plain.save(pathOf("plain.png")));
        // A plain PNG with no profile gives an invalid colour space, which means there is nothing
        // to convert.
        QVERIFY(!colourSpaceOf(pathOf("plain.png")).isValid());
    }
};

QTEST_MAIN(MetadataTest)
#include "tst_metadata.moc"
