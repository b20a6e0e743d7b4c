/*
 * Decides which public records and fields clients may ask for, and turns what people type into the
 * forms that are stored and compared. A type is first placed in one of two sets, a published
 * note's tree or the community's relations, and the query check then looks up its fields in a
 * table by type. The store's generic write check uses the same sets to refuse direct writes, so a
 * type added to them changes both paths. The functions keep no state beyond constants and touch no
 * database: bad input comes back as an error, an empty value or false.
 */
#include "CommunityRules.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

namespace recordservice::community {

namespace {

const QString kProfilePrefix = QStringLiteral("FolderGroup.");

// The types of a published note's tree, as the record mapping names them.
const QSet<QString> kTreeTypes = {
    QStringLiteral("Note"), QStringLiteral("Folder"), QStringLiteral("AnnotationGroup"), QStringLiteral("Annotation"),
    QStringLiteral("HistoryGroup"), QStringLiteral("History"), QStringLiteral("TBlock"), QStringLiteral("TColumn"),
    QStringLiteral("TParagraphGroup"), QStringLiteral("TParagraph"), QStringLiteral("Recording"), QStringLiteral("Comment"),
    QStringLiteral("BrushColor"), QStringLiteral("FontStyle"), QStringLiteral("BrushStyle"), QStringLiteral("PDFSliceGroup"),
    QStringLiteral("PDFSlice"), QStringLiteral("DeletedCloudKitObject")};

// Each type here also has an entry in kQueryable. One added without an entry would be open to
// filters and sorts by every field, because isQueryableField lets unlisted types through.
const QSet<QString> kRelationTypes = {QStringLiteral("FolderGroup"), QStringLiteral("Followers"), QStringLiteral("Likes"),
                                      QStringLiteral("Comments"),    QStringLiteral("Tags"),      QStringLiteral("Tag_Note"),
                                      QStringLiteral("Tag_User"),    QStringLiteral("Admins"),    QStringLiteral("Searches")};

// What the screens ask of each type; every other field stays out of filters and sorts.
const QHash<QString, QSet<QString>> kQueryable = {
    {QStringLiteral("FolderGroup"),
     {QStringLiteral("___recordName"), QStringLiteral("snusername"), QStringLiteral("snfirstname"), QStringLiteral("snlastname"),
      QStringLiteral("snstatus"), QStringLiteral("snfollowerscount"), QStringLiteral("snnotescount"), QStringLiteral("___createTime")}},
    {QStringLiteral("Note"),
     {QStringLiteral("___recordName"), QStringLiteral("parent"), QStringLiteral("snstatus"), QStringLiteral("snnotename"),
      QStringLiteral("sniseditorchoice"), QStringLiteral("snoriginalrecordname"), QStringLiteral("snoriginaluser"),
      QStringLiteral("snlikescount"), QStringLiteral("sndownloadcount"), QStringLiteral("sncommentscount"), QStringLiteral("___createTime"),
      QStringLiteral("___createdBy")}},
    {QStringLiteral("Followers"),
     {QStringLiteral("snfirst_userid"), QStringLiteral("snsecond_userid"), QStringLiteral("snstatus"), QStringLiteral("___createTime"),
      QStringLiteral("___modTime")}},
    {QStringLiteral("Likes"),
     {QStringLiteral("snuserid"), QStringLiteral("snnoteid"), QStringLiteral("snnoteuserid"), QStringLiteral("snstatus"),
      QStringLiteral("___createTime")}},
    {QStringLiteral("Comments"),
     {QStringLiteral("snuserid"), QStringLiteral("snnoteid"), QStringLiteral("snnoteuserid"), QStringLiteral("snstatus"),
      QStringLiteral("___createTime")}},
    {QStringLiteral("Tags"), {QStringLiteral("___recordName"), QStringLiteral("sntag"), QStringLiteral("snnotescount"), QStringLiteral("snfollowerscount")}},
    {QStringLiteral("Tag_Note"), {QStringLiteral("sntagid"), QStringLiteral("snnoteid"), QStringLiteral("snstatus"), QStringLiteral("___createTime")}},
    {QStringLiteral("Tag_User"), {QStringLiteral("sntagid"), QStringLiteral("snuserid"), QStringLiteral("snstatus")}},
    {QStringLiteral("Admins"), {}},
    {QStringLiteral("Searches"), {}},
};

// Prefix match is offered where the screens search by what a person types.
const QSet<QString> kPrefixFields = {QStringLiteral("snusername"), QStringLiteral("snfirstname"), QStringLiteral("snlastname"),
                                     QStringLiteral("snnotename"), QStringLiteral("sntag"), QStringLiteral("___recordName")};

// Note is left out because it has its own, longer list in kQueryable; the other tree types share
// the two fields that isQueryableField names.
bool isTreeChildType(const QString &type) { return kTreeTypes.contains(type) && type != QLatin1String("Note"); }

}  // namespace

// Example: "_0123456789abcdef0123456789abcdef" becomes
// "FolderGroup.01234567-89AB-CDEF-0123-456789ABCDEF".
QString profileRecordName(const QString &userRecordName)
{
    // "_" and 32 hex digits, written as a UUID: the form every record name of the library has, so a
    // downloaded note's link to its publisher passes the library's checks of names.
    const QString hex = userRecordName.mid(1);
    const QUuid id = QUuid::fromString(QStringLiteral("%1-%2-%3-%4-%5").arg(hex.mid(0, 8), hex.mid(8, 4), hex.mid(12, 4), hex.mid(16, 4), hex.mid(20, 12)));
    // A name that does not parse as a UUID is kept whole after the prefix, leading character
    // included. accountOfProfile cannot turn such a profile name back.
    return kProfilePrefix + (id.isNull() ? userRecordName : id.toString(QUuid::WithoutBraces).toUpper());
}

// The reverse of profileRecordName for names in UUID form. Id128 writes 32 lower-case hex digits
// without dashes, so the upper case of the profile name does not reach the account name.
QString accountOfProfile(const QString &name)
{
    if (!name.startsWith(kProfilePrefix))
        return QString();
    const QUuid id = QUuid::fromString(name.mid(kProfilePrefix.size()));
    return id.isNull() ? QString() : QStringLiteral("_") + id.toString(QUuid::Id128);
}

bool isCommunityType(const QString &recordType) { return kTreeTypes.contains(recordType) || kRelationTypes.contains(recordType); }

bool isQueryableField(const QString &recordType, const QString &fieldName)
{
    // This must come before the table lookup: tree child types have no entry there, and a missing
    // entry means that every field is allowed.
    if (isTreeChildType(recordType))
        return fieldName == QLatin1String("parent") || fieldName == QLatin1String("___recordName");
    const auto found = kQueryable.constFind(recordType);
    // A missing entry and an empty one are opposites: a type outside the community passes with any
    // field, while Admins and Searches, listed with no fields, pass with none.
    return found == kQueryable.cend() || found->contains(fieldName);
}

// Stops at the first filter or sort that breaks a rule. A query with neither passes for every
// type, Admins and Searches included.
Status checkPublicQuery(const QueryRequest &request)
{
    if (!isCommunityType(request.recordType))
        return success();
    for (const QueryFilter &filter : request.filters) {
        if (!isQueryableField(request.recordType, filter.fieldName))
            return makeError(ErrorCode::InvalidArguments, QStringLiteral("%1 records cannot be queried by %2").arg(request.recordType, filter.fieldName));
        // Being queryable is not enough for a prefix match: a Note may be filtered by "parent",
        // but not by the beginning of it.
        if (filter.comparator == Comparator::BeginsWith && !kPrefixFields.contains(filter.fieldName))
            return makeError(ErrorCode::InvalidArguments, QStringLiteral("%1 takes no prefix match").arg(filter.fieldName));
    }
    for (const QuerySort &sort : request.sort) {
        if (!isQueryableField(request.recordType, sort.fieldName))
            return makeError(ErrorCode::InvalidArguments, QStringLiteral("%1 records cannot be sorted by %2").arg(request.recordType, sort.fieldName));
    }
    return success();
}

std::optional<QString> normalisedSearchTerm(const QString &typed)
{
    // The length and characters are checked on the folded text, so "  Meeting   Notes " counts as
    // the 13 characters of "meeting notes".
    const QString term = typed.simplified().toLower();
    if (term.isEmpty() || term.size() > 64)
        return std::nullopt;
    for (const QChar c : term) {
        // The test sees one UTF-16 unit at a time, so a letter stored as a surrogate pair is
        // refused, as are combining marks.
        if (!(c.isLetterOrNumber() || c == u' ' || c == u'#' || c == u'_' || c == u'-' || c == u'.' || c == u'\''))
            return std::nullopt;
    }
    return term;
}

std::optional<QString> normalisedTag(const QString &typed)
{
    // Nothing is trimmed here, unlike in a search term: "Work" becomes "work", but " work" is
    // refused for its space.
    const QString tag = typed.toLower();
    if (tag.isEmpty() || tag.size() > 64)
        return std::nullopt;
    for (const QChar c : tag) {
        if (!(c.isLetterOrNumber() || c == u'_'))
            return std::nullopt;
    }
    return tag;
}

QStringList hashtagsOf(const QString &description)
{
    // The "#" must start the text or follow something that is neither a word character nor "#".
    // From "Plan #Work, a#b ##c #work" only "work" results. Without the Unicode option, \w would
    // match ASCII letters only and miss tags in other scripts.
    static const QRegularExpression tagPattern(QStringLiteral("(?:^|[^\\w#])#(\\w+)"), QRegularExpression::UseUnicodePropertiesOption);
    QStringList tags;
    for (auto it = tagPattern.globalMatch(description); it.hasNext();) {
        // Comparing after lower-casing makes "#Work" and "#work" one tag. A word that
        // normalisedTag refuses, such as one of 65 letters, is dropped whole, not shortened.
        if (auto tag = normalisedTag(it.next().captured(1)); tag && !tags.contains(*tag))
            tags.append(*tag);
    }
    return tags;
}

bool isValidCommunityUserName(const QString &name)
{
    // Anchoring makes the whole name match; otherwise a valid stretch inside a longer name would
    // do. Upper case is refused, not folded.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(u"[a-z0-9._]{3,32}"));
    return pattern.match(name).hasMatch();
}

// Empty text passes. The maximum counts UTF-16 units, so a character outside the basic plane uses
// two.
bool isValidProfileText(const QString &text, int maximum)
{
    if (text.size() > maximum)
        return false;
    for (const QChar c : text) {
        // Line breaks are the one control character let through; tabs and carriage returns are
        // refused.
        if (c.category() == QChar::Other_Control && c != u'\n')
            return false;
    }
    return true;
}

}  // namespace recordservice::community
