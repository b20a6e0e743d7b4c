#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace cloudsync {

// The stored entities the sync subsystem names; the raw value of each case is its entity name.
enum class SyncEntityType {
    FolderGroup,
    Folder,
    Note,
    AnnotationGroup,
    Annotation,
    HistoryGroup,
    History,
    TBlock,
    TColumn,
    TParagraphGroup,
    TParagraph,
    Recording,
    Comment,
    DeletedCloudKitObject,
    BrushColor,
    FontStyle,
    BrushStyle,
    PDFSliceGroup,
    PDFSlice,
};

// The entity name of the case.
QString rawValue(SyncEntityType type);
// The case whose entity name is exactly `name` (case counts, nothing may follow); none otherwise.
std::optional<SyncEntityType> syncEntityTypeFromRawValue(const QString &name);

// The entities whose objects the upload pipeline carries, parents' entities first; the same list as
// persistence::allEntityNames, whose order is the parents-first rank of uploads and store writes.
const QStringList &allEntityNames();

// The entity of a record name: the first name of allEntityNames that `recordName` starts with, compared
// as whole characters (so "Note" followed by a combining accent is not "Note"); anything may follow the
// name. Longer names come before the names they begin with, so "FolderGroup.…" gives "FolderGroup" and
// "Folder.Trash" gives "Folder". None for names of other entities (tombstones, presets), the empty
// string, or a name in another case.
std::optional<QString> findEntityName(const QString &recordName);

}  // namespace cloudsync
