#pragma once

#include "ui/components/indicators/SkeletonSweep.h"

#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

namespace ui {
class DisplayLink;
}

namespace components {

class SkeletonGradientLayer;

// The placeholder a cell shows while its content loads: its children are the placeholder shapes, and
// a soft band of colour sweeps over them from left to right again and again. The whole view can be
// cut to the outlines of chosen children, so the band shows only where the shapes are.
class SkeletonView : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<double()>;

    explicit SkeletonView(QWidget *parent = nullptr);
    SkeletonView(const QRectF &frame, QWidget *parent = nullptr);
    ~SkeletonView() override;

    // Take effect at the next start (the gradient takes startLocations when it is created).
    QList<double> startLocations() const { return m_sweep.startLocations; }
    void setStartLocations(const QList<double> &locations) { m_sweep.startLocations = locations; }
    QList<double> endLocations() const { return m_sweep.endLocations; }
    void setEndLocations(const QList<double> &locations) { m_sweep.endLocations = locations; }
    double movingAnimationDuration() const { return m_sweep.movingAnimationDuration; }
    void setMovingAnimationDuration(double seconds) { m_sweep.movingAnimationDuration = seconds; }
    double delayBetweenAnimationLoops() const { return m_sweep.delayBetweenAnimationLoops; }
    void setDelayBetweenAnimationLoops(double seconds) { m_sweep.delayBetweenAnimationLoops = seconds; }

    bool isAnimating() const { return m_isAnimating; }
    // The band, from the first start until a stop.
    SkeletonGradientLayer *gradientLayer() const { return m_gradientLayer; }

    // Creates the band if needed and (re)starts the sweep; the view stops taking clicks.
    void startAnimating();
    // Ends the sweep, removes the band and the mask, and lets the view take clicks again.
    void stopAnimating();
    // Cuts the whole view to the union of the views' outlines. The view's mask() becomes every whole pixel
    // the outlines touch, and the band fills the outlines themselves with antialiased edges, so round
    // avatars stay round. The placeholder shapes are meant to be hidden (opacity 0) while the band runs,
    // as the cells do: where one shows, its colour also shows in the partly covered edge pixels. Every view
    // must be a direct child; any other is a programming error that ends the process.
    void setMaskingViews(const QList<QWidget *> &views);
    // The outline the view is cut to, when it is.
    const std::optional<QPainterPath> &maskPath() const { return m_maskPath; }

    // The media clock by default; tests drive time themselves.
    void setClock(Clock clock);
    double now() const;

private:
    void applyMask();

    SkeletonSweep m_sweep;
    QPointer<SkeletonGradientLayer> m_gradientLayer;
    bool m_isAnimating = false;
    std::optional<QPainterPath> m_maskPath;
    Clock m_clock;
    ui::DisplayLink *m_frames = nullptr;
};

// The band: a gradient over a fixed frame, its stops moving with the sweep. It draws only inside the
// skeleton's outline, when there is one, and takes no clicks.
class SkeletonGradientLayer : public QWidget {
    Q_OBJECT
public:
    SkeletonGradientLayer(SkeletonView *skeleton, const QRectF &frame, const SkeletonSweep &sweep);

    QRectF frame() const { return m_frame; }
    QList<QColor> colors() const { return m_colors; }
    // The stops at rest, taken from the sweep's start locations when the band was made.
    QList<double> locations() const { return m_locations; }

    // Starts the sweep again from its beginning at `time`.
    void startSweep(const SkeletonSweep &sweep, double time);
    void removeAllAnimations();
    bool hasSweep() const { return m_sweep.has_value(); }
    double sweepStartTime() const { return m_sweepStart; }
    // The stops shown at `time`.
    QList<double> presentedLocations(double time) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<SkeletonView> m_skeleton;
    QRectF m_frame;
    QList<QColor> m_colors;
    QList<double> m_locations;
    std::optional<SkeletonSweep> m_sweep;
    double m_sweepStart = 0;
};

}  // namespace components
