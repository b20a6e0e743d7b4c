// Reads arbitrary bytes as a record's JSON text and as a change feed's page. Reading must never crash,
// and a record the text reader reads must be the very record the document reader gives for the same
// text (which also lets some malformed text pass that the text reader refuses).
#include "platform/cloud/RecordCoding.h"
#include "platform/cloud/RecordTextCoding.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// The record as the service form writes it, with what that form leaves out.
QByteArray written(const std::optional<cloud::Record> &record)
{
    if (!record)
        return "none";
    QJsonObject out = cloud::recordToJson(*record, cloud::FieldSelection::AllKeys);
    out.insert(QStringLiteral("owner"), record->recordID().zoneID.ownerName);
    out.insert(QStringLiteral("created"),
               record->created().userRecordName +
                   QString::number(record->created().timestamp.toMSecsSinceEpoch()));
    out.insert(QStringLiteral("modified"),
               record->modified().userRecordName +
                   QString::number(record->modified().timestamp.toMSecsSinceEpoch()));
    return QJsonDocument(out).toJson(QJsonDocument::Compact);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)cloud::decodeZoneChangesPage(input);
    (void)cloud::peekZoneChangesContinuation(input);
    const auto read = cloud::recordFromJsonText(input);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson('[' + input + ']', &error);
    const std::optional<cloud::Record> expected =
        error.error == QJsonParseError::NoError && document.array().size() == 1
            ? cloud::recordFromJson(document.array().at(0))
            : std::nullopt;
    if (read && written(read) != written(expected))
        std::abort();
    return 0;
}
