#pragma once

#include "platform/cloud/CloudError.h"
#include "platform/cloud/Record.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace cloud {

// The service's JSON read straight from its text into records, for the answers that run to megabytes
// (a zone's change feed): no document is built, and what repeats from record to record (keys, types,
// zone and user names) is read once. Each reading gives exactly what RecordCoding's gives for the
// document of the same text (the same checks, a member given twice counting as its last), and text
// that is not JSON gives nothing.

// One record's text, as recordFromJson reads its value.
std::optional<Record> recordFromJsonText(QByteArrayView json);

// The first zone of a `changes/zone` answer.
struct ZoneChangesPage {
    // The zone's error, as errorFromJson reads it.
    std::optional<CloudError> error;
    // None when the answer holds no token as a string.
    std::optional<QString> changeToken;
    bool moreComing = false;
    // The changed records in the service's order; one that does not have the documented shape is left out.
    QList<Record> changed;
    // The deleted records' IDs and types; an entry without a readable ID is left out.
    QList<std::pair<RecordID, QString>> deleted;
};
// None when the text is not one JSON object. An answer without zones reads as a zone without a token.
std::optional<ZoneChangesPage> decodeZoneChangesPage(QByteArrayView json);

// The token and "more coming" a `changes/zone` answer ends with, read from its last bytes alone, as the
// service writes them (`…,"changeToken":"…","moreComing":true}]}`): a guess to ask for the next page
// with before the answer is read, which the reading must confirm. None when the end is not in that form.
std::optional<std::pair<QString, bool>> peekZoneChangesContinuation(QByteArrayView json);

// The value of a member of the text's top-level object as text, when the text is one JSON object;
// `found` tells whether the member is there. False when the text is not one JSON object.
bool topLevelMember(QByteArrayView json, QByteArrayView key, QByteArrayView &value, bool &found);

}  // namespace cloud
