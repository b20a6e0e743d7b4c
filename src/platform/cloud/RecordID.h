#pragma once

#include "platform/cloud/RecordZoneID.h"

#include <QHashFunctions>
#include <QMetaType>
#include <QString>

namespace cloud {

// The identity of a record: its name and the zone that holds it.
struct RecordID {
    QString recordName;
    RecordZoneID zoneID;

    friend bool operator==(const RecordID &, const RecordID &) = default;
    friend size_t qHash(const RecordID &id, size_t seed = 0)
    {
        return qHashMulti(seed, id.recordName, id.zoneID.zoneName, id.zoneID.ownerName);
    }
};

}  // namespace cloud

Q_DECLARE_METATYPE(cloud::RecordID)
