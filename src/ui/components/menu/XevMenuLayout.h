#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>

class QFont;

namespace components {

// Geometry of the popup action menu, kept apart from its widgets so it can be checked on its own.
// All lengths are in points (device-independent pixels).

inline constexpr double kMenuMargin = 10.0;  // smallest distance between the bar and a window edge
inline constexpr double kScrollButtonWidth = 30.0;
inline constexpr double kMenuButtonHeight = 36.0;  // height of the bar and of every button
inline constexpr double kMinMenuButtonWidth = 50.0;
inline constexpr double kMenuButtonGap = 0.5;  // between neighbouring buttons; nothing is drawn there
inline constexpr double kMenuTitlePadding = 20.0;
inline constexpr int kMenuMeasuredTitleLength = 15;
inline constexpr double kMenuFontSize = 15.0;
inline constexpr double kArrowWidth = 19.0;
inline constexpr double kArrowHeight = 9.0;
inline constexpr double kArrowInset = 8.0;
inline constexpr double kMenuSwipeDistance = 50.0;  // a swipe turns a page beyond this many points
inline constexpr double kMenuFadeDuration = 0.25;   // seconds
inline constexpr double kMenuCornerRadius = 8.0;
// The arrow bitmap is drawn this many times larger than the arrow and scaled down on display.
inline constexpr double kArrowRenderScale = 30.0;

// The rectangle the menu lays itself out against: the bounds of the main window's root view, kept
// current by that view at the start of each of its layout passes. Starts as the zero rectangle.
QRectF menuWindowBounds();
void setMenuWindowBounds(const QRectF &bounds);

double maxMenuWidth(const QRectF &windowBounds);
double arrowMinCenterX();
double arrowMaxCenterX(const QRectF &windowBounds);

struct MenuTarget {
    QPointF targetPoint;    // where the arrow's tip points, in window coordinates
    bool arrowDown = true;  // the bar lies above the target and the arrow points down
};

// Where the menu points for a rectangle given in window coordinates. `topSafeInset` is the top inset of
// the source view's safe area (none on the desktop).
MenuTarget placeMenuTarget(const QRectF &rectInWindow, double topSafeInset, const QRectF &windowBounds);

// Width of one item button for a title: at most the first 15 characters are measured, 20 points are
// added, and the result is never below the minimum button width.
double menuItemWidth(const QString &title, const QFont &font);
QList<double> menuItemWidths(const QStringList &titles, const QFont &font);
// The widths together with the gaps between them.
double menuTotalWidth(const QList<double> &widths);

struct MenuButtonFrame {
    int item = 0;  // index into the menu's items
    QRectF frame;  // in the page's coordinates
};

struct MenuPage {
    QRectF frame;  // in the bar's coordinates
    bool visible = false;
    QList<MenuButtonFrame> buttons;
};

struct MenuLayout {
    double menuWidth = 0;
    QRectF contentFrame;      // bar plus arrow, in the menu's coordinates
    QRectF barFrame;          // in the content's coordinates
    QRectF arrowFrame;        // in the content's coordinates
    bool paged = false;       // the items need more than one page and the scroll buttons
    QRectF scrollRightFrame;  // in the bar's coordinates; meaningful when paged
    QList<MenuPage> pages;
};

// Lays the items out for a menu whose own frame is `windowBounds` (the menu's origin is the window
// bounds' origin; `targetPoint` is in the window's coordinates). Items that do not fit into the widest
// bar are packed greedily onto pages, the spare room of a page shared equally by its buttons.
MenuLayout layoutMenuItems(const QList<double> &widths, const QPointF &targetPoint, bool arrowDown,
                           const QRectF &windowBounds);

// The strip to leave out of the arrow where a gap between two buttons of the visible page meets it, in
// the arrow's own coordinates; the zero rectangle when none does.
QRectF menuArrowBlankRect(const MenuLayout &layout, int pageIndex);

// Filled polygons of the arrow drawn in a `size` bitmap, with the strip between `blankLeft` and
// `blankRight` left out when `hasBlank`. Down: base along the top edge, tip at the bottom centre.
QList<QPolygonF> menuArrowPolygons(const QSizeF &size, bool arrowDown, bool hasBlank, double blankLeft,
                                   double blankRight);

// Which page of a paged menu is visible, and how the scroll buttons look for it.
class MenuPager {
public:
    explicit MenuPager(int pageCount = 0) : m_pageCount(pageCount) {}

    int pageIndex() const { return m_pageIndex; }
    int pageCount() const { return m_pageCount; }
    // Both return false, and change nothing, at the last or first page.
    bool turnForward();
    bool turnBack();

    bool isRightEnabled() const { return m_pageIndex < m_pageCount - 1; }
    bool isLeftHidden() const { return m_pageIndex == 0; }

private:
    int m_pageCount = 0;
    int m_pageIndex = 0;
};

}  // namespace components
