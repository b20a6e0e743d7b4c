#include "app/ApplicationIcon.h"

#include <QFile>

// Resources compiled into a static library must be registered by hand; this must sit outside any namespace.
static void registerApplicationIcons()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(appicons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace app {

QIcon applicationIcon(const Flavour &flavour)
{
    registerApplicationIcons();
    const QString path = QStringLiteral(":/app/icons/%1.svg").arg(flavour.bundleIdentifier);
    return QFile::exists(path) ? QIcon(path) : QIcon();
}

}  // namespace app
