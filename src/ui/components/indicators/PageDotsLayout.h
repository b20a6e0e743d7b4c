#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <vector>

namespace components {

// The window of a page indicator that shows at most maxDots dots: centerDots full-size dots around
// the selected page, flanked by dots that shrink step by step, and the selection keeping its place in
// the window as long as it can. Settings are corrected, not rejected.
class PageDotsLayout {
public:
    // Scales of the dots beyond the centre window, by their distance from it.
    static constexpr double kScales[4] = {1.0, 0.66, 0.33, 0.16};

    qint64 pages() const { return m_pages; }
    // A negative count becomes 0. False when the count did not change.
    bool setPages(qint64 pages);

    qint64 selectedPage() const { return m_selectedPage; }
    enum class Selection { Unchanged, WithinWindow, Slid };
    // Selects a page (limited to the pages) and says whether the window had to slide.
    Selection setSelectedPage(qint64 page);

    qint64 maxDots() const { return m_maxDots; }
    // At least 3 and odd; the notice, when there is one, is the line to write to the console.
    std::optional<QString> setMaxDots(qint64 dots);
    qint64 centerDots() const { return m_centerDots; }
    // At least 1 and odd.
    std::optional<QString> setCenterDots(qint64 dots);
    double dotSize() const { return m_dotSize; }
    void setDotSize(double size);
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing);

    qint64 centerOffset() const { return m_centerOffset; }
    qint64 pageOffset() const { return m_pageOffset; }

    // The width of the visible dots and the height of one; the width is never negative.
    QSizeF intrinsicContentSize() const;

    struct Dot {
        QPointF centre;
        double scale;
        QRectF frame() const;
        double size = 0;
    };
    // Where each page's dot goes inside `bounds`, and how large it is.
    std::vector<Dot> dots(const QRectF &bounds) const;
    // The scale of the dot of `page` for the present window.
    double scaleForPage(qint64 page) const;

private:
    qint64 m_pages = 0;
    qint64 m_selectedPage = 0;
    qint64 m_maxDots = 7;
    qint64 m_centerDots = 3;
    double m_dotSize = 6;
    double m_spacing = 4;
    qint64 m_centerOffset = 0;
    qint64 m_pageOffset = 0;
};

}  // namespace components
