/*
 * Works out, without touching the store, which markup records a change to a selection removes and
 * adds. computeMarkupChanges compares the selected lines with a snapshot of the shown marks and
 * returns both lists for the caller to apply. selectionHasHighlight uses the same shrunken overlap
 * test, so it answers true exactly where a highlight change on the same lines and marks would cut
 * something.
 */
#include "pdfview/MarkupChanges.h"

#include "values/ColorStrings.h"

namespace pdfview {

using annotations::AnnotationKind;

namespace {

// Markup bounds shrunk before testing whether a line meets them, so that a neighbouring line touching
// the mark's edge does not count.
QRectF overlapTestBounds(const QRectF &bounds)
{
    // A mark at (100, 200) sized 50 x 12 is tested as (101, 203) sized 48 x 6.
    return bounds.adjusted(1, 3, -1, -3);
}

}  // namespace

AnnotationKind markupKind(MarkupMode mode)
{
    switch (mode) {
    case MarkupMode::Highlight:
        return AnnotationKind::Highlight;
    case MarkupMode::Underline:
        return AnnotationKind::Underline;
    case MarkupMode::StrikeOut:
        return AnnotationKind::StrikeOut;
    }
    // Reached only by a value outside the three enumerators.
    return AnnotationKind::Highlight;
}

QColor markupColour(MarkupMode mode, const QColor &requested)
{
    return mode == MarkupMode::Highlight ? requested : QColor(Qt::black);
}

bool isSimilarColour(const QColor &a, const QColor &b)
{
    return values::isSimilar(a, b);
}

MarkupChangeSet computeMarkupChanges(MarkupMode mode, const QColor &requested, bool removeOnly,
                                     const std::optional<QRectF> &cut, const std::vector<MarkupLine> &lines,
                                     const std::vector<ShownMarkup> &snapshot)
{
    MarkupChangeSet changes;
    bool skipNew = false;
    const AnnotationKind kind = markupKind(mode);
    for (const ShownMarkup &shown : snapshot) {
        if (shown.kind != kind)
            continue;
        for (const MarkupLine &line : lines) {
            if (line.page != shown.page || !overlapTestBounds(shown.bounds).intersects(line.rect))
                continue;
            // Several lines can meet the same mark; the record name keeps it from being listed for
            // deletion twice.
            const bool listed = std::any_of(changes.deleted.begin(), changes.deleted.end(),
                                            [&](const ShownMarkup &d) { return d.recordName == shown.recordName; });
            if (!listed)
                changes.deleted.push_back(shown);
            // `cut` changes only the horizontal extent that is removed; whether the mark is met
            // was decided above with the line's own rectangle. For a mark from x = 100 to 200 and
            // a line from 130 to 160, the remnants are 100 to 130 and 160 to 200. A line starting
            // at 104 leaves no left remnant, since 4 is not above the minimum.
            const double cx = cut ? cut->x() : line.rect.x();
            const double cw = cut ? cut->width() : line.rect.width();
            const QRectF &b = shown.bounds;
            // Remnants are marks of the cut record's own kind and colour.
            if (cx - b.x() > kMarkupRemnantMinimum)
                changes.added.push_back({shown.page, QRectF(b.x(), b.y(), cx - b.x(), b.height()), shown.kind, shown.colour});
            // Once set, this stays set: one met mark of a similar colour is enough to hold back
            // the new marks of all lines. A highlight over a different colour leaves it unset, so
            // the old mark is cut and the new one fills the gap.
            skipNew = skipNew || removeOnly || mode != MarkupMode::Highlight || isSimilarColour(requested, shown.colour);
            const double right = b.x() + b.width();
            if (right - (cx + cw) > kMarkupRemnantMinimum)
                changes.added.push_back(
                    {shown.page, QRectF(cx + cw, b.y(), right - (cx + cw), b.height()), shown.kind, shown.colour});
        }
    }
    if (snapshot.empty() || !skipNew) {
        for (const MarkupLine &line : lines)
            changes.added.push_back({line.page, line.rect, kind, markupColour(mode, requested)});
    }
    return changes;
}

bool selectionHasHighlight(const std::vector<MarkupLine> &lines, const std::vector<ShownMarkup> &shown)
{
    for (const MarkupLine &line : lines) {
        for (const ShownMarkup &mark : shown) {
            if (mark.kind == AnnotationKind::Highlight && mark.page == line.page &&
                overlapTestBounds(mark.bounds).intersects(line.rect))
                return true;
        }
    }
    return false;
}

}  // namespace pdfview
