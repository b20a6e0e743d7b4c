#include "overlay/ChangeOrigin.h"

#include "persistence/manager/SaveAuthors.h"

#include <atomic>

namespace overlay {

ChangeOrigin changeOriginOf(const QString &author, const QString &ownAuthor)
{
    if (!ownAuthor.isEmpty() && author == ownAuthor)
        return ChangeOrigin::ThisOverlay;
    if (author == persistence::syncSaveAuthor())
        return ChangeOrigin::Sync;
    return ChangeOrigin::ThisProcess;
}

QString newOverlayAuthor()
{
    static std::atomic<int> overlays{0};
    return QStringLiteral("overlay %1").arg(++overlays);
}

}  // namespace overlay
