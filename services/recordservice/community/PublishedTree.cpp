#include "PublishedTree.h"

#include "CommunityRules.h"
#include "FieldValues.h"
#include "Limits.h"
#include "Names.h"
#include "RecordEncoder.h"
#include "RequestDecoder.h"
#include "platform/foundation/WorkInRuns.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <array>
#include <vector>

namespace recordservice::community {

namespace {

ServiceError badTree(const QString &reason) { return makeError(ErrorCode::InvalidArguments, reason); }

// How many rows one statement writes. A tree's rows go in statements of these sizes, largest first,
// so that each table needs a handful of prepared statements whatever the tree's size.
constexpr std::array<int, 5> kRowsPerStatement{256, 64, 16, 4, 1};

// "head (row), (row), … tail" for `rows` rows. In `row`, "$1" to "$9" are parameters every row
// shares and each "?" the next parameter of its own, numbered on from `shared`.
QByteArray multiRowText(const char *head, const char *row, int shared, int rows, const char *tail)
{
    QByteArray text(head);
    int next = shared + 1;
    for (int r = 0; r < rows; ++r) {
        text += r ? ", " : " ";
        for (const char *c = row; *c; ++c) {
            if (*c == '?')
                text += '$' + QByteArray::number(next++);
            else
                text += *c;
        }
    }
    return text + tail;
}

// The texts of one statement for each size of kRowsPerStatement, made once: the engines keep a
// prepared statement for each text.
struct MultiRowStatement {
    std::array<QByteArray, kRowsPerStatement.size()> texts;
    MultiRowStatement(const char *head, const char *row, int shared, const char *tail)
    {
        for (size_t i = 0; i < kRowsPerStatement.size(); ++i)
            texts[i] = multiRowText(head, row, shared, kRowsPerStatement[i], tail);
    }
};

// Runs `statement` over `count` items, as few statements as kRowsPerStatement allows; `bind` appends
// the parameters of items [from, from + n) after the shared ones. `seen` gets each statement's rows.
template <typename Bind, typename Seen>
Status runInStatements(SqlConnection &db, const MultiRowStatement &statement, const QList<SqlValue> &shared, qsizetype count, Bind bind,
                       Seen seen)
{
    qsizetype from = 0;
    for (size_t size = 0; size < kRowsPerStatement.size(); ++size) {
        const int n = kRowsPerStatement[size];
        while (count - from >= n) {
            QList<SqlValue> params = shared;
            bind(params, from, n);
            auto rows = db.run(statement.texts[size].constData(), params);
            if (!rows)
                return rows.error();
            seen(*rows);
            from += n;
        }
    }
    return success();
}

}  // namespace

bool mayBeInPublishedNote(const QString &recordType)
{
    return isCommunityType(recordType) && recordType != QLatin1String("FolderGroup") && recordType != QLatin1String("Note")
        && recordType != QLatin1String("Folder");
}

namespace {

// One record of a published tree as it was read, before its place in the tree is checked.
struct ReadRecord {
    RecordInput input;
    FieldLinks links;
    QByteArray fieldsJson;  // the fields as stored
};

// Reads one record of the request: what a save checks of a record by itself.
Outcome<ReadRecord> readRecord(const QJsonValue &value)
{
    auto input = decodeRecord(value);
    if (!input)
        return input.error();
    if (input->id.zone.zoneName != QLatin1String(kPublicZoneName))
        return badTree(QStringLiteral("a published note's records are named in the default zone"));
    // A null value removes a field of a saved record; a new one has no field to remove.
    QJsonObject &fields = input->fields;
    bool removals = false;
    for (auto it = fields.constBegin(); it != fields.constEnd() && !removals; ++it)
        removals = it.value().isNull();
    if (removals) {
        for (auto it = fields.begin(); it != fields.end();)
            it = it.value().isNull() ? fields.erase(it) : it + 1;
    }
    ReadRecord read{std::move(*input), {}, {}};
    read.links = linksOf(read.input.fields);
    read.fieldsJson = compactJson(read.input.fields);
    return read;
}

// Fewer records than this are read on the calling thread alone: a thread costs more than they do.
constexpr qsizetype kRecordsPerThread = 128;
constexpr qsizetype kMostThreads = 4;

// Every record of `records` read (readRecord), in order. The records do not depend on each other, so a
// large tree's are read on a few threads at once, each taking a run of them; a run stops at its first
// record in error, as the records after it are never looked at.
std::vector<std::optional<Outcome<ReadRecord>>> readRecords(const QJsonArray &records)
{
    std::vector<std::optional<Outcome<ReadRecord>>> read(static_cast<size_t>(records.size()));
    foundation::workInRuns(foundation::runsFor(records.size(), kRecordsPerThread, kMostThreads), records.size(),
                           [&](qsizetype, qsizetype from, qsizetype to) {
                               for (qsizetype i = from; i < to; ++i) {
                                   read[size_t(i)].emplace(readRecord(records.at(i)));
                                   if (!*read[size_t(i)])
                                       return;
                               }
                           });
    return read;
}

}  // namespace

Outcome<PublishedTree> readPublishedTree(PublicWriter &tx, const QJsonArray &records, const QString &noteName)
{
    if (records.isEmpty())
        return badTree(QStringLiteral("a published note starts with the note's record"));
    if (records.size() > kMaxPublishedRecords + 1)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("a published note holds at most %1 records").arg(kMaxPublishedRecords));
    std::vector<std::optional<Outcome<ReadRecord>>> read = readRecords(records);
    PublishedTree tree;
    tree.rows.reserve(records.size() - 1);
    QSet<QString> names;
    names.reserve(records.size());
    QSet<QString> assets;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // In the order given, so that the first fault of the request is the one reported.
    for (qsizetype i = 0; i < records.size(); ++i) {
        Outcome<ReadRecord> &record = *read[size_t(i)];
        if (!record)
            return record.error();
        RecordInput &input = record->input;
        const QString &name = input.id.recordName;
        if (names.contains(name))
            return badTree(QStringLiteral("\"%1\" is given twice").arg(name));
        assets.unite(record->links.assetHashes);
        if (i == 0) {
            if (input.recordType != QLatin1String("Note") || name != noteName)
                return badTree(QStringLiteral("a published note starts with the Note \"%1\"").arg(noteName));
            names.insert(name);
            tree.noteFields = input.fields;
            continue;
        }
        if (!mayBeInPublishedNote(input.recordType))
            return badTree(QStringLiteral("a published note cannot hold a %1 record").arg(input.recordType));
        // Parents come first, so the records make one tree below the note and no cycle.
        if (!input.parent || !names.contains(input.parent->recordName))
            return badTree(QStringLiteral("\"%1\" does not lie below an earlier record of the note").arg(name));
        PublishedTree::Row row;
        if (input.parent->deleteSelf)
            row.deleteSelfTargets.insert(input.parent->recordName);
        for (const Link &link : std::as_const(record->links.references)) {
            if (link.deleteSelf)
                row.deleteSelfTargets.insert(link.recordName);
        }
        row.assetHashes = std::move(record->links.assetHashes);
        row.record.recordName = name;
        row.record.recordType = input.recordType;
        row.record.fieldsJson = std::move(record->fieldsJson);
        row.record.parent = input.parent;
        row.record.createdBy = tx.session().userRecordName;
        row.record.createdMs = now;
        row.record.modifiedBy = tx.session().userRecordName;
        row.record.modifiedMs = now;
        names.insert(name);
        tree.rows.append(std::move(row));
    }
    // A delete-self reference may point at a later record of the tree, but never out of it.
    for (const PublishedTree::Row &row : std::as_const(tree.rows)) {
        for (const QString &target : row.deleteSelfTargets) {
            if (!names.contains(target))
                return makeError(ErrorCode::ReferenceViolation, QStringLiteral("\"%1\" refers to \"%2\", which the note lacks").arg(row.record.recordName, target));
        }
    }
    for (const QString &hash : std::as_const(assets)) {
        auto usable = tx.canUseAsset(hash);
        if (!usable)
            return usable.error();
        if (!*usable)
            return makeError(ErrorCode::AssetFileNotFound, QStringLiteral("an asset of the note was not uploaded"));
    }
    return tree;
}

