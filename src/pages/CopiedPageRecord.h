#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace pages {

// The copied-page record: one page of a note with everything on it, self-contained, as the page
// copy writes it and the page insertion reads it. A keyed archive of a dictionary:
//   "pdfpage"           data: a PDF whose only page is a copy of the page (absent for a note without PDF)
//   "annotationgroups"  data: archiveDataArray of the entity data of the page's groups, with members
//   "annotations"       data: the same for the page's ungrouped annotations
//   "pagey"             32-bit float: the top of the page in the source note's stacked page space
//   "pageoffsetx"       32-bit float: (page width - widest width of the source note) / 2, 0 or negative
struct CopiedPageRecord {
    std::optional<QByteArray> pdfpage;
    QList<QByteArray> annotationGroups;
    QList<QByteArray> annotations;
    float pagey = 0;
    float pageoffsetx = 0;

    QByteArray encode() const;
    // Strict: the two lists are required and must be arrays of data; "pdfpage" must be data when
    // present, the two floats numbers when present (0 when absent). Anything else reads as nothing.
    static std::optional<CopiedPageRecord> decode(const QByteArray &data);
};

}  // namespace pages
