// The batch command's manual page and shell completion offer the options its
// --help lists, no more and no fewer, and the manual pages render.

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTest>

namespace {

using OptionSet = QSet<QString>;

const QString batchManual = QStringLiteral(LUMO_SOURCE_DIR "/packaging/man/lumo-batch.1");
const QString batchCompletion = QStringLiteral(LUMO_SOURCE_DIR "/packaging/lumo-batch.bash-completion");

// Words of one or two dashes and a letter or digit: --size, --font-size, -0.
OptionSet optionWords(const QString& text)
{
    static const QRegularExpression word(QStringLiteral(R"((?<![\w-])--?[A-Za-z0-9][A-Za-z0-9-]*)"));
    OptionSet words;
    for (const QRegularExpressionMatch& match : word.globalMatch(text))
        words.insert(match.captured());
    return words;
}

// An entry of --help starts with two blanks and the option; its description
// starts after the next two blanks. Deeper lines continue a description.
OptionSet helpOptions(const QString& help)
{
    OptionSet options;
    for (const QString& line : help.split(u'\n')) {
        if (line.startsWith(QStringLiteral("  -")))
            options += optionWords(line.mid(2).section(QStringLiteral("  "), 0, 0));
    }
    return options;
}

// Roff's font changes and escaped dashes turned back into plain text.
QString roffPlainText(QString line)
{
    static const QRegularExpression fontChange(QStringLiteral(R"(\\f(\[[^\]]*\]|\(..|.))"));
    return line.remove(fontChange).replace(QStringLiteral("\\-"), QStringLiteral("-"));
}

// The tag line after each .TP (or .TQ) of the OPTIONS section.
OptionSet manualOptions(const QString& roff)
{
    OptionSet options;
    bool inOptions = false;
    bool tagFollows = false;
    for (const QString& line : roff.split(u'\n')) {
        if (line.startsWith(QStringLiteral(".SH"))) {
            inOptions = line.mid(3).trimmed().remove(u'"') == QStringLiteral("OPTIONS");
        } else if (inOptions && (line == QStringLiteral(".TP") || line == QStringLiteral(".TQ"))) {
            tagFollows = true;
        } else if (tagFollows) {
            options += optionWords(roffPlainText(line));
            tagFollows = false;
        }
    }
    return options;
}

// The words of options="..." in the completion script.
OptionSet completionOptions(const QString& script)
{
    static const QRegularExpression list(QStringLiteral("options=\"([^\"]*)\""));
    return optionWords(list.match(script).captured(1));
}

QString readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString batchHelp(const QString& language)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), language);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LUMO_BATCH_PATH), {QStringLiteral("--help")});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString sortedList(const OptionSet& options)
{
    QStringList list(options.begin(), options.end());
    list.sort();
    return list.join(QStringLiteral(", "));
}

enum class Listing { ManualPage, Completion };

} // namespace

Q_DECLARE_METATYPE(Listing)

class TestBatchManual : public QObject {
    Q_OBJECT

private slots:
    void listsTheOptionsOfHelp_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<Listing>("listing");
        QTest::newRow("manual page, English help") << "C.UTF-8" << Listing::ManualPage;
        QTest::newRow("manual page, Chinese help") << "zh_CN.UTF-8" << Listing::ManualPage;
        QTest::newRow("bash completion") << "C.UTF-8" << Listing::Completion;
    }

    // When this fails, add the option named to the listing named: an entry
    // under OPTIONS in the manual page, a word in the completion's options.
    void listsTheOptionsOfHelp()
    {
        QFETCH(QString, language);
        QFETCH(Listing, listing);
        const OptionSet help = helpOptions(batchHelp(language));
        QVERIFY2(help.contains(QStringLiteral("--help")) && help.contains(QStringLiteral("--size")),
                 qPrintable(QStringLiteral("no options found in --help: ") + sortedList(help)));
        const QString path = listing == Listing::ManualPage ? batchManual : batchCompletion;
        const QString text = readText(path);
        const OptionSet listed = listing == Listing::ManualPage ? manualOptions(text) : completionOptions(text);
        QVERIFY2((help - listed).isEmpty(),
                 qPrintable(QStringLiteral("in --help but not in %1: %2").arg(path, sortedList(help - listed))));
        QVERIFY2((listed - help).isEmpty(),
                 qPrintable(QStringLiteral("in %1 but not in --help: %2").arg(path, sortedList(listed - help))));
    }

    void manualPageRenders_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("lumo-batch") << batchManual;
        QTest::newRow("lumo-watermark") << QStringLiteral(LUMO_SOURCE_DIR "/packaging/man/lumo-watermark.1");
    }

    // Groff's warnings (an unknown macro, a bad escape) mean a garbled page.
    void manualPageRenders()
    {
        QFETCH(QString, page);
        const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
        if (man.isEmpty())
            QSKIP("man is not installed");
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        process.setProcessEnvironment(environment);
        process.start(man, {QStringLiteral("--warnings"), QStringLiteral("-l"), page});
        process.waitForFinished(-1);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("SYNOPSIS")));
    }
};

QTEST_GUILESS_MAIN(TestBatchManual)
#include "tst_batch_manual.moc"
