#pragma once

#include "environment/Flavour.h"

#include <QIcon>

namespace app {

// The flavour's application icon, bundled as an SVG named after the bundle identifier (the name the
// installed desktop file and icon theme use too). A null icon only if the bundle lacks the file.
QIcon applicationIcon(const Flavour &flavour);

}  // namespace app
