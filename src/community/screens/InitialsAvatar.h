#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace community::screens {

// The picture of a user without a photo: the first letters of up to two words of the name, white on a
// colour chosen from the name (the same name always gets the same colour).
QImage initialsAvatar(const QString &name, int size);

}  // namespace community::screens
