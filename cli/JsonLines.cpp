/*
 * Builds the --json output: each picture record and the closing summary become one compact JSON
 * object followed by a newline.
 */
#include "cli/JsonLines.h"

#include <QByteArrayView>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString outcomeWord(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Converted:
        return QStringLiteral("converted");
    case Outcome::Failed:
        return QStringLiteral("failed");
    case Outcome::Skipped:
        return QStringLiteral("skipped");
    case Outcome::LeftOut:
        return QStringLiteral("left-out");
    case Outcome::Planned:
        return QStringLiteral("planned");
    }
    // Reached only for a value outside Outcome, giving an empty word.
    return {};
}

void addName(QJsonObject& object, const QString& key, const std::string& name)
{
    const QByteArray bytes = QByteArray::fromStdString(name);
    object.insert(key, QString::fromUtf8(bytes));
    // The check is on the raw bytes, since fromUtf8 above has already replaced bad bytes with
    // U+FFFD; for the key source the full bytes go under source_base64.
    if (!QByteArrayView(bytes).isValidUtf8())
        object.insert(key + QStringLiteral("_base64"), QString::fromLatin1(bytes.toBase64()));
}

QString line(const QJsonObject& object)
{
    // Compact output has no line breaks, and a name's own newlines are escaped inside the JSON
    // string, so each object stays on one line.
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + u'\n';
}

} // namespace

QString pictureJsonLine(const PictureRecord& record)
{
    QJsonObject object;
    addName(object, QStringLiteral("source"), record.source);
    addName(object, QStringLiteral("output"), record.output);
    object.insert(QStringLiteral("outcome"), outcomeWord(record.outcome));
    object.insert(QStringLiteral("reason"), record.reason);
    object.insert(QStringLiteral("milliseconds"), record.milliseconds);
    return line(object);
}

QString summaryJsonLine(const RunCounts& counts, int exitStatus)
{
    // pictures is the sum of the five counts below it.
    QJsonObject summary{{QStringLiteral("pictures"), counts.pictures()},
                        {QStringLiteral("converted"), counts.converted},
                        {QStringLiteral("failed"), counts.failed},
                        {QStringLiteral("skipped"), counts.skipped},
                        {QStringLiteral("left_out"), counts.leftOut},
                        {QStringLiteral("planned"), counts.planned},
                        {QStringLiteral("exit_status"), exitStatus}};
    return line(QJsonObject{{QStringLiteral("summary"), summary}});
}
