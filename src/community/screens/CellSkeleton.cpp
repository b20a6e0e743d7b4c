/*
 * Builds the filled placeholder shapes of a loading cell and switches the skeleton that holds them
 * on or off.
 */
#include "community/screens/CellSkeleton.h"

#include "ui/components/indicators/SkeletonView.h"
#include "ui/components/views/CircleImageView.h"

#include <QPalette>
#include <QWidget>

namespace community::screens {

namespace {

QWidget *filled(QWidget *shape)
{
    // A plain child widget paints no background by itself, so without this the shape would be
    // invisible.
    shape->setAutoFillBackground(true);
    shape->setBackgroundRole(QPalette::Mid);
    return shape;
}

}  // namespace

QWidget *skeletonRectangle(QWidget *skeleton)
{
    return filled(new QWidget(skeleton));
}

QWidget *skeletonCircle(QWidget *skeleton)
{
    return filled(new components::CircleImageView(skeleton));
}

void showSkeletonWhile(bool incomplete, components::SkeletonView &skeleton, const QList<QWidget *> &shapes,
                       const std::function<void()> &layout)
{
    if (incomplete) {
        skeleton.show();
        skeleton.raise();
        // Runs on every call, so the shapes follow a resized cell, and before the masking, which
        // starts only once per animation.
        layout();
        if (!skeleton.isAnimating()) {
            skeleton.setMaskingViews(shapes);
            skeleton.startAnimating();
        }
    } else if (skeleton.isVisible() || skeleton.isAnimating()) {
        skeleton.stopAnimating();
        skeleton.hide();
    }
}

}  // namespace community::screens
