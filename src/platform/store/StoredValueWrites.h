#pragma once

#include "platform/store/ObjectID.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace store {

// Attribute values written straight into saved rows by the save that takes them to the stores, without
// objects: for changes of many rows whose new values are known without reading the rows as objects
// (content moved with its page). Each written row gets its change-log entry like an updated object, and
// the contexts holding one of the objects take the new values when they hear of the save.
struct StoredValueWrites {
    QString entityName;
    // Stored (non-transient) attributes of the entity, each once.
    QStringList keys;
    // A label the caller keeps with the writes (the history names the note they belong to); not stored.
    QString owner;
    struct Row {
        ObjectID id;          // permanent, of the entity
        QString recordName;   // for the change log (empty: none)
        QVariantList values;  // one per key, of the attribute's type (invalid: nil)
        // The values before the write, one per key, for callers that record the change; may be empty.
        QVariantList previous;
        // The row's version after the save that wrote it; 0 until then, or when the row was gone.
        qint64 version = 0;
    };
    QList<Row> rows;
};

}  // namespace store
