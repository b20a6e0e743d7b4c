#pragma once

#include <QIcon>
#include <QPixmap>

namespace ui {

// An icon's picture in the given mode: the normal and active forms are the picture itself; the greyed
// or selected form is the one the application's style gives any other icon.
QPixmap pixmapInMode(QPixmap normal, QIcon::Mode mode);

}  // namespace ui
