/*
 * Runs a band of colour over a placeholder view and cuts the view to the outlines of its children.
 * startAnimating() creates a child widget for the band, hands it a copy of the sweep with a start
 * time, and starts the frame ticks. Each tick requests a repaint, in which the band asks the
 * skeleton for the time and the outline and works out its stops anew. stopAnimating() deletes the
 * band, and the outline goes with it.
 */
#include "ui/components/indicators/SkeletonView.h"

#include "platform/foundation/TimingLog.h"
#include "platform/ui/ColorAssets.h"
#include "platform/ui/DisplayLink.h"

#include <QImage>
#include <QPainter>
#include <QRegion>

namespace components {

namespace {

// Every whole pixel of a `size` view that the path covers, even in part.
QRegion touchedPixels(const QPainterPath &path, const QSize &size)
{
    // Rounded outwards to whole pixels and cut to the view, so the image is no larger than the
    // part that can show.
    const QRect bounds = path.boundingRect().toAlignedRect().intersected(QRect(QPoint(0, 0), size));
    if (bounds.isEmpty())
        return {};
    QImage coverage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    coverage.fill(Qt::transparent);
    QPainter painter(&coverage);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-bounds.topLeft());
    painter.fillPath(path, Qt::black);
    painter.end();
    QRegion touched;
    for (int y = 0; y < coverage.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(coverage.constScanLine(y));
        for (int x = 0; x < coverage.width();) {
            if (qAlpha(row[x]) == 0) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < coverage.width() && qAlpha(row[x]) != 0)
                ++x;
            // One rectangle per run of covered pixels: alphas 0, 5, 255, 0 in a row starting at x
            // = 10 give x = 11, width 2. Even the faint 5 counts.
            touched += QRect(bounds.left() + start, bounds.top() + y, x - start, 1);
        }
    }
    return touched;
}

}  // namespace

SkeletonView::SkeletonView(QWidget *parent) : QWidget(parent), m_clock(&foundation::mediaTime)
{
    m_frames = new ui::DisplayLink(
        [this](double) {
            // The tick carries no progress; paintEvent() reads the clock, so a late or dropped
            // tick does not slow the sweep.
            if (m_gradientLayer)
                m_gradientLayer->update();
        },
        this);
}

SkeletonView::SkeletonView(const QRectF &frame, QWidget *parent) : SkeletonView(parent)
{
    setGeometry(frame.toRect());
}

SkeletonView::~SkeletonView() = default;

void SkeletonView::setClock(Clock clock)
{
    // An empty function falls back to the media clock, because calling an empty std::function in
    // now() would throw.
    m_clock = clock ? std::move(clock) : Clock(&foundation::mediaTime);
}

double SkeletonView::now() const
{
    return m_clock();
}

void SkeletonView::startAnimating()
{
    // A band that already exists keeps the frame and rest locations it was created with; calling
    // again just restarts its sweep.
    if (!m_gradientLayer) {
        m_gradientLayer = new SkeletonGradientLayer(this, QRectF(rect()), m_sweep);
        // A child added to a parent that is already visible stays hidden until it is shown.
        m_gradientLayer->show();
        m_gradientLayer->raise();
    }
    m_gradientLayer->startSweep(m_sweep, now());
    m_isAnimating = true;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_frames->start();
}

void SkeletonView::stopAnimating()
{
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (m_gradientLayer) {
        m_gradientLayer->removeAllAnimations();
        // Deleting it clears the QPointer, so applyMask() below finds no band to repaint and the
        // next start creates a fresh one.
        delete m_gradientLayer.data();
        // Has to be reset before applyMask(), which then clears the widget mask. The masking views
        // must therefore be set again after a stop.
        m_maskPath.reset();
        applyMask();
    }
    m_frames->stop();
    m_isAnimating = false;
}

void SkeletonView::setMaskingViews(const QList<QWidget *> &views)
{
    // The outlines are read once, at this call: lay the children out first, and call again after
    // they move or change size.
    SkeletonMaskResult result = skeletonMaskPath(*this, views);
    if (result.notSubview)
        qFatal("%s", qPrintable(skeletonMaskingFailureMessage(result.notSubview, *this)));
    m_maskPath = result.path;
    applyMask();
}

void SkeletonView::applyMask()
{
    if (!m_maskPath) {
        clearMask();
    } else {
        // The mask holds every pixel the outlines touch, the partly covered ones included, so that it
        // cuts nothing off the band's antialiased edges.
        const QRegion region = touchedPixels(*m_maskPath, size());
        // An empty mask would mean no mask at all; a region beside the view hides all of it.
        setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
    }
    // The band fills the outline itself, so a new path needs a repaint as well as a new widget
    // mask.
    if (m_gradientLayer)
        m_gradientLayer->update();
}

// The first and last colours are the same, which hides the jump at the end of a move. With the
// default locations the stops end at or beyond the right edge and restart at or before the left
// edge, so the frame shows that one colour at both moments.
SkeletonGradientLayer::SkeletonGradientLayer(SkeletonView *skeleton, const QRectF &frame,
                                             const SkeletonSweep &sweep)
    : QWidget(skeleton), m_skeleton(skeleton),
      m_frame(frame), m_colors{ui::namedColor(QStringLiteral("skeletongradientback")),
                               ui::namedColor(QStringLiteral("skeletongradientmove")),
                               ui::namedColor(QStringLiteral("skeletongradientback"))},
      m_locations(sweep.startLocations)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(frame.toAlignedRect());
}

void SkeletonGradientLayer::startSweep(const SkeletonSweep &sweep, double time)
{
    // A copy, so changes to the skeleton's settings have no effect on a sweep already running.
    m_sweep = sweep;
    m_sweepStart = time;
    update();
}

void SkeletonGradientLayer::removeAllAnimations()
{
    m_sweep.reset();
    update();
}

QList<double> SkeletonGradientLayer::presentedLocations(double time) const
{
    if (!m_sweep)
        return m_locations;
    // Falls back to the rest locations during the pause between moves, and also when the sweep's
    // settings allow no movement.
    return m_sweep->movingLocationsAt(time - m_sweepStart).value_or(m_locations);
}

void SkeletonGradientLayer::paintEvent(QPaintEvent *)
{
    const double time = m_skeleton ? m_skeleton->now() : 0;
    const QRectF local(QPointF(0, 0), m_frame.size());
    const QLinearGradient gradient = skeletonGradient(local, m_colors, presentedLocations(time));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is in the skeleton's coordinates, so the band's own position is subtracted
    // before painting.
    if (m_skeleton && m_skeleton->maskPath())
        painter.fillPath(m_skeleton->maskPath()->translated(-QPointF(pos())), gradient);
    else
        painter.fillRect(local, gradient);
}

}  // namespace components
