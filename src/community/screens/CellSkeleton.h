#pragma once

#include <QList>

#include <functional>

class QWidget;

namespace components {
class SkeletonView;
}

namespace community::screens {

// The loading skeletons of the community's cells. A shape is a child of the skeleton that stands where
// a part of the cell will be, filled with the palette's mid tone: a rectangle, or round as an avatar is.
QWidget *skeletonRectangle(QWidget *skeleton);
QWidget *skeletonCircle(QWidget *skeleton);

// While the cell's content is incomplete the skeleton lies over it, laid out by `layout`, cut to its
// shapes and sweeping; once complete it stops and hides.
void showSkeletonWhile(bool incomplete, components::SkeletonView &skeleton, const QList<QWidget *> &shapes,
                       const std::function<void()> &layout);

}  // namespace community::screens
