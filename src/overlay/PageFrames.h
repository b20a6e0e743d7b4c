#pragma once

#include "platform/pdf/NoteLayout.h"

#include <QList>
#include <QPainterPath>
#include <QRectF>

#include <optional>

namespace overlay {

// One line drawn between two pages: at height `y` of the overlay, from x0 to x1, `width` wide.
struct PageSeparator {
    double y = 0;
    double x0 = 0;
    double x1 = 0;
    double width = 0.5;
    bool dark = false;  // black for the thumbnail host, light grey otherwise
    bool operator==(const PageSeparator &) const = default;
};

// The page geometry of the overlay: page rectangles, separators and the outline that clips the overlay
// to its pages. Page rectangles come only from a pdf::NoteLayout, so the overlay and the page view agree.
//
// Notebooks (no PDF) get a separator every kNotebookPageHeight points and keep their separators across
// rebuilds without clearing (only the missing or surplus ones change); PDF notes rebuild all of them.
// A value without a window: the scene side draws what it holds.
class PageFrames {
public:
    static constexpr double kNotebookPageHeight = pdf::kDefaultPageHeight;
    static constexpr double kNotebookSeparatorEnd = 99999;

    // Notebook path: brings the separators in line with an overlay of `overlayHeight` points (one less
    // than the number of notebook pages it takes, at least 0). Page rectangles and mask are kept.
    void rebuildNotebook(double overlayHeight, bool clearSeparators, bool thumbnailHost);
    // PDF path: page rectangles from the layout, one separator per page boundary, and, when `applyMask`
    // (the note is not a notebook), the outline of the pages as mask. A layout without pages changes
    // nothing.
    void rebuildPdf(const pdf::NoteLayout &layout, double overlayWidth, bool applyMask, bool thumbnailHost);

    const QList<QRectF> &pageRects() const { return m_pageRects; }
    const QList<PageSeparator> &separators() const { return m_separators; }
    // The outline of the pages; nothing while no mask applies.
    const std::optional<QPainterPath> &mask() const { return m_mask; }

    // The horizontal room of the pages beside `rect`: the narrowest of the pages it overlaps vertically
    // (the first page also for a rectangle above it, the last for one below it). (0, overlayWidth)
    // without pages or for a notebook.
    std::pair<double, double> pageHorizontalLimits(const QRectF &rect, double overlayWidth, bool isNotebook) const;
    // `rect`, moved so that the rectangle turned by `angle` degrees about its origin lies inside the page
    // outline: unchanged without mask or when it already lies inside.
    QRectF keepRectInsidePageMask(const QRectF &rect, double angle, double overlayWidth, double overlayHeight,
                                  bool isNotebook) const;

private:
    QList<QRectF> m_pageRects;
    QList<PageSeparator> m_separators;
    std::optional<QPainterPath> m_mask;
};

}  // namespace overlay
