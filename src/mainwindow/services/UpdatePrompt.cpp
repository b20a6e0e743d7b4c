/*
 * Reads the store page's address from the settings and shows the update overlay over a view; the
 * caller links the two through the openStorePage callback.
 */
#include "mainwindow/services/UpdatePrompt.h"

#include "platform/foundation/UserDefaults.h"
#include "ui/components/alerts/Overlays.h"

#include <QWidget>

namespace mainwindow {

std::optional<QUrl> storePage(const foundation::UserDefaults &defaults)
{
    const QString address = defaults.string(QString::fromLatin1(kStorePageAddressKey)).value_or(QString()).trimmed();
    if (address.isEmpty())
        return std::nullopt;
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return std::nullopt;
    return url;
}

void showUpdatePromptIfNeeded(bool newer, QWidget *view, std::function<void()> openStorePage)
{
    if (!newer || !view)
        return;
    components::showDownloadGuideOverlay(view, QStringLiteral("Please Update App"),
                                         QStringLiteral("Click here to open the App Store & updates"),
                                         std::move(openStorePage));
}

}  // namespace mainwindow
