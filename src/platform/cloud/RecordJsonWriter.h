#pragma once

#include "platform/cloud/RecordCoding.h"

#include <QByteArray>
#include <QStringView>

namespace cloud {

// The JSON forms of RecordCoding.h written as text straight into a request's buffer, without building
// a document first: the same values, members in the order QJsonDocument writes them (sorted by key), so
// that what is sent is what recordToJson's document would send. For requests made on every save.

// `text` as a JSON string, quotes included.
void appendJsonString(QByteArray &out, QStringView text);
void appendRecordIDJson(QByteArray &out, const RecordID &recordID);
void appendRecordJson(QByteArray &out, const Record &record, FieldSelection selection);

}  // namespace cloud
