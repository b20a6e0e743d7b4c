/*
 * Copies the parent link unconditionally, an absent one included, and the "parent" field only when
 * the server's record holds one.
 */
#include "sync/upload/SharedRootPlacement.h"

namespace cloudsync {

void keepServerParent(cloud::Record &sent, const cloud::Record &server)
{
    static const QString kParentField = QStringLiteral("parent");
    sent.setParent(server.parent());
    if (const auto field = server.value(kParentField))
        sent.setValue(kParentField, *field);
}

}  // namespace cloudsync
