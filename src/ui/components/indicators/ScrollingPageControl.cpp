/*
 * Turns the numbers of a PageDotsLayout into child widgets, one per page. A new page count or
 * delegate rebuilds the widgets, a new selection recolours them and slides the row if the window
 * moved, and the other layout settings place them at once. Immediate placement and sliding write
 * the same geometries, so each stops a running slide before it begins.
 */
#include "ui/components/indicators/ScrollingPageControl.h"

#include "platform/ui/Animation.h"
#include "platform/ui/ColorAssets.h"
#include "ui/components/views/CircularView.h"

#include <QDebug>

#include <cmath>

namespace components {

namespace {

// Widgets sit on whole pixels: keep the dot's centre and make its side a whole number.
QRect pixelFrame(const QRectF &frame)
{
    // A dot of 6 * 0.66 = 3.96 gets side 4; centred at x = 43 it starts at 41. Rounding the side
    // first keeps the dot square.
    const int side = int(std::lround(frame.width()));
    const QPointF centre = frame.center();
    return QRect(int(std::lround(centre.x() - side / 2.0)), int(std::lround(centre.y() - side / 2.0)), side,
                 side);
}

QRectF mix(const QRectF &a, const QRectF &b, double p)
{
    const auto m = [p](double x, double y) { return x + (y - x) * p; };
    return QRectF(m(a.x(), b.x()), m(a.y(), b.y()), m(a.width(), b.width()), m(a.height(), b.height()));
}

}  // namespace

ScrollingPageControl::ScrollingPageControl(QWidget *parent)
    : QWidget(parent), m_dotColor(ui::namedColor(QStringLiteral("mylightgray"))),
      m_selectedColor(QColor::fromRgbF(61 / 255.0f, 172 / 255.0f, 247 / 255.0f, 1.0f))
{
    setAttribute(Qt::WA_TranslucentBackground);
}

ScrollingPageControl::~ScrollingPageControl()
{
    // Ends the slide before the base class destructor deletes the dots.
    if (m_slide)
        m_slide->stop();
}

ScrollingPageControlDelegate *ScrollingPageControl::delegate() const
{
    return m_delegate.get();
}

void ScrollingPageControl::setDelegate(ScrollingPageControlDelegate *delegate)
{
    m_delegate = delegate;
    // Custom dots come from the delegate, so a new one means asking again for every page.
    updateDotViews();
}

void ScrollingPageControl::setPages(qint64 pages)
{
    if (!m_layout.setPages(pages))
        return;
    // The size hint depends on the page count, so the parent layout has to ask for it again.
    updateGeometry();
    updateDotViews();
}

void ScrollingPageControl::setSelectedPage(qint64 page)
{
    const PageDotsLayout::Selection selection = m_layout.setSelectedPage(page);
    if (selection == PageDotsLayout::Selection::Unchanged)
        return;
    // The tint follows the selection even when the row stays where it is; a move is needed only
    // after the window slid.
    updateColors();
    if (selection == PageDotsLayout::Selection::Slid)
        slideToPositions();
}

void ScrollingPageControl::setMaxDots(qint64 dots)
{
    if (const auto notice = m_layout.setMaxDots(dots))
        qInfo().noquote() << *notice;
    updateGeometry();
    updatePositions();
}

void ScrollingPageControl::setCenterDots(qint64 dots)
{
    if (const auto notice = m_layout.setCenterDots(dots))
        qInfo().noquote() << *notice;
    updatePositions();
}

void ScrollingPageControl::setDotColor(const QColor &color)
{
    m_dotColor = color;
    updateColors();
}

void ScrollingPageControl::setSelectedColor(const QColor &color)
{
    m_selectedColor = color;
    updateColors();
}

void ScrollingPageControl::setDotSize(double size)
{
    m_layout.setDotSize(size);
    // Read back from the layout, which may have raised the size to its minimum of 1.
    const int side = int(std::lround(m_layout.dotSize()));
    for (QWidget *dot : m_dotViews)
        dot->setGeometry(0, 0, side, side);
    updatePositions();
}

void ScrollingPageControl::setSpacing(double spacing)
{
    m_layout.setSpacing(spacing);
    updatePositions();
}

void ScrollingPageControl::setDotViews(const QList<QWidget *> &views)
{
    for (QWidget *old : std::as_const(m_dotViews)) {
        // Views that appear in the new list too are kept, so a delegate may return the same widget
        // again. The others leave the control at once, although their deletion waits for the event
        // loop.
        if (old && !views.contains(old)) {
            old->hide();
            old->setParent(nullptr);
            old->deleteLater();
        }
    }
    m_dotViews = views;
    // Dropping a null moves the later views up by one page, since a view's index is its page.
    m_dotViews.removeAll(nullptr);
    for (QWidget *dot : std::as_const(m_dotViews)) {
        dot->setParent(this);
        // Changing a widget's parent hides it, so it is shown again here; updatePositions() below
        // then hides the dots outside the window.
        dot->show();
    }
    updateColors();
    updatePositions();
}

void ScrollingPageControl::updateDotViews()
{
    const int side = int(std::lround(m_layout.dotSize()));
    QList<QWidget *> views;
    for (qint64 page = 0; page < m_layout.pages(); ++page) {
        QWidget *view = nullptr;
        if (ScrollingPageControlDelegate *d = delegate())
            view = d->viewForDot(page);
        // Default dots are made anew on each call; setDotViews() disposes of the previous ones.
        if (!view)
            view = new CircularView(QRectF(0, 0, side, side), this);
        views.append(view);
    }
    setDotViews(views);
}

void ScrollingPageControl::updateColors()
{
    // Goes over all dots so that the one selected before gets the plain colour back.
    for (qsizetype i = 0; i < m_dotViews.size(); ++i)
        m_dotViews[i]->setProperty("tintColor", i == m_layout.selectedPage() ? m_selectedColor : m_dotColor);
}

void ScrollingPageControl::updatePositions()
{
    // A slide left running would overwrite the geometries set below at its next step. Clearing the
    // pointer also makes isSliding() false at once.
    if (m_slide)
        m_slide->stop();
    m_slide = nullptr;
    const std::vector<PageDotsLayout::Dot> dots = m_layout.dots(QRectF(rect()));
    // setDotViews() accepts a list of any length, so views and layout entries may differ in
    // number; the surplus of either is left out.
    for (qsizetype i = 0; i < m_dotViews.size() && std::size_t(i) < dots.size(); ++i) {
        m_dotViews[i]->setGeometry(pixelFrame(dots[std::size_t(i)].frame()));
        m_dotViews[i]->setVisible(dots[std::size_t(i)].size > 0);
    }
}

void ScrollingPageControl::slideToPositions()
{
    if (m_slide)
        m_slide->stop();
    const std::vector<PageDotsLayout::Dot> dots = m_layout.dots(QRectF(rect()));
    QList<QPointer<QWidget>> views;
    QList<QRectF> from;
    QList<QRectF> to;
    for (qsizetype i = 0; i < m_dotViews.size() && std::size_t(i) < dots.size(); ++i) {
        views.append(m_dotViews[i]);
        // A hidden dot has an outdated geometry, so it grows from nothing at its target's centre
        // instead of flying in from its old place.
        from.append(m_dotViews[i]->isVisible() ? QRectF(m_dotViews[i]->geometry())
                                               : QRectF(dots[std::size_t(i)].centre, QSizeF()));
        to.append(dots[std::size_t(i)].frame());
    }
    ui::AnimationOptions options;
    options.duration = m_slideDuration;
    options.delay = kSlideDelay;
    // The step function holds its own copies of the lists, with guarded pointers, so a dot deleted
    // during the slide is skipped.
    m_slide = ui::Animation::animate(this, 0.0, 1.0, options, [views, from, to](const QVariant &value) {
        const double p = value.toDouble();
        for (qsizetype i = 0; i < views.size(); ++i) {
            if (!views[i])
                continue;
            const QRectF frame = mix(from[i], to[i], p);
            views[i]->setGeometry(pixelFrame(frame));
            // Below 0.5 pixelFrame() rounds the side to 0, so the dot is hidden from there on.
            views[i]->setVisible(frame.width() >= 0.5);
        }
    });
}

void ScrollingPageControl::layoutSubviews()
{
    // Without this check a call at an unchanged size would cut a running slide short, since
    // updatePositions() stops it. m_lastSize starts out invalid, so the first real size gets
    // through.
    if (size() == m_lastSize)
        return;
    m_lastSize = size();
    updatePositions();
}

void ScrollingPageControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

QSize ScrollingPageControl::sizeHint() const
{
    const QSizeF size = m_layout.intrinsicContentSize();
    // Rounded up so that a fractional dot size or spacing does not cut the row off.
    return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

}  // namespace components
