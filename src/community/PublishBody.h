#pragma once

#include "platform/cloud/Record.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace community {

// The body of a publish that carries the note's records: {"records": [...], "idempotencyKey", "noteRecordName",
// "description"}, the records in their order, each as the record service's JSON form of all its keys.
// None when the body would pass `limitBytes` (the note is then staged instead).
//
// A large note's records are written out on a few threads at once, each taking a run of them: they do
// not depend on each other, and on one thread a note of a thousand records takes longer to write out
// than its page assets take to upload, which the publish waits for anyway.
std::optional<QByteArray> publishBodyWithRecords(const QList<cloud::Record> &records, const QString &idempotencyKey,
                                                 const QString &noteRecordName, const QString &description, qsizetype limitBytes);

}  // namespace community
