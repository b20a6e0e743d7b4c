#pragma once

#include "platform/foundation/WeakDelegate.h"
#include "ui/components/indicators/PageDotsLayout.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace ui {
class Animation;
}

namespace components {

class ScrollingPageControl;

// Supplies custom dot views.
class ScrollingPageControlDelegate {
public:
    virtual ~ScrollingPageControlDelegate() = default;
    // The view to use as the dot of `page`, or nullptr for the default round dot.
    virtual QWidget *viewForDot(qint64 page) = 0;
};

// A page indicator for any number of pages showing at most maxDots dots at a time (see
// PageDotsLayout). When the selection leaves the centre window the whole row slides, animated, so
// that the selection keeps its place. Dots are tinted through their "tintColor" property.
class ScrollingPageControl : public QWidget {
    Q_OBJECT
public:
    static constexpr double kSlideDelay = 0.15;

    explicit ScrollingPageControl(QWidget *parent = nullptr);
    ~ScrollingPageControl() override;

    // Not owned; when the delegate is a QObject, the control forgets it once it is destroyed.
    ScrollingPageControlDelegate *delegate() const;
    void setDelegate(ScrollingPageControlDelegate *delegate);

    qint64 pages() const { return m_layout.pages(); }
    void setPages(qint64 pages);
    qint64 selectedPage() const { return m_layout.selectedPage(); }
    void setSelectedPage(qint64 page);
    qint64 maxDots() const { return m_layout.maxDots(); }
    void setMaxDots(qint64 dots);
    qint64 centerDots() const { return m_layout.centerDots(); }
    void setCenterDots(qint64 dots);
    double slideDuration() const { return m_slideDuration; }
    void setSlideDuration(double seconds) { m_slideDuration = seconds; }
    qint64 centerOffset() const { return m_layout.centerOffset(); }
    qint64 pageOffset() const { return m_layout.pageOffset(); }
    QColor dotColor() const { return m_dotColor; }
    void setDotColor(const QColor &color);
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color);
    double dotSize() const { return m_layout.dotSize(); }
    void setDotSize(double size);
    double spacing() const { return m_layout.spacing(); }
    void setSpacing(double spacing);
    QSize lastSize() const { return m_lastSize; }
    const PageDotsLayout &dotsLayout() const { return m_layout; }

    // One view per page, in page order, all children of the control. Setting them replaces (and
    // deletes) the views the control had.
    const QList<QWidget *> &dotViews() const { return m_dotViews; }
    void setDotViews(const QList<QWidget *> &views);

    void updateDotViews();
    void updateColors();
    // Places every dot where the window puts it, at once.
    void updatePositions();
    void layoutSubviews();
    // Whether the row is sliding at the moment.
    bool isSliding() const { return !m_slide.isNull(); }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void slideToPositions();

    PageDotsLayout m_layout;
    foundation::WeakDelegate<ScrollingPageControlDelegate> m_delegate;
    double m_slideDuration = 0.15;
    QList<QWidget *> m_dotViews;
    QColor m_dotColor;
    QColor m_selectedColor;
    QSize m_lastSize;
    QPointer<ui::Animation> m_slide;
};

}  // namespace components
