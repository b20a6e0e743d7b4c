#include "persistence/records/RecordNames.h"

#include <QHash>
#include <QRegularExpression>

namespace persistence {

namespace {

// Whether the name is exactly "<recordType>.<UUID>" with a type of ASCII letters: the form nearly every
// record has, which the full pattern below accepts too. A download checks tens of thousands of names (and
// their parents'), so this one is told without the pattern; any other name goes through it.
bool isPlainUuidName(const QString &recordName, const QString &recordType)
{
    constexpr qsizetype kUuidLength = 36;
    if (recordType.isEmpty() || recordName.size() != recordType.size() + 1 + kUuidLength || recordName.size() > 255)
        return false;
    auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    auto isHex = [](char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); };
    for (const QChar c : recordType)
        if (!isLetter(c.unicode()))
            return false;
    if (!recordName.startsWith(recordType) || recordName[recordType.size()] != u'.')
        return false;
    const QStringView uuid = QStringView(recordName).sliced(recordType.size() + 1);
    for (qsizetype i = 0; i < kUuidLength; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? uuid[i] != u'-' : !isHex(uuid[i].unicode()))
            return false;
    }
    return true;
}

}  // namespace

bool isAcceptableRecordName(const QString &recordName, const QString &recordType)
{
    if (isPlainUuidName(recordName, recordType))
        return true;
    // A type, a UUID and the markers of the stores; a published copy adds ".UUID" (and a copy of that
    // copy another), which a download keeps.
    static const QRegularExpression uuidName(QRegularExpression::anchoredPattern(
        u"[A-Za-z]+\\.[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}(@[PS])*"
        u"(\\.[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}(@[PS])*)*"));
    static const QRegularExpression defaultStamp(
        QRegularExpression::anchoredPattern(u"CustomStamp\\.Default\\.[A-Za-z0-9 _-]{1,64}"));
    // The palette's own defaults: "CustomStamp.Default.", the default's index, ".", a UUID.
    static const QRegularExpression numberedDefaultStamp(QRegularExpression::anchoredPattern(
        u"CustomStamp\\.Default\\.[0-9]\\.[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    if (!recordName.startsWith(recordType + QLatin1Char('.')) || recordName.size() > 255)
        return false;
    return uuidName.match(recordName).hasMatch() || recordName == QLatin1String("Folder.Trash") ||
           defaultStamp.match(recordName).hasMatch() || numberedDefaultStamp.match(recordName).hasMatch();
}

QString parentEntityForRecordType(const QString &recordType)
{
    static const QHash<QString, QString> table{
        {QStringLiteral("FolderGroup"), QStringLiteral("Folder")},
        {QStringLiteral("Folder"), QStringLiteral("FolderGroup")},
        {QStringLiteral("Note"), QStringLiteral("FolderGroup")},
        {QStringLiteral("AnnotationGroup"), QStringLiteral("Note")},
        {QStringLiteral("Annotation"), QStringLiteral("AnnotationGroup")},
        {QStringLiteral("History"), QStringLiteral("HistoryGroup")},
        {QStringLiteral("HistoryGroup"), QStringLiteral("Note")},
        {QStringLiteral("Recording"), QStringLiteral("Note")},
        {QStringLiteral("Comment"), QStringLiteral("Annotation")},
        {QStringLiteral("BrushColor"), QStringLiteral("Note")},
        {QStringLiteral("BrushStyle"), QStringLiteral("Note")},
        {QStringLiteral("FontStyle"), QStringLiteral("Note")},
        {QStringLiteral("TBlock"), QStringLiteral("Note")},
        {QStringLiteral("TColumn"), QStringLiteral("TBlock")},
        {QStringLiteral("TParagraphGroup"), QStringLiteral("TColumn")},
        {QStringLiteral("TParagraph"), QStringLiteral("TParagraphGroup")},
        {QStringLiteral("PDFSliceGroup"), QStringLiteral("Note")},
        {QStringLiteral("PDFSlice"), QStringLiteral("PDFSliceGroup")},
    };
    return table.value(recordType);
}

}  // namespace persistence
