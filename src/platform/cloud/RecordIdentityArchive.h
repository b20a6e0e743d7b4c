#pragma once

#include "platform/cloud/RecordID.h"
#include "platform/foundation/archive/ArchiveRegistry.h"
#include "platform/foundation/archive/ArchiveResult.h"

#include <QByteArray>

namespace cloud {

// The stored byte form of record identity. Every stored object keeps its record ID in these bytes and
// tombstones copy them unchanged, so the form never changes silently: it is pinned byte for byte by
// RecordIdentityTest, and a change of fields needs a new class version (see README.md).
inline constexpr const char *kRecordIDClassName = "RecordID";
inline constexpr const char *kRecordZoneIDClassName = "RecordZoneID";
inline constexpr int kRecordIDClassVersion = 1;
inline constexpr int kRecordZoneIDClassVersion = 1;

// Adds the coders of RecordID and RecordZoneID. False when either name is already registered.
bool registerRecordIdentityClasses(foundation::ArchiveRegistry &registry);

// The archive of one record ID (a typed RecordID object holding a typed RecordZoneID). Cannot fail.
QByteArray archiveRecordID(const RecordID &recordID);

// Reads bytes written by archiveRecordID. Anything else fails and nothing is returned: a bad archive,
// another root value, unknown or missing fields, fields of the wrong kind, and empty names.
foundation::ArchiveResult<RecordID> unarchiveRecordID(const QByteArray &data);

}  // namespace cloud
