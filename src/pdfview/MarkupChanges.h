#pragma once

#include "annotations/AnnotationKinds.h"
#include "platform/store/ObjectID.h"

#include <QColor>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace pdfview {

// The kinds of text markup a selection can be given. There is no redaction: marking text this way
// removes nothing from the page, so nothing here is offered or stored as if it did.
enum class MarkupMode { Highlight, Underline, StrikeOut };

// A stored markup record as the page shows it: the snapshot a markup change is worked out against.
struct ShownMarkup {
    store::ObjectID id;
    QString recordName;
    annotations::AnnotationKind kind = annotations::AnnotationKind::Highlight;
    int page = 0;
    QRectF bounds;  // the page's PDF user space
    QColor colour;
    QString linkURL;  // a link's address
    // A link to a place in the note instead: its page and point as stored (see linkTargetOf).
    std::optional<int> linkPage;
    std::optional<QString> linkPoint;
};

// One line of a selection: its page and its rectangle in that page's user space.
struct MarkupLine {
    int page = 0;
    QRectF rect;
};

// A markup record to add, on a page, in that page's user space.
struct NewMarkup {
    int page = 0;
    QRectF rect;
    annotations::AnnotationKind kind = annotations::AnnotationKind::Highlight;
    QColor colour;
    bool operator==(const NewMarkup &) const = default;
};

struct MarkupChangeSet {
    std::vector<NewMarkup> added;
    std::vector<ShownMarkup> deleted;  // each record once, in the order first cut
    bool isEmpty() const { return added.empty() && deleted.empty(); }
};

// A cut keeps the uncovered ends of a mark that are longer than this, in points.
inline constexpr double kMarkupRemnantMinimum = 5;

// The kind a mode adds, and its colour: a highlight in the requested colour, underline and strike-out
// in black.
annotations::AnnotationKind markupKind(MarkupMode mode);
QColor markupColour(MarkupMode mode, const QColor &requested);

// Two colours closer than 0.01 in each of red, green, blue and alpha (the shared colour rule).
bool isSimilarColour(const QColor &a, const QColor &b);

// What marking the lines up changes. A shown mark of the mode's kind that a line meets (its bounds
// inset by 1 point left and right and 3 points top and bottom) is removed, and its uncovered ends
// longer than 5 points come back as marks of its own kind and colour; the covered part is the line's,
// or `cut` (the single line widened over its blanks) when given. New marks, one per line, are added
// unless a mark was met and the operation only removes: remove-only, an underline or strike-out over
// its own kind, or a highlight over one of a similar colour (the toggle). Marks of another kind are
// never cut.
MarkupChangeSet computeMarkupChanges(MarkupMode mode, const QColor &requested, bool removeOnly,
                                     const std::optional<QRectF> &cut, const std::vector<MarkupLine> &lines,
                                     const std::vector<ShownMarkup> &snapshot);

// Whether a line meets a shown highlight (bounds inset by 1 x 3 points): the edit menu then offers
// "Unhighlight".
bool selectionHasHighlight(const std::vector<MarkupLine> &lines, const std::vector<ShownMarkup> &shown);

}  // namespace pdfview
