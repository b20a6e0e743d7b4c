/*
 * Converts between entity cases and entity names, and finds the entity a record name begins with.
 * The two exact conversions share one table indexed by the enum's value, while the prefix search
 * walks the persistence layer's list, whose order decides which name is tried first.
 */
#include "sync/SyncEntityType.h"

#include "persistence/manager/SavePlanner.h"

#include <QTextBoundaryFinder>

#include <array>

namespace cloudsync {

namespace {

// Position is meaning here: each name must stand at the index of its enum case, or both
// conversions give the wrong entity.
constexpr std::array<const char *, 19> kRawValues = {"FolderGroup", "Folder",
                                                     "Note",        "AnnotationGroup",
                                                     "Annotation",  "HistoryGroup",
                                                     "History",     "TBlock",
                                                     "TColumn",     "TParagraphGroup",
                                                     "TParagraph",  "Recording",
                                                     "Comment",     "DeletedCloudKitObject",
                                                     "BrushColor",  "FontStyle",
                                                     "BrushStyle",  "PDFSliceGroup",
                                                     "PDFSlice"};

// Catches a case added without its name (PDFSlice is 18, so 19 names), but not two names swapped.
static_assert(kRawValues.size() == size_t(SyncEntityType::PDFSlice) + 1);

// Whether `text` (in composed form) starts with `prefix` and a character ends right after it.
bool startsWithWholeCharacters(const QString &text, const QString &prefix)
{
    if (!text.startsWith(prefix))
        return false;
    if (text.size() == prefix.size())
        return true;
    // The prefix can match in the middle of a visible character, when a combining mark follows it;
    // such a match is refused.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    graphemes.setPosition(prefix.size());
    return graphemes.isAtBoundary();
}

}  // namespace

QString rawValue(SyncEntityType type)
{
    return QString::fromLatin1(kRawValues[size_t(type)]);
}

std::optional<SyncEntityType> syncEntityTypeFromRawValue(const QString &name)
{
    for (size_t i = 0; i < kRawValues.size(); ++i) {
        if (name == QLatin1String(kRawValues[i]))
            return SyncEntityType(i);
    }
    return std::nullopt;
}

const QStringList &allEntityNames()
{
    return persistence::allEntityNames();
}

std::optional<QString> findEntityName(const QString &recordName)
{
    // Composing first merges a letter and its accent where a single character exists, so "Note"
    // plus an acute accent already fails the plain prefix test.
    const QString composed = recordName.normalized(QString::NormalizationForm_C);
    for (const QString &name : allEntityNames()) {
        if (startsWithWholeCharacters(composed, name))
            return name;
    }
    return std::nullopt;
}

}  // namespace cloudsync
