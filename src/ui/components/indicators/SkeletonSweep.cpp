/*
 * Computes what a skeleton placeholder needs to paint itself, and keeps no state between calls.
 * The sweep turns elapsed time into stop locations, skeletonGradient() turns locations into a
 * gradient in pixels, and skeletonMaskPath() joins child outlines into one path or reports the
 * child that does not belong.
 */
#include "ui/components/indicators/SkeletonSweep.h"

#include "platform/ui/AnimationCurve.h"
#include "ui/components/views/ShapeMaskedView.h"

#include <QDebug>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace components {

std::optional<QList<double>> SkeletonSweep::movingLocationsAt(double elapsed) const
{
    const double loop = loopDuration();
    // Written as !(x > 0) so that NaN is refused along with zero and negative durations; the
    // divisions below rely on it.
    if (!(loop > 0) || !(movingAnimationDuration > 0) || startLocations.size() != endLocations.size())
        return std::nullopt;
    // With the default loop of 0.6 + 0.5 = 1.1 s, 1.4 s gives phase 0.3, halfway through the move,
    // while 1.8 s gives 0.7, which is rest. Times before the start count as 0.
    const double phase = std::fmod(std::max(elapsed, 0.0), loop);
    if (phase >= movingAnimationDuration)
        return std::nullopt;
    const double p = ui::curveProgress(ui::AnimationCurve::EaseInOut, phase / movingAnimationDuration);
    QList<double> locations;
    for (qsizetype i = 0; i < startLocations.size(); ++i)
        locations.append(startLocations[i] + (endLocations[i] - startLocations[i]) * p);
    return locations;
}

QLinearGradient skeletonGradient(const QRectF &frame, const QList<QColor> &colors,
                                 const QList<double> &locations)
{
    const qsizetype count = std::min(colors.size(), locations.size());
    if (count == 0)
        return QLinearGradient(frame.topLeft(), frame.topRight());
    const double first = locations.first();
    const double last = locations[count - 1];
    const double span = last - first;
    const double width = frame.width();
    // Qt accepts stops only from 0 to 1, so the gradient line itself runs from the first location
    // to the last. Locations -1, -0.5, 0 on a frame from 0 to 100 give a line from -100 to 0 with
    // stops 0, 0.5 and 1. When the locations coincide, the line is one frame width long, so it
    // keeps a direction.
    QLinearGradient gradient(QPointF(frame.left() + first * width, frame.top()),
                             QPointF(frame.left() + (span > 0 ? last : first + 1) * width, frame.top()));
    gradient.setSpread(QGradient::PadSpread);
    for (qsizetype i = 0; i < count; ++i) {
        const double at = span > 0 ? (locations[i] - first) / span : 0.0;
        gradient.setColorAt(std::clamp(at, 0.0, 1.0), colors[i]);
    }
    return gradient;
}

SkeletonMaskResult skeletonMaskPath(const QWidget &skeleton, const QList<QWidget *> &views)
{
    SkeletonMaskResult result;
    // The default odd-even rule would leave holes where two outlines overlap.
    result.path.setFillRule(Qt::WindingFill);
    for (QWidget *view : views) {
        if (!view || view->parentWidget() != &skeleton) {
            result.notSubview = view;
            return result;
        }
        const auto *shaped = dynamic_cast<const ShapeMaskedView *>(view);
        // A shape path is in the view's own coordinates and has to be moved by its position;
        // geometry() is already in the skeleton's.
        if (shaped && shaped->hasShapeMask() && !shaped->shapeMaskPath().isEmpty())
            result.path.addPath(shaped->shapeMaskPath().translated(QPointF(view->pos())));
        else
            result.path.addRect(QRectF(view->geometry()));
    }
    return result;
}

namespace {

// The widget as QDebug prints it, with its class named without its namespace.
QString describeWidget(const QWidget *widget)
{
    QString text;
    QDebug(&text).nospace() << widget;
    const qsizetype open = text.indexOf(u'(');
    // Searching backwards from the parenthesis strips the scope of the class name and leaves any
    // "::" inside the object's details alone.
    const qsizetype scope = text.lastIndexOf(QStringLiteral("::"), open);
    if (scope >= 0)
        text.remove(0, scope + 2);
    return text;
}

}  // namespace

QString skeletonMaskingFailureMessage(const QWidget *view, const QWidget &skeleton)
{
    return QStringLiteral("View:") + describeWidget(view) + QStringLiteral(" is not a subView of ") +
           describeWidget(&skeleton) + QStringLiteral(". Therefore, it cannot be a masking view.");
}

}  // namespace components
