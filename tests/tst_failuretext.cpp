// Why a picture was not converted, as each reader of the program reads it:
// the whole text in the interface language, with only the words of a
// library or of the system left as they were given.
#include "CraftedPictures.h"
#include "imaging/FailureText.h"
#include "imaging/PictureDecoder.h"
#include "imaging/ProtectedFiles.h"
#include "imaging/SavePicture.h"
#include "settings/UiText.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Registers Failure with Qt's meta-type system so that it can be a column of the data-driven
// table.
Q_DECLARE_METATYPE(Failure)

namespace {

using namespace crafted;

// Only the failure part of the decode result is kept; the image is ignored.
Failure readingFailure(const QByteArray& file)
{
    return decodePicture(file).failure;
}

Failure savingFailure(QSize size, const QString& path, const QString& format)
{
    // The callers choose sizes and paths that make the save fail, so the white content never
    // matters.
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(Qt::white);
    return savePicture(picture, path.toStdString(), format);
}

// The details whose wording lives in the text table.
QList<FailureDetail> worded()
{
    // Two details lie outside the contiguous range and are listed by hand. The loop adds every
    // value from NotRegularFile through Last, so a detail added inside that range is checked
    // without changes here.
    QList<FailureDetail> details{FailureDetail::ReplacesSourcePicture, FailureDetail::LogoNotUsed};
    for (int detail = int(FailureDetail::NotRegularFile); detail <= int(FailureDetail::Last); ++detail)
        details << FailureDetail(detail);
    return details;
}

QStringList placeholders(const QString& text)
{
    QStringList found;
    // Collects %1, %2 and so on, then sorts them, so the two languages may place the arguments in
    // different orders and still compare equal.
    for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("%\\d")).globalMatch(text))
        found << match.captured();
    found.sort();
    return found;
}

// Latin words in a Chinese text other than the names of formats and units.
QStringList englishWords(const QString& text)
{
    // Format and unit names that may stay in Latin letters inside a Chinese text.
    static const QStringList names{"BMP", "GIF", "JPEG", "PNG", "TIFF", "RLE24", "MiB"};
    QStringList words;
    // A word starts with a letter and may go on with letters or digits, so a chunk type such as
    // IDAT counts as an English word unless it is listed.
    for (const QRegularExpressionMatch& match : QRegularExpression(QStringLiteral("[A-Za-z][A-Za-z0-9]*")).globalMatch(text)) {
        if (!names.contains(match.captured()))
            words << match.captured();
    }
    return words;
}

} // namespace

class FailureTextTest : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

private slots:
    // Resets the language switch after every test function and data row, so a failed comparison
    // cannot leave English selected for the next one.
    void cleanup() { uiEnglish = 0; }

    void wholeTextInEachLanguage_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("chinese");
        const QByteArray bmp = encoded(noise(QSize(4, 4)), "bmp");
        const QByteArray png = encoded(noise(QSize(16, 16)), "png");
        const QByteArray jpeg = encoded(noise(QSize(64, 64)), "jpeg");
        // The header declares 100000 × 100000 pixels over empty data, so the file is refused for
        // its size before any pixel data is needed.
        const QByteArray huge = pngHeader(100000, 100000, 8, 6) + pngChunk("IDAT", {}) + pngChunk("IEND", {});

        QTest::newRow("bmp cut inside its header")
            << readingFailure(bmp.left(30)) << QStringLiteral("damaged: the file ends inside its header")
            << QStringLiteral("已损坏: 文件在文件头内结束");
        QTest::newRow("png with a bad checksum")
            << readingFailure(withCorruptImageData(png)) << QStringLiteral("damaged: the IDAT chunk fails its checksum")
            << QStringLiteral("已损坏: IDAT 数据块的校验和不符");
        QTest::newRow("png declaring a 1 GiB chunk")
            << readingFailure(pngDeclaringHugeText())
            << QStringLiteral("damaged: the file ends inside the tEXt chunk, which declares 1073741824 bytes")
            << QStringLiteral("已损坏: 文件在 tEXt 数据块内结束，该块声明有 1073741824 字节");
        // The chunk declares 2^30 bytes but only a few follow, and its four type bytes read as
        // %1ab. The expected text therefore shows that the chunk type is inserted as data and not
        // expanded as a placeholder.
        QByteArray placeholderChunk = pngHeader(8, 8, 8, 2);
        appendBig(placeholderChunk, quint32(1) << 30);
        placeholderChunk += "%1ab, then only a little";
        QTest::newRow("chunk type that looks like a placeholder")
            << readingFailure(placeholderChunk)
            << QStringLiteral("damaged: the file ends inside the %1ab chunk, which declares 1073741824 bytes")
            << QStringLiteral("已损坏: 文件在 %1ab 数据块内结束，该块声明有 1073741824 字节");
        QTest::newRow("too large")
            << readingFailure(huge)
            << QStringLiteral("too large: the picture declares 100000 × 100000 pixels; the limit is 268435456 pixels and 1024 MiB")
            << QStringLiteral("太大: 图片声明为 100000 × 100000 像素；上限为 268435456 像素和 1024 MiB");
        QTest::newRow("jpeg cut short, in libjpeg's words")
            << readingFailure(jpeg.left(jpeg.size() / 2)) << QStringLiteral("damaged: Premature end of JPEG file")
            << QStringLiteral("已损坏: Premature end of JPEG file");
        QTest::newRow("too wide for JPEG")
            << savingFailure(QSize(65501, 1), folder_.filePath(QStringLiteral("wide.jpg")), QStringLiteral("jpeg"))
            << QStringLiteral("cannot be written: JPEG allows at most 65500 pixels a side")
            << QStringLiteral("无法写入: JPEG 每边最多 65500 像素");
        QTest::newRow("folder missing, in the system's words")
            << savingFailure(QSize(4, 4), folder_.filePath(QStringLiteral("missing/a.png")), QStringLiteral("png"))
            << QStringLiteral("cannot be written: No such file or directory")
            << QStringLiteral("无法写入: No such file or directory");
        // A source path containing %1 checks the same for paths.
        QTest::newRow("source named with a placeholder")
            << replacesSource("/pictures/100%1.png")
            << QStringLiteral("cannot be written: the output would replace the source picture /pictures/100%1.png")
            << QStringLiteral("无法写入: 输出会覆盖源图片 /pictures/100%1.png");
    }

    void wholeTextInEachLanguage()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, english);
        QFETCH(QString, chinese);
        // The same Failure is worded twice with only the language flag switched, so the two texts
        // differ in language alone.
        uiEnglish = 1;
        QCOMPARE(failureText(failure), english);
        uiEnglish = 0;
        QCOMPARE(failureText(failure), chinese);
    }

    // Every detail is worded in both languages, with the same arguments, and
    // the Chinese wording has no English words in it.
    void everyDetailIsTranslated()
    {
        // Each detail is cast straight to a TextId, so every detail value must index into the text
        // table.
        QVERIFY(int(FailureDetail::Last) < uiTextCount);
        for (const FailureDetail detail : worded()) {
            const QString english = QString::fromUtf8(lookupTextIn(TextId(detail), true));
            const QString chinese = QString::fromUtf8(lookupTextIn(TextId(detail), false));
            // A Chinese text equal to its English one would be an untranslated entry.
            QVERIFY2(chinese != english, qPrintable(english));
            QCOMPARE(placeholders(chinese), placeholders(english));
            QVERIFY2(englishWords(chinese).isEmpty(), qPrintable(chinese));
        }
    }
};

QTEST_MAIN(FailureTextTest)
#include "tst_failuretext.moc"
