#pragma once

#include "platform/store/ObjectID.h"
#include "platform/store/PersistentStore.h"

#include <QString>

#include <sqlite3.h>

namespace test {

// Makes every later fetch of an entity fail in the store that holds `holder`, as a damaged file would:
// the entity's table is renamed under the store's connection. The store's other tables still read.
inline bool breakEntityTable(const store::ObjectID &holder, const QString &entity)
{
    store::PersistentStore *file = holder.persistentStore();
    if (!file)
        return false;
    const QByteArray sql = QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(entity).toUtf8();
    return sqlite3_exec(file->connection(), sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace test
