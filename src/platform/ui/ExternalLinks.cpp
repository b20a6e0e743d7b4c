/*
 * Checks a link's scheme against a short list and hands it to the desktop only when it passes.
 */
#include "platform/ui/ExternalLinks.h"

#include <QDesktopServices>

namespace ui {

bool isAllowedExternalLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

bool openExternalLink(const QUrl &url)
{
    if (!isAllowedExternalLink(url))
        return false;
    // False here can also mean that the desktop could not open an allowed link.
    return QDesktopServices::openUrl(url);
}

}  // namespace ui
