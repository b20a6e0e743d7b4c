/*
 * Paints the overlays' pictures with QPainter. The animated ones share a base whose timer only
 * asks for repaints; each paint works out its picture from the time elapsed since the widget was
 * shown. A late or dropped frame therefore skips ahead and never slows the motion. The download
 * symbol is still and needs no timer.
 */
#include "ui/components/alerts/OverlayPictures.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace components {

namespace {
// About 30 frames a second.
constexpr int kFrameMilliseconds = 33;
constexpr double kFlipSeconds = 1.2;  // one turn of the page, followed by a short rest
constexpr double kRestSeconds = 0.4;
}  // namespace

FrameAnimatedWidget::FrameAnimatedWidget(QWidget *parent) : QWidget(parent)
{
    // Leaves the background unfilled, so the overlay shows between the strokes.
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(kFrameMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void FrameAnimatedWidget::showEvent(QShowEvent *)
{
    // Restarting the clock makes the picture begin from its first frame each time it is shown.
    m_clock.start();
    m_timer.start();
}

void FrameAnimatedWidget::hideEvent(QHideEvent *)
{
    m_timer.stop();
}

ActivityIndicator::ActivityIndicator(const QColor &color, QWidget *parent)
    : FrameAnimatedWidget(parent), m_color(color)
{
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    constexpr int kTicks = 12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = std::min(width(), height()) / 2.0;
    // The brightest tick moves on 12 times a second: at 500 ms it is tick 6, at 1250 ms 15 % 12 =
    // 3.
    const int lead = int(millisecondsShown() * kTicks / 1000) % kTicks;
    painter.translate(width() / 2.0, height() / 2.0);
    // In a frame of 60 by 30 the radius is 15, the pen 2.5 wide, and the ticks run from 6.75 to
    // 13.5 from the centre.
    QPen pen(m_color, std::max(1.5, radius / 6), Qt::SolidLine, Qt::RoundCap);
    for (int tick = 0; tick < kTicks; ++tick) {
        QColor shade = m_color;
        // Steps since this tick was the lead. Adding kTicks keeps the remainder from going
        // negative: lead 2 and tick 11 give 3.
        const int age = (lead - tick + kTicks) % kTicks;
        // Fades from the full alpha at age 0 to a quarter of it at age 11.
        shade.setAlphaF(float(m_color.alphaF() * (1.0 - 0.75 * age / double(kTicks - 1))));
        pen.setColor(shade);
        painter.setPen(pen);
        // Without save and restore the rotations would add up from tick to tick.
        painter.save();
        painter.rotate(tick * 360.0 / kTicks);
        painter.drawLine(QPointF(0, -radius * 0.45), QPointF(0, -radius * 0.9));
        painter.restore();
    }
}

PageFlipAnimation::PageFlipAnimation(QWidget *parent) : FrameAnimatedWidget(parent) {}

double PageFlipAnimation::turnAt(double seconds)
{
    // A cycle lasts 1.6 s. Negative times are raised to 0 first, because fmod keeps the sign of
    // its input.
    const double cycle = std::fmod(std::max(0.0, seconds), kFlipSeconds + kRestSeconds);
    if (cycle >= kFlipSeconds)
        return 1;
    // Eased so the page starts and lands gently.
    return (1 - std::cos(std::numbers::pi * cycle / kFlipSeconds)) / 2;
}

void PageFlipAnimation::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The margin at the top leaves room for the lifted page: a book 97 high lifts it by at most
    // about 7.8.
    const QRectF book = QRectF(rect()).adjusted(8, 10, -8, -10);
    const double spine = book.center().x();
    const QRectF left(book.left(), book.top(), spine - book.left(), book.height());
    const QRectF right(spine, book.top(), book.right() - spine, book.height());

    painter.setPen(QPen(QColor(200, 200, 200), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(left);
    painter.drawRect(right);

    // Lines of text on the resting pages.
    painter.setPen(QPen(QColor(190, 190, 190), 2));
    for (const QRectF &page : {left, right})
        for (double y = page.top() + 14; y < page.bottom() - 10; y += 10)
            painter.drawLine(QPointF(page.left() + 10, y), QPointF(page.right() - 10, y));

    // The turning page: its free edge swings from the right edge over the spine to the left edge.
    const double turn = turnAt(millisecondsShown() / 1000.0);
    // The cosine takes the free edge from the full page width right of the spine, through 0 at
    // half a turn, to the full width left of it.
    const double reach = right.width() * std::cos(std::numbers::pi * turn);
    // Zero at both ends and highest at half a turn, so the page lies flat when it rests.
    const double lift = book.height() * 0.08 * std::sin(std::numbers::pi * turn);
    QPainterPath page;
    page.moveTo(spine, book.top());
    page.lineTo(spine + reach, book.top() - lift);
    page.lineTo(spine + reach, book.bottom() - lift);
    page.lineTo(spine, book.bottom());
    page.closeSubpath();
    painter.setPen(QPen(QColor(170, 170, 170), 1));
    // Past the halfway point the back of the page shows, in a darker shade.
    painter.setBrush(turn < 0.5 ? QColor(250, 250, 250) : QColor(235, 235, 235));
    painter.drawPath(page);
}

DownloadSymbol::DownloadSymbol(const QColor &color, double pointSize, QWidget *parent)
    : QWidget(parent), m_color(color), m_pointSize(pointSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void DownloadSymbol::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The symbol never outgrows its widget: 50 points in a frame of 100 by 60 stay 50, with a
    // stroke of 2.
    const double side = std::min({m_pointSize, double(width()), double(height())});
    const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    const double stroke = std::max(1.0, side / 25);  // a light weight
    painter.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Inset by a whole stroke, so the outline is not cut off at the edge of the box.
    painter.drawRoundedRect(box.adjusted(stroke, stroke, -stroke, -stroke), side * 0.22, side * 0.22);

    // For a side of 50 the shaft starts 11 below the top of the box and ends 14 above its bottom,
    // with arrowhead strokes reaching 8 sideways and 8 up.
    const QPointF top(box.center().x(), box.top() + side * 0.22);
    const QPointF tip(box.center().x(), box.bottom() - side * 0.28);
    painter.drawLine(top, tip);
    painter.drawLine(tip, tip + QPointF(-side * 0.16, -side * 0.16));
    painter.drawLine(tip, tip + QPointF(side * 0.16, -side * 0.16));
}

}  // namespace components
