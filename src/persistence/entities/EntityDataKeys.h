#pragma once

#include <QString>

#include <array>

namespace persistence {

// Entity data writes the children of a container under a key of their own; these are stored and
// synced (history rows, the clipboard, page copies), so they never change.
struct EntityDataChildren {
    const char *entity;        // the container entity
    const char *key;           // the key in its entity data
    const char *relationship;  // the to-many relationship holding the children
};

// A note's annotation groups are "annotgroups" in entity data but "annotationgroups" in history rows.
inline constexpr const char *kNoteAnnotationGroupsDataKey = "annotgroups";
inline constexpr const char *kNoteAnnotationGroupsHistoryKey = "annotationgroups";

inline constexpr std::array<EntityDataChildren, 7> kEntityDataChildren{{
    {"Note", kNoteAnnotationGroupsDataKey, "annotationgroups"},
    {"Note", "pdfgroups", "pdfgroups"},
    {"AnnotationGroup", "annotations", "annotations"},
    {"PDFSliceGroup", "pdfs", "pdfs"},
    {"TBlock", "columns", "columns"},
    {"TColumn", "paragraphgroups", "paragraphgroups"},
    {"TParagraphGroup", "paragraphs", "paragraphs"},
}};

// The entities that write and apply entity data: the containers above and three leaves. Every other
// entity writes empty data and applies nothing.
inline constexpr std::array<const char *, 9> kEntityDataEntities{
    {"Note", "AnnotationGroup", "Annotation", "PDFSliceGroup", "PDFSlice", "TBlock", "TColumn",
     "TParagraphGroup", "TParagraph"}};

// The key of the parent's record name.
inline constexpr const char *kEntityDataParentKey = "parent";

bool writesEntityData(const QString &entityName);

}  // namespace persistence
