/*
 * Classifies a save by comparing author strings, and makes the unique author an overlay is
 * recognised by.
 */
#include "overlay/ChangeOrigin.h"

#include "persistence/manager/SaveAuthors.h"

#include <QUuid>

namespace overlay {

ChangeOrigin changeOriginOf(const QString &author, const QString &ownAuthor)
{
    // Without the empty check, an unset own author would claim saves that carry none.
    if (!ownAuthor.isEmpty() && author == ownAuthor)
        return ChangeOrigin::ThisOverlay;
    if (author == persistence::syncSaveAuthor())
        return ChangeOrigin::Sync;
    return ChangeOrigin::ThisProcess;
}

QString newOverlayAuthor()
{
    return QStringLiteral("overlay ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

}  // namespace overlay
