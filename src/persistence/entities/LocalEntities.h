#pragma once

#include "platform/store/ManagedObject.h"

#include <QByteArray>
#include <QString>

namespace persistence {

// A cached note thumbnail, keyed by the note's record name (held in `recordID`). Kept in "Local".
class Thumb : public store::ManagedObject {
public:
    STORE_ENTITY(Thumb)
    STORE_OPTIONAL_ATTRIBUTE(QString, recordID, setRecordID)
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, image, setImage)
};

// What the upload needs to delete the record of an object of the "Shared" store after the object is
// gone. Kept in "Local".
class DeletedCloudKitObject : public store::ManagedObject {
public:
    STORE_ENTITY(DeletedCloudKitObject)
    STORE_OPTIONAL_ATTRIBUTE(QString, recordType, setRecordType)
    // The deleted object's recordID bytes, copied unchanged.
    STORE_OPTIONAL_ATTRIBUTE(QByteArray, recordID, setRecordID)
    STORE_OPTIONAL_ATTRIBUTE(QString, ownername, setOwnername)
    STORE_OPTIONAL_ATTRIBUTE(QString, recordName, setRecordName)
};

}  // namespace persistence
