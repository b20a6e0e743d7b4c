#include "community/PublishBody.h"

#include "platform/cloud/RecordJsonWriter.h"
#include "platform/foundation/WorkInRuns.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <vector>

namespace community {

namespace {

// Fewer records than this are written out on the calling thread alone: a thread costs more than they do.
constexpr qsizetype kRecordsPerThread = 128;
constexpr qsizetype kMostThreads = 4;

}  // namespace

std::optional<QByteArray> publishBodyWithRecords(const QList<cloud::Record> &records, const QString &idempotencyKey,
                                                 const QString &noteRecordName, const QString &description, qsizetype limitBytes)
{
    QByteArray body = "{\"records\":[";
    const qsizetype runs = foundation::runsFor(records.size(), kRecordsPerThread, kMostThreads);
    // Each run's records, each after a comma but the very first; every run stops once the body as a
    // whole is over the limit.
    std::vector<QByteArray> written(static_cast<size_t>(runs));
    std::atomic<qsizetype> bytes{body.size()};
    foundation::workInRuns(runs, records.size(), [&](qsizetype run, qsizetype from, qsizetype to) {
        QByteArray &out = written[size_t(run)];
        for (qsizetype i = from; i < to && bytes.load(std::memory_order_relaxed) <= limitBytes; ++i) {
            const qsizetype had = out.size();
            if (i > 0)
                out += ',';
            cloud::appendRecordJson(out, records.at(i), cloud::FieldSelection::AllKeys);
            bytes.fetch_add(out.size() - had, std::memory_order_relaxed);
        }
    });
    if (bytes.load() > limitBytes)
        return std::nullopt;
    body.reserve(bytes.load() + description.size() * 3 + 256);
    for (const QByteArray &run : written)
        body += run;
    const QJsonObject rest{{QStringLiteral("idempotencyKey"), idempotencyKey},
                           {QStringLiteral("noteRecordName"), noteRecordName},
                           {QStringLiteral("description"), description}};
    body += "]," + QJsonDocument(rest).toJson(QJsonDocument::Compact).mid(1);
    return body;
}

}  // namespace community
