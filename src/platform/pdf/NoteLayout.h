#pragma once

#include "platform/pdf/DefaultPageSize.h"
#include "platform/pdf/Document.h"

#include <QList>
#include <QRectF>
#include <QTransform>

#include <optional>
#include <vector>

namespace pdf {

// Where the pages of a note lie in the note's space: stacked from the top without gaps, each centred
// horizontally on the widest page, in points with y growing downwards from the top of the first page.
// A page's size there is its media box as shown (width and height exchanged for quarter turns).
//
// A page whose geometry cannot be read keeps a slot of kUnreadablePageSize (unturned, at the origin)
// and is drawn blank, so the pages below it never move.
//
// Four spaces meet here:
// - note space: the stack above;
// - page space: the page as shown, origin at its upper-left corner, y downwards, in points;
// - upward page space: the page as shown with y upwards from its lower-left corner, in points (where a
//   search hit's points on its page are given);
// - user space: the page's PDF user space, y upwards, with its media box's own origin and its
//   rotation not applied (what /Rect and content streams use).
//
// A value: cheap to copy, computed once from the pages, never updated; build a new one when the pages
// change. Calls with a page index outside the pages give an empty rectangle and the identity transform.
class NoteLayout {
public:
    static constexpr double kUnreadablePageWidth = kDefaultPageWidth;
    static constexpr double kUnreadablePageHeight = kDefaultPageHeight;

    NoteLayout() = default;
    // One entry per page in page order; nothing for a page that cannot be read.
    explicit NoteLayout(const std::vector<std::optional<PageGeometry>> &pages);
    // The layout of the document's pages (one pageGeometry call each).
    static NoteLayout of(const Document &document);
    // Pages of the sizes as shown (unturned, at the origin): the layout pages will have before they
    // exist, and the slots of a note without a PDF.
    static NoteLayout ofSizes(const std::vector<QSizeF> &sizes);

    int pageCount() const { return int(m_pages.size()); }
    // Whether the page's geometry could be read; false for an index outside the pages.
    bool isReadable(int index) const;
    // The page's geometry; for an unreadable page, an unturned page of kUnreadablePageSize at the origin.
    PageGeometry geometry(int index) const;

    // The page's rectangle in note space.
    QRectF pageRect(int index) const;
    // The largest page width as shown; 0 without pages.
    double widestWidth() const { return m_widest; }
    // The sum of the pages' heights as shown; 0 without pages.
    double totalHeight() const { return m_height; }
    // The pages' sizes as shown, in page order.
    std::vector<QSizeF> pageSizes() const;

    // The page whose rectangle holds the point (left and top edges inside, right and bottom edges
    // outside); -1 beside narrower pages, above, below, or without pages.
    int pageAt(const QPointF &notePoint) const;
    // The page whose band of heights [top, bottom) holds y, whatever x; -1 above the first page,
    // below the last, or without pages.
    int pageAtHeight(double y) const;
    // As pageAtHeight for a height stored in single precision (an annotation's `boundy1`): the height and
    // the pages' tops are compared as floats, so that content stored at a page's top lies on that page.
    int pageAtStoredHeight(float y) const;
    // As pageAtHeight, but a point above the first page falls on the first page and one below the last
    // on the last; -1 only without pages.
    int nearestPage(double y) const;
    // The pages whose rectangles the rectangle meets, in page order: they overlap with some area, where a
    // rectangle without width or height meets what it lies strictly inside of.
    QList<int> pagesMeeting(const QRectF &noteRect) const;

    // From note space to the page's space and back.
    QTransform noteToPage(int index) const;
    QTransform pageToNote(int index) const;
    // From the page's upward space to note space and back.
    QTransform upwardPageToNote(int index) const;
    QTransform noteToUpwardPage(int index) const;
    // From the page's space to its user space and back.
    QTransform pageToUserSpace(int index) const;
    QTransform userSpaceToPage(int index) const;
    // From note space to the page's user space and back.
    QTransform noteToUserSpace(int index) const;
    QTransform userSpaceToNote(int index) const;

    // A height of note space laid out as `before` -> the height of the same spot in this layout: on the
    // same page (the last one here when there are fewer), at the same fraction of its height. Above the
    // pages it is unchanged, below them as far below the last; unchanged when either has no pages.
    double sameSpotHeight(const NoteLayout &before, double y) const;

    // From note space to the user space of a page of the given geometry whose upper-left corner lies at
    // pageTopLeft in note space. For callers that place one page without a whole layout.
    static QTransform noteToUserSpace(const QPointF &pageTopLeft, const PageGeometry &geometry);

private:
    struct Slot {
        PageGeometry geometry;
        bool readable = true;
        QRectF rect;  // in note space
    };
    bool holds(int index) const { return index >= 0 && index < pageCount(); }

    std::vector<Slot> m_pages;
    double m_widest = 0;
    double m_height = 0;
};

}  // namespace pdf
