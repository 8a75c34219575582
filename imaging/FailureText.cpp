#include "imaging/FailureText.h"

#include "settings/UiText.h"

namespace {

// The text entry that names a kind of failure.
TextId kindTextEntry(FailureKind kind)
{
    switch (kind) {
    case FailureKind::CannotRead: return textCannotBeRead;
    case FailureKind::NotAPicture: return textNotAPicture;
    case FailureKind::Damaged: return textDamaged;
    case FailureKind::TooLarge: return textTooLarge;
    case FailureKind::Unsupported: return textUnsupportedVariant;
    case FailureKind::MetadataLeftOut: return textMetadataLeftOut;
    default: return textCannotBeWritten;   // every failure to write
    }
}

// %1 ... %9 replaced by args in one pass, so that an argument (a file name)
// holding a "%2" of its own is kept as it is.
QString withArguments(const QString& pattern, const QStringList& args)
{
    QString text;
    for (qsizetype at = 0; at < pattern.size(); ++at) {
        const qsizetype number = at + 1 < pattern.size() ? pattern[at + 1].digitValue() : -1;
        if (pattern[at] == u'%' && number >= 1 && number <= args.size()) {
            text += args[number - 1];
            ++at;
        } else {
            text += pattern[at];
        }
    }
    return text;
}

QString detailText(const Failure& failure)
{
    if (failure.detail == FailureDetail::None)
        return {};
    if (failure.detail == FailureDetail::InTheirWords)
        return failure.args.value(0);
    return withArguments(uiText(TextId(failure.detail)), failure.args);
}

} // namespace

QString failureText(const Failure& failure)
{
    if (!failure.failed())
        return {};
    return uiText(kindTextEntry(failure.kind)) + QStringLiteral(": ") + detailText(failure);
}
