#pragma once

#include "platform/cloud/RecordValue.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>

namespace cloud {

// A record as the service stores it: a type, an ID, named fields, the link to its parent record in the
// sharing hierarchy, and whether it is the root of a share. A value, copied freely.
//
// Changed keys are the fields set or removed since the record was made or last marked as fetched.
class Record {
public:
    Record(QString recordType, RecordID recordID);

    const QString &recordType() const { return m_recordType; }
    const RecordID &recordID() const { return m_recordID; }

    // The field's value, or none when the record has no such field.
    std::optional<RecordValue> value(const QString &key) const;
    bool contains(const QString &key) const { return m_fields.contains(key); }
    void setValue(const QString &key, RecordValue value);
    // A value as the service holds it, read from its answer: not a change to send.
    void setFetchedValue(const QString &key, RecordValue value) { m_fields.insert(key, std::move(value)); }
    void removeValue(const QString &key);
    // Removes the key and counts it as changed whether or not the record held it, so a save sends it
    // as removed.
    void sendAsRemoved(const QString &key);

    // Every key with a value, sorted.
    QStringList allKeys() const { return m_fields.keys(); }
    // Every field, by key (sorted): for reading them all without a lookup each.
    const QMap<QString, RecordValue> &fields() const { return m_fields; }
    // Whether any field holds an asset (alone or in a list).
    bool holdsAssets() const;
    // Keys set or removed since the record was made or marked fetched, sorted.
    QStringList changedKeys() const;
    // Forgets the changed keys: the record now reads as it came from the service.
    void markFetched() { m_changed.clear(); }

    const std::optional<Reference> &parent() const { return m_parent; }
    void setParent(std::optional<Reference> parent) { m_parent = std::move(parent); }

    // Whether a share hangs on this record (it is the top of a share).
    bool isShareRoot() const { return m_isShareRoot; }
    void setShareRoot(bool isShareRoot) { m_isShareRoot = isShareRoot; }

    // The service's tag of the version this record was read from; empty for a record the service has
    // not seen. A save that must not overwrite another device's change sends it back.
    const QString &recordChangeTag() const { return m_recordChangeTag; }
    void setRecordChangeTag(QString tag) { m_recordChangeTag = std::move(tag); }

    // Who made and who last changed the record, and when, as the service stamped them (never sent).
    struct Stamp {
        QString userRecordName;
        QDateTime timestamp;
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    const Stamp &created() const { return m_created; }
    const Stamp &modified() const { return m_modified; }
    void setServerStamps(Stamp created, Stamp modified)
    {
        m_created = std::move(created);
        m_modified = std::move(modified);
    }

private:
    QString m_recordType;
    RecordID m_recordID;
    QMap<QString, RecordValue> m_fields;
    QSet<QString> m_changed;
    std::optional<Reference> m_parent;
    bool m_isShareRoot = false;
    QString m_recordChangeTag;
    Stamp m_created;
    Stamp m_modified;
};

}  // namespace cloud