Outcome<std::optional<QString>> insertPublishedRows(PublicWriter &tx, const QString &noteName, const QList<PublishedTree::Row> &rows,
                                                    qint64 firstSeq)
{
    static const MultiRowStatement kTombstones("DELETE FROM record_tombstones WHERE zone_id = $1 AND record_name IN (", "?", 1, ")");
    static const MultiRowStatement kRecords(
        "INSERT INTO records (zone_id, record_name, record_type, fields, parent_name, parent_delete_self, change_seq, created_by, "
        "created_ms, modified_by, modified_ms, published_note) VALUES",
        "($1, ?, ?, ?, ?, ?, ?, $2, $3, $2, $3, $4)", 4, " ON CONFLICT (zone_id, record_name) DO NOTHING RETURNING record_name");
    static const MultiRowStatement kLinks("INSERT INTO record_links (zone_id, record_name, target_name) VALUES", "($1, ?, ?)", 1,
                                          " ON CONFLICT DO NOTHING");
    static const MultiRowStatement kAssetRefs("INSERT INTO asset_refs (zone_id, record_name, sha256) VALUES", "($1, ?, ?)", 1,
                                              " ON CONFLICT DO NOTHING");
    SqlConnection &db = tx.db();
    const QList<SqlValue> zone{tx.zoneId()};
    auto none = [](const SqlRows &) {};
    // A deleted record of the same name leaves the feed when its name is published again.
    if (Status status = runInStatements(
            db, kTombstones, zone, rows.size(),
            [&](QList<SqlValue> &params, qsizetype from, int n) {
                for (qsizetype i = from; i < from + n; ++i)
                    params.append(rows[i].record.recordName);
            },
            none);
        !status)
        return status.error();
    // The rows themselves; a name already there is left as it is and missing from what was written.
    QSet<QString> written;
    written.reserve(rows.size());
    const qint64 createdMs = rows.isEmpty() ? 0 : rows.first().record.createdMs;
    if (Status status = runInStatements(
            db, kRecords, {tx.zoneId(), tx.session().userRecordName, createdMs, noteName}, rows.size(),
            [&](QList<SqlValue> &params, qsizetype from, int n) {
                for (qsizetype i = from; i < from + n; ++i) {
                    const StoredRecord &record = rows[i].record;
                    params << record.recordName << record.recordType << record.fieldsJson
                           << (record.parent ? SqlValue{record.parent->recordName} : SqlValue{})
                           << qint64(record.parent && record.parent->deleteSelf) << firstSeq + i;
                }
            },
            [&](const SqlRows &inserted) {
                for (const SqlRow &row : inserted)
                    written.insert(row.text(0));
            });
        !status)
        return status.error();
    if (written.size() != rows.size()) {
        for (const PublishedTree::Row &row : rows) {
            if (!written.contains(row.record.recordName))
                return std::optional<QString>{row.record.recordName};
        }
    }
    // Their delete-self links and asset references, as pairs.
    auto pairsOf = [&](auto member) {
        QList<std::pair<QString, QString>> pairs;
        for (const PublishedTree::Row &row : rows) {
            for (const QString &other : row.*member)
                pairs.append({row.record.recordName, other});
        }
        return pairs;
    };
    for (const auto &[statement, pairs] : {std::pair{&kLinks, pairsOf(&PublishedTree::Row::deleteSelfTargets)},
                                           std::pair{&kAssetRefs, pairsOf(&PublishedTree::Row::assetHashes)}}) {
        if (Status status = runInStatements(
                db, *statement, zone, pairs.size(),
                [&pairs = pairs](QList<SqlValue> &params, qsizetype from, int n) {
                    for (qsizetype i = from; i < from + n; ++i)
                        params << pairs[i].first << pairs[i].second;
                },
                none);
            !status)
            return status.error();
    }
    return std::optional<QString>{};
}

}  // namespace recordservice::community
