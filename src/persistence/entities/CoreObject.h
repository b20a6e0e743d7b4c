#pragma once

#include "persistence/entities/SharingState.h"
#include "platform/cloud/RecordID.h"
#include "platform/store/ManagedObject.h"

#include <QByteArray>
#include <QDateTime>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace persistence {

// The base of every synced entity: the identity under which an object is known in all three stores, on
// every device, in entity data and in records, and the questions the library asks of any stored object.
//
// Every member runs on the queue of the object's context. Walks up the library tree carry the objects
// already visited, so a stored cycle (a folder filed under its own sub-folder) ends the walk instead of
// looping.
class CoreObject : public store::ManagedObject {
public:
    STORE_OPTIONAL_ATTRIBUTE(QDateTime, added, setAdded)
    STORE_OPTIONAL_ATTRIBUTE(QDateTime, lastUpdate, setLastUpdate)
    STORE_OPTIONAL_ATTRIBUTE(QString, recordName, setRecordName)
    // The record ID in its stored byte form (cloud::archiveRecordID).
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, recordID, setRecordIDData)
    // The owner of the record's zone: absent, empty or the current-user marker for the user's own
    // objects, another user's record name for objects of a share the user joined.
    STORE_OPTIONAL_ATTRIBUTE(QString, ownername, setOwnername)

    // The entity name: the record type and the prefix of the record name.
    QString recordType() const;

    // The record ID for a record name and owner: the record name alone in the default zone when
    // `isPublic`, else the name in "myZone" of the owner (the current user when the owner is absent or
    // empty).
    static cloud::RecordID makeRecordID(const QString &recordName, const std::optional<QString> &ownername,
                                        bool isPublic);

    // Builds the record ID from recordName and ownername and stores its bytes in recordID, replacing any
    // stored one. An object without a record name is first given one (recordType + "." + a new UUID).
    void setRecordID(bool isPublic);
    // The stored record ID; without one (or with bytes that do not decode, which is logged), one built
    // now and not stored. A nameless object is given a record name first.
    cloud::RecordID cloudKitRecordID(bool isPublic);

    SharingState sharingState() const;
    // In the "Shared" store with no "parent.parent": the top object of a share.
    bool isShareRoot() const;
    // The owning Note or Folder: a folder group answers its folder, a note or folder the folder holding
    // its group (or the folder named by its parenttag), everything inside a document its note. Null for
    // entities without a parent.
    std::shared_ptr<CoreObject> logicalParent() const;
    // Sets lastUpdate of every logical ancestor to one new time; the object itself is left alone.
    void touchAncestors() const;
    // Before the object is deleted: when it has a record ID and lives in the "Shared" store, inserts a
    // DeletedCloudKitObject into the object's context and the "Local" store, with the record ID bytes
    // copied unchanged, the record type, owner and record name. Does nothing otherwise. Saves nothing.
    void createDeletionTombstone() const;

    // The folder group, note, annotation group … this object is filed under (the "parent" relationship),
    // or null.
    std::shared_ptr<CoreObject> parentObject() const;

private:
    SharingState sharingState(QSet<const store::ManagedObject *> &visited) const;
};

}  // namespace persistence
