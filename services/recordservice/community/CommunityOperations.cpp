/*
 * Carries out the community's writes on the public zone: profiles, published notes, likes,
 * comments, follows, tags, searches and subscriptions. An operation reads its body and checks it
 * with finish before it touches the store, then loads and writes through the PublicWriter it was
 * given. Counters are fields of the counted record, and bump moves them in the same transaction as
 * the record that is counted. A relation's record name follows from its pair, so a repeated
 * request meets the existing record instead of counting twice. Nothing here commits or rolls back:
 * an operation can fail after its first writes, so the caller must not commit after an error.
 */
#include "CommunityOperations.h"

#include "CommunityRules.h"
#include "FieldValues.h"
#include "Names.h"
#include "NoteDownload.h"
#include "PublishedTree.h"
#include "RecordEncoder.h"
#include "RecordRows.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <QUuid>

namespace recordservice::community {

namespace {

// Records the service owns itself (tags) are created by this name, so that no account's deletion
// takes them along and no account can change them.
const QString kServiceCreator = QStringLiteral("_community");
// Relation record names are made from the pair they relate, so one pair has one record.
const QUuid kRelationNamespace = QUuid::fromString(QStringLiteral("{6f1c9a52-3d0e-4b8e-9a57-2f8d4c1b7e60}"));

ServiceError invalid(const QString &reason) { return makeError(ErrorCode::InvalidArguments, reason); }
ServiceError refused(const QString &reason) { return makeError(ErrorCode::PermissionFailure, reason); }
ServiceError missing(const QString &reason) { return makeError(ErrorCode::UnknownItem, reason); }

// A version 5 UUID is a hash of its input, so the same pair gives the same name on every call. The
// order matters: A following B and B following A are two records. The newline keeps the pairs
// "ab", "c" and "a", "bc" apart. Changing the namespace, the order or the upper case would leave
// the stored relations unfound.
QString relationName(const char *prefix, const QString &first, const QString &second)
{
    const QUuid id = QUuid::createUuidV5(kRelationNamespace, first + u'\n' + second);
    return QLatin1String(prefix) + id.toString(QUuid::WithoutBraces).toUpper();
}

// Random, unlike relationName: for records of which one user may have several on the same note.
QString newName(const char *prefix) { return QLatin1String(prefix) + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// The caller's profile record name, which link fields, parents and the owner column hold. The
// created_by of a record holds the session's user record name instead, so ownership checks compare
// with that one and not with this.
QString me(const PublicWriter &tx) { return profileRecordName(tx.session().userRecordName); }

// The body's members are read first and checked once.
Status finish(JsonReader &body)
{
    // Values read from the body before this point may come from a failed read, so they must not be
    // used until this has returned success.
    if (body.failed())
        return body.error();
    return success();
}

// The acting user's profile as read, which must be there and active: suspended and deleted users act
// no more.
Status checkActiveProfile(const std::optional<StoredRecord> &profile)
{
    if (!profile)
        return missing(QStringLiteral("save a community profile first"));
    // setUserStatus writes 0 for active, -1 for suspended and -2 for deleted, so comparing with 0
    // turns both of the others away.
    if (intField(fieldsOf(*profile), "snstatus") != 0)
        return refused(QStringLiteral("this account is suspended or deleted"));
    return success();
}

Outcome<StoredRecord> activeProfileOfCaller(PublicWriter &tx)
{
    auto profile = tx.load(me(tx));
    if (!profile)
        return profile.error();
    if (Status active = checkActiveProfile(*profile); !active)
        return active.error();
    // The outer layer tells whether the read worked, the inner one whether the record exists. Both
    // are settled by now, so taking the record out cannot meet an empty value.
    return **profile;
}

// A record as read, which must be there, of this type, and active when `activeOnly`.
Outcome<StoredRecord> checkOfType(const std::optional<StoredRecord> &record, const QString &name, const char *type, bool activeOnly)
{
    // A record of another type, or an inactive one, gets the same answer as a name that does not
    // exist. The test for existence has to come first, as the others look into the record.
    if (!record || record->recordType != QLatin1String(type) || (activeOnly && intField(fieldsOf(*record), "snstatus") != 0))
        return missing(QStringLiteral("no %1 \"%2\"").arg(QLatin1String(type), name));
    return *record;
}

Outcome<StoredRecord> loadOfType(PublicWriter &tx, const QString &name, const char *type, bool activeOnly)
{
    auto record = tx.load(name);
    if (!record)
        return record.error();
    return checkOfType(*record, name, type, activeOnly);
}

// Moves a counter of a record, as this transaction read it (its fields as read, when they are at
// hand), by `delta` (never below 0) and returns its new value.
Outcome<qint64> bump(PublicWriter &tx, const StoredRecord &record, QJsonObject fields, const char *key, qint64 delta)
{
    // With a delta of -1, a counter at 5 becomes 4 and one at 0 stays at 0.
    const qint64 value = std::max<qint64>(0, intField(fields, key) + delta);
    // The fields object is written back with this one key changed, so it must be the record's
    // latest state in this transaction: an older copy would undo what was written in between.
    fields.insert(QLatin1String(key), intValue(value));
    if (Status status = tx.updateFields(record, fields); !status)
        return status.error();
    return value;
}

Outcome<qint64> bump(PublicWriter &tx, const StoredRecord &record, const char *key, qint64 delta)
{
    return bump(tx, record, fieldsOf(record), key, delta);
}

Outcome<qint64> bump(PublicWriter &tx, const QString &recordName, const char *key, qint64 delta)
{
    // Loads the record anew, so this form is the one to use when the transaction may have changed
    // it since the caller last read it.
    auto record = tx.load(recordName);
    if (!record)
        return record.error();
    if (!*record)
        return qint64(0);  // the counted record is gone: nothing left to count on
    return bump(tx, **record, key, delta);
}

bool isPublicProfile(const StoredRecord &profile)
{
    // A profile without the setting is public, and only the text "0" makes it private. The value
    // is compared as text because toString gives an empty text for a JSON number, which would then
    // count as public.
    const QJsonObject value = fieldsOf(profile).value(QLatin1String("snispublic")).toObject();
    return value.isEmpty() || value.value(QLatin1String("value")).toString() != QLatin1String("0");
}

// Hangs a record below another so that it goes when that one goes: likes, comments and tag links
// below their note, a note below its publisher's profile, a follow below the followed user, a
// tag's follow below the tag.
Link deleteSelfLink(const QString &name) { return Link{name, true}; }

// The names of a staged note's tree ($1 the staging zone, $2 the note), by record parent. A macro so
// that each statement stays one constant text (the engines keep prepared statements by their text's
// address).
#define COMMUNITY_TREE_CTE                                                                                                              \
    "WITH RECURSIVE tree(name, depth) AS (SELECT CAST($2 AS TEXT), 0 UNION SELECT r.record_name, t.depth + 1 FROM records r JOIN tree t " \
    "ON r.parent_name = t.name WHERE r.zone_id = $1 AND t.depth < 64) "
// The same names when the staging zone holds the note's tree and nothing else (as the client stages
// a note, in a zone of its own): the zone's records, without walking the tree again for each statement.
#define COMMUNITY_ZONE_CTE "WITH tree(name) AS (SELECT record_name FROM records WHERE zone_id = $1 AND CAST($2 AS TEXT) IS NOT NULL) "

// A statement over the tree, in its two forms.
struct TreeStatement {
    // Walks at most 64 levels below the note. The bound also ends the walk if parents form a
    // circle: each lap gives the same names a new depth, so UNION alone would not drop them as
    // duplicates.
    const char *walked;
    // Does not filter by $2 but still names it, so that both forms take the same parameters and a
    // caller can switch between them without changing its list.
    const char *wholeZone;
    const char *text(bool whole) const { return whole ? wholeZone : walked; }
};
#define COMMUNITY_TREE_STATEMENT(body) TreeStatement{COMMUNITY_TREE_CTE body, COMMUNITY_ZONE_CTE body}

}  // namespace

// The row's presence is the whole mark. It is looked up on each call, so adding or removing a row
// counts from the next operation on.
Outcome<bool> isAdministrator(SqlConnection &db, qint64 accountId)
{
    auto rows = db.run("SELECT 1 FROM community_admins WHERE account_id = $1", {accountId});
    if (!rows)
        return rows.error();
    return !rows->isEmpty();
}

// Creates the caller's profile or changes it, after claiming the user name in
// community_user_names. The first name, last name and bio are written on every call, whereas
// isPublic and photo change only when the body has them.
Outcome<QJsonObject> saveProfile(PublicWriter &tx, JsonReader &body)
{
    const QString firstName = body.string("firstName", false);
    const QString lastName = body.string("lastName", false);
    const QString userName = body.string("userName");
    const QString bio = body.string("bio", false);
    const std::optional<bool> isPublic = body.boolean("isPublic");
    // A photo has three cases. Left out, the stored one stays; null or an empty object removes it;
    // an asset value replaces it. photoGiven tells the first case from the second, since photo is
    // empty in both.
    const bool photoGiven = body.has("photo");
    const QJsonObject photo = photoGiven && !body.isNull("photo") ? body.object("photo") : QJsonObject{};
    if (Status status = finish(body); !status)
        return status.error();
    if (!isValidCommunityUserName(userName))
        return invalid(QStringLiteral("a user name has 3 to 32 characters a-z 0-9 . _"));
    if (!isValidProfileText(firstName, 64) || !isValidProfileText(lastName, 64) || !isValidProfileText(bio, 500))
        return invalid(QStringLiteral("names have at most 64 characters and a bio at most 500, without control characters"));
    if (!photo.isEmpty()) {
        qint64 bytes = 0;
        if (Status checked = checkFieldValue(photo, bytes); !checked || photo.value(QLatin1String("type")).toString() != QLatin1String("asset"))
            return invalid(QStringLiteral("a photo is an asset value"));
        const QString hash = photo.value(QLatin1String("value")).toObject().value(QLatin1String("sha256")).toString();
        // The account must own the asset itself: knowing the hash of someone else's file is not
        // enough to show it on a profile.
        auto owned = tx.db().run("SELECT 1 FROM asset_owners WHERE sha256 = $1 AND account_id = $2", {hash, tx.session().accountId});
        if (!owned)
            return owned.error();
        if (owned->isEmpty())
            return makeError(ErrorCode::AssetFileNotFound, QStringLiteral("upload the photo first"));
    }
    // User names stay unique among every profile, suspended and deleted ones too, by the names'
    // table kept beside the profiles.
    auto taken = tx.db().run("SELECT profile_name FROM community_user_names WHERE user_name = $1", {userName});
    if (!taken)
        return taken.error();
    // The name may already be this profile's own, as when only the bio changes. That is no
    // conflict, and the names' table is then left as it is.
    if (!taken->isEmpty() && taken->first().text(0) != me(tx))
        return makeError(ErrorCode::ConstraintViolation, QStringLiteral("this user name is taken"));
    // The name is free, so the profile's old row goes before the new one is added, and a profile
    // holds one name at a time. Going from "kim" to "kim.b" frees "kim" for others. A first save
    // deletes nothing here.
    if (taken->isEmpty()) {
        if (auto renamed = tx.db().run("DELETE FROM community_user_names WHERE profile_name = $1", {me(tx)}); !renamed)
            return renamed.error();
        if (auto named = tx.db().run("INSERT INTO community_user_names (user_name, profile_name) VALUES ($1, $2)", {userName, me(tx)}); !named)
            return named.error();
    }
    auto existing = tx.load(me(tx));
    if (!existing)
        return existing.error();
    // Starts from the stored fields, so that the counters and the status survive a save: saving a
    // profile does not lift a suspension. Only a new profile gets status 0 and counters at 0.
    QJsonObject fields = *existing ? fieldsOf(**existing) : QJsonObject{};
    if (!*existing) {
        fields.insert(QStringLiteral("snstatus"), intValue(0));
        for (const char *counter : {"snnotescount", "snfollowerscount", "snfollowingscount"})
            fields.insert(QLatin1String(counter), intValue(0));
    }
    fields.insert(QStringLiteral("snfirstname"), stringValue(firstName));
    fields.insert(QStringLiteral("snlastname"), stringValue(lastName));
    fields.insert(QStringLiteral("snusername"), stringValue(userName));
    fields.insert(QStringLiteral("snbio"), stringValue(bio));
    if (isPublic)
        fields.insert(QStringLiteral("snispublic"), intValue(*isPublic ? 1 : 0));
    if (photoGiven) {
        if (photo.isEmpty())
            fields.remove(QStringLiteral("snphoto"));
        else
            fields.insert(QStringLiteral("snphoto"), photo);
    }
    if (Status status = tx.put(QStringLiteral("FolderGroup"), me(tx), fields); !status)
        return status.error();
    // The status is returned as stored, so a suspended user's save still answers -1.
    return QJsonObject{{QStringLiteral("userRecordName"), me(tx)}, {QStringLiteral("status"), intField(fields, "snstatus")}};
}

namespace {

// A name of the note taken in the public zone: one's own published note, or another's record.
ServiceError takenName(PublicWriter &tx, const QString &name, const QString &creator)
{
    // The creator is a user record name, as created_by holds it. publishGivenTree passes an empty
    // one when it finds no holder, and that reads as another user's record.
    return creator == tx.session().userRecordName
        ? makeError(ErrorCode::ConstraintViolation, QStringLiteral("\"%1\" is published already; delete it first").arg(name))
        : refused(QStringLiteral("\"%1\" is another user's record").arg(name));
}

// The note itself, with what the service decides about a published note, whatever the copy said.
Status putPublishedNote(PublicWriter &tx, const QString &noteName, QJsonObject fields, const QString &description)
{
    // These inserts come after the copied fields and replace them: a copy that brings a
    // snlikescount of 500 or an editor's choice mark is still published with 0 for both.
    fields.insert(QStringLiteral("sndescription"), stringValue(description));
    fields.insert(QStringLiteral("snoriginaluser"), stringValue(me(tx)));
    for (const char *key : {"snlikescount", "sncommentscount", "sndownloadcount", "sniseditorchoice", "snstatus"})
        fields.insert(QLatin1String(key), intValue(0));
    fields.insert(QStringLiteral("parent"), referenceValue(me(tx), true));
    // The nullopt says that no record of this name exists yet, which both callers have checked
    // before. The link to the profile makes the note go when its publisher's profile is removed.
    return tx.put(std::nullopt, QStringLiteral("Note"), noteName, fields, deleteSelfLink(me(tx)));
}

// A note whose records came with the request: written once, straight into the public zone. Returns
// how many records lie below the note.
Outcome<qsizetype> publishGivenTree(PublicWriter &tx, const QString &noteName, const QJsonArray &records, const QString &description)
{
    // Reads the whole tree from the request before anything is written, so a malformed one costs
    // no writes.
    auto tree = readPublishedTree(tx, records, noteName);
    if (!tree)
        return tree.error();
    // Only the note's own name is checked here. The names below it are checked by
    // insertPublishedRows, which hands back one that is taken.
    auto existing = tx.load(noteName);
    if (!existing)
        return existing.error();
    if (*existing)
        return takenName(tx, noteName, (*existing)->createdBy);
    if (Status status = putPublishedNote(tx, noteName, tree->noteFields, description); !status)
        return status.error();
    auto taken = insertPublishedRows(tx, noteName, tree->rows, tx.reserveSeqs(tree->rows.size()));
    if (!taken)
        return taken.error();
    // The note has been written by now, so this refusal counts on the transaction being dropped:
    // committed, it would leave a note without its records.
    if (*taken) {
        // Loaded to learn who holds the name, which decides between "published already" and
        // "another user's record".
        auto holder = tx.load(**taken);
        if (!holder)
            return holder.error();
        return takenName(tx, **taken, *holder ? (*holder)->createdBy : QString());
    }
    // Lists what lies below the note, not the note itself, each entry with its name, type and
    // parent. namesOutsideDownload works from this list, so no second read of the rows is needed.
    QList<TreeEntry> entries;
    entries.reserve(tree->rows.size());
    for (const PublishedTree::Row &row : std::as_const(tree->rows))
        entries.append({row.record.recordName, row.record.recordType, row.record.parent ? row.record.parent->recordName : QString()});
    if (Status status = finishPublishedNoteColumn(tx.db(), tx.zoneId(), noteName, namesOutsideDownload(noteName, entries)); !status)
        return status.error();
    return tree->rows.size();
}

// A note staged in a private zone of the caller's: its tree by record parent, copied in a few
// set-based statements. Returns how many records lie below the note.
Outcome<qsizetype> publishStagedTree(PublicWriter &tx, const QString &noteName, const QString &zoneName, const QString &description)
{
    // The zone is looked up within the private database of the session's own account, so a zone of
    // the same name in another account is not found.
    auto zone = tx.db().run("SELECT z.id FROM zones z JOIN databases d ON d.id = z.database_id WHERE d.account_id = $1 AND d.scope = 0 "
                            "AND z.zone_name = $2",
                            {tx.session().accountId, zoneName});
    if (!zone)
        return zone.error();
    if (zone->isEmpty())
        return makeError(ErrorCode::ZoneNotFound, QStringLiteral("no zone \"%1\" in the private database").arg(zoneName));
    const qint64 stagingZone = zone->first().integer(0);
    auto root = loadStoredRecord(tx.db(), stagingZone, noteName);
    if (!root)
        return root.error();
    // The root has to be a Note: without this check, any record's name would let its tree be
    // published as a note's.
    if (!*root || (*root)->recordType != QLatin1String("Note"))
        return missing(QStringLiteral("the zone holds no Note \"%1\"").arg(noteName));
    // The names and types of everything below the note by record parent, as the staging zone holds them.
    auto tree = tx.db().run(COMMUNITY_TREE_CTE "SELECT r.record_name, r.record_type, r.parent_name FROM records r WHERE r.zone_id = $1 AND r.record_name IN "
                                                "(SELECT name FROM tree WHERE name <> $2)",
                            {stagingZone, noteName});
    if (!tree)
        return tree.error();
    const qsizetype records = tree->size();
    // The count leaves out the note itself, so a note with exactly kMaxPublishedRecords records
    // below it still passes.
    if (records > kMaxPublishedRecords)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("a published note holds at most %1 records").arg(kMaxPublishedRecords));
    // All types are checked before the first write, and one that may not be published refuses the
    // whole note instead of being left out.
    for (const SqlRow &row : *tree) {
        const QString type = row.text(1);
        if (!mayBeInPublishedNote(type))
            return invalid(QStringLiteral("a published note cannot hold a %1 record").arg(type));
    }
    auto zoneSize = tx.db().run("SELECT COUNT(*) FROM records WHERE zone_id = $1", {stagingZone});
    if (!zoneSize)
        return zoneSize.error();
    // The tree is part of the zone, so equal counts mean equal sets; the added 1 is the note
    // itself. With 120 records below the note, a zone of 121 takes the simple form, while a zone
    // of 122 holds something else and the tree is walked.
    const bool wholeZone = zoneSize->first().integer(0) == records + 1;
    // Every name must be free in the public zone: a published record is never written over.
    static const TreeStatement kTaken =
        COMMUNITY_TREE_STATEMENT("SELECT p.record_name, p.created_by FROM records p WHERE p.zone_id = $3 AND p.record_name IN (SELECT name FROM tree) LIMIT 1");
    // Covers the note and everything below it in one query. A single row is enough, since one
    // taken name refuses the whole publication.
    auto taken = tx.db().run(kTaken.text(wholeZone), {stagingZone, noteName, tx.zoneId()});
    if (!taken)
        return taken.error();
    if (!taken->isEmpty())
        return takenName(tx, taken->first().text(0), taken->first().text(1));
    if (Status status = putPublishedNote(tx, noteName, fieldsOf(**root), description); !status)
        return status.error();
    // The rest of the tree as it is staged, in a few statements whatever its size: the rows with their
    // own change numbers, their delete-self links and their asset references (checked when staged).
    const qint64 firstSeq = tx.reserveSeqs(records);
    // Taken once, so that the copied rows share one creation and modification time. The times and
    // users of the staged rows are not carried over.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The staging zone, the note and the public zone are $1 to $3 in each copy statement; only the
    // insert into records needs more.
    const QList<SqlValue> inTree{stagingZone, noteName, tx.zoneId()};
    // The statements skip the note itself, which putPublishedNote has written with its own fields.
    // Tombstones go first: a name that was deleted and is published again would otherwise stand as
    // deleted and present at once.
    static const TreeStatement kCopies[] = {
        COMMUNITY_TREE_STATEMENT("DELETE FROM record_tombstones WHERE zone_id = $3 AND record_name IN (SELECT name FROM tree WHERE name <> $2)"),
        COMMUNITY_TREE_STATEMENT("INSERT INTO records (zone_id, record_name, record_type, fields, parent_name, parent_delete_self, change_seq, "
                                 "created_by, created_ms, modified_by, modified_ms, published_note) SELECT CAST($3 AS BIGINT), r.record_name, "
                                 "r.record_type, r.fields, r.parent_name, r.parent_delete_self, CAST($4 AS BIGINT) + ROW_NUMBER() OVER (ORDER BY "
                                 "r.record_name), CAST($5 AS TEXT), CAST($6 AS BIGINT), CAST($5 AS TEXT), CAST($6 AS BIGINT), CAST($2 AS TEXT) "
                                 "FROM records r WHERE r.zone_id = $1 "
                                 "AND r.record_name IN (SELECT name FROM tree WHERE name <> $2)"),
        COMMUNITY_TREE_STATEMENT("INSERT INTO record_links (zone_id, record_name, target_name) SELECT CAST($3 AS BIGINT), l.record_name, "
                                 "l.target_name FROM record_links l WHERE l.zone_id = $1 AND l.record_name IN (SELECT name FROM tree WHERE name <> $2)"),
        COMMUNITY_TREE_STATEMENT("INSERT INTO asset_refs (zone_id, record_name, sha256) SELECT CAST($3 AS BIGINT), a.record_name, a.sha256 "
                                 "FROM asset_refs a WHERE a.zone_id = $1 AND a.record_name IN (SELECT name FROM tree WHERE name <> $2)"),
    };
    // One list per statement, in the order of kCopies. ROW_NUMBER starts at 1, hence firstSeq - 1:
    // with three records and a firstSeq of 101, the rows get 100 + 1 to 100 + 3, which is 101 to
    // 103, the numbers reserved.
    const QList<SqlValue> copyParams[] = {inTree, inTree + QList<SqlValue>{firstSeq - 1, tx.session().userRecordName, now}, inTree, inTree};
    for (size_t i = 0; i < std::size(kCopies); ++i) {
        if (auto done = tx.db().run(kCopies[i].text(wholeZone), copyParams[i]); !done)
            return done.error();
    }
    QList<TreeEntry> entries;
    entries.reserve(records);
    for (const SqlRow &row : *tree)
        entries.append({row.text(0), row.text(1), row.text(2)});
    if (Status status = finishPublishedNoteColumn(tx.db(), tx.zoneId(), noteName, namesOutsideDownload(noteName, entries)); !status)
        return status.error();
    return records;
}

}  // namespace

// Publishes a note and then brings everything that refers to it up to date: a record and a count
// for each hashtag of the description, the publisher's note count and the row in community_notes.
// The tree goes first, because the tag links hang below the note.
Outcome<QJsonObject> publishNote(PublicWriter &tx, JsonReader &body)
{
    // The note's records come with the request, or were staged in a private zone beforehand.
    const bool given = body.has("records");
    // Read only when no records are given, so that the reader does not ask for a member that this
    // form of the request leaves out.
    const QString zoneName = given ? QString() : body.string("zoneName");
    const QJsonArray givenRecords = given ? body.array("records") : QJsonArray{};
    const QString noteName = body.string("noteRecordName");
    const QString description = body.string("description", false);
    if (Status status = finish(body); !status)
        return status.error();
    if (given && body.has("zoneName"))
        return invalid(QStringLiteral("a note is published from its records or from a zone, not both"));
    // size() counts UTF-16 units, so a character outside the basic plane takes two of the 5000.
    if ((!given && !isValidZoneName(zoneName)) || !isValidRecordName(noteName) || description.size() > 5000)
        return invalid(QStringLiteral("publishing takes a zone, a note's record name and a description of at most 5000 characters"));
    // The note will hang below this profile and be counted on it, so the profile must exist before
    // anything is written.
    auto profile = activeProfileOfCaller(tx);
    if (!profile)
        return profile.error();
    auto published = given ? publishGivenTree(tx, noteName, givenRecords, description) : publishStagedTree(tx, noteName, zoneName, description);
    if (!published)
        return published.error();
    // The note itself is not counted: with three records below it, the answer says 3.
    const qsizetype records = *published;
    const QStringList tags = hashtagsOf(description);
    for (const QString &tag : tags) {
        const QString tagName = QStringLiteral("Tags.") + tag;
        auto existing = tx.load(tagName);
        if (!existing)
            return existing.error();
        // The first note with a tag creates the tag's record. It starts at 0 because the bump
        // below counts this note, which makes it 1. It has no parent, so removing a note does not
        // take the tag along.
        if (!*existing) {
            QJsonObject fields{{QStringLiteral("sntag"), stringValue(tag)}, {QStringLiteral("snnotescount"), intValue(0)},
                               {QStringLiteral("snfollowerscount"), intValue(0)}};
            if (Status status = tx.put(QStringLiteral("Tags"), tagName, fields, std::nullopt, kServiceCreator); !status)
                return status.error();
        }
        if (auto counted = bump(tx, tagName, "snnotescount", 1); !counted)
            return counted.error();
        // The link's parent is the note, which is how removeNote finds the tags whose counts it
        // has to lower.
        const QJsonObject link{{QStringLiteral("sntagid"), stringValue(tagName)}, {QStringLiteral("snnoteid"), stringValue(noteName)},
                               {QStringLiteral("snstatus"), intValue(0)}};
        if (Status status = tx.put(QStringLiteral("Tag_Note"), relationName("Tag_Note.", tagName, noteName), link, deleteSelfLink(noteName)); !status)
            return status.error();
    }
    auto notes = bump(tx, me(tx), "snnotescount", 1);
    if (!notes)
        return notes.error();
    // community_notes repeats the note's owner, status and editor's choice outside the record's
    // fields. Whatever changes one must change the other: setEditorsChoice, setUserStatus and
    // removeNote do so.
    if (auto indexed = tx.db().run("INSERT INTO community_notes (record_name, owner, created_ms, status, editors_choice) VALUES ($1, $2, $3, 0, 0)",
                                   {noteName, me(tx), QDateTime::currentMSecsSinceEpoch()});
        !indexed)
        return indexed.error();
    QJsonArray tagList;
    for (const QString &tag : tags)
        tagList.append(tag);
    return QJsonObject{{QStringLiteral("noteRecordName"), noteName}, {QStringLiteral("records"), records}, {QStringLiteral("tags"), tagList}};
}

// Removes a published note with its tree, likes, comments and tag links, and takes it off its
// owner's and its tags' counts.
static Status removeNote(PublicWriter &tx, const StoredRecord &note)
{
    // Read before the note is removed, since the tag links go with it and the tags to count down
    // could no longer be told.
    auto links = tx.db().run("SELECT fields FROM records WHERE zone_id = $1 AND parent_name = $2 AND record_type = 'Tag_Note'",
                             {tx.zoneId(), note.recordName});
    if (!links)
        return links.error();
    for (const SqlRow &row : *links) {
        // Each link names one tag. bump loads the tag's record afresh and accepts one that is
        // gone, so a missing tag does not stop the removal.
        if (auto counted = bump(tx, stringField(QJsonDocument::fromJson(row.blob(0)).object(), "sntagid"), "snnotescount", -1); !counted)
            return counted.error();
    }
    if (auto removed = tx.remove(note.recordName); !removed)
        return removed.error();
    if (auto unindexed = tx.db().run("DELETE FROM community_notes WHERE record_name = $1", {note.recordName}); !unindexed)
        return unindexed.error();
    // The count belongs to the publisher and not to the caller, who may be an administrator.
    if (auto counted = bump(tx, profileRecordName(note.createdBy), "snnotescount", -1); !counted)
        return counted.error();
    return success();
}

Outcome<QJsonObject> deleteNote(PublicWriter &tx, JsonReader &body)
{
    const QString noteName = body.string("noteRecordName");
    if (Status status = finish(body); !status)
        return status.error();
    // Asks for the note whatever its status, so the note of a suspended user can be deleted too.
    auto note = loadOfType(tx, noteName, "Note", false);
    if (!note)
        return note.error();
    // The administrators' table is asked only when the caller is not the publisher.
    if (note->createdBy != tx.session().userRecordName) {
        auto admin = isAdministrator(tx.db(), tx.session().accountId);
        if (!admin)
            return admin.error();
        if (!*admin)
            return refused(QStringLiteral("only its publisher or an administrator deletes a note"));
    }
    if (Status status = removeNote(tx, *note); !status)
        return status.error();
    return QJsonObject{{QStringLiteral("deleted"), noteName}};
}

Outcome<QJsonObject> setEditorsChoice(PublicWriter &tx, JsonReader &body)
{
    const QString noteName = body.string("noteRecordName");
    const std::optional<bool> choice = body.boolean("editorsChoice");
    if (Status status = finish(body); !status)
        return status.error();
    if (!choice)
        return invalid(QStringLiteral("editorsChoice is required"));
    // Comes before the note is loaded, so a caller who is no administrator gets the same refusal
    // whether the note exists or not.
    auto admin = isAdministrator(tx.db(), tx.session().accountId);
    if (!admin)
        return admin.error();
    if (!*admin)
        return refused(QStringLiteral("only an administrator marks editors' choices"));
    auto note = loadOfType(tx, noteName, "Note", false);
    if (!note)
        return note.error();
    QJsonObject fields = fieldsOf(*note);
    fields.insert(QStringLiteral("sniseditorchoice"), intValue(*choice ? 1 : 0));
    // The mark is kept twice, in the note's fields and in community_notes, and both are written in
    // this transaction so that they agree.
    if (Status status = tx.updateFields(*note, fields); !status)
        return status.error();
    if (auto indexed = tx.db().run("UPDATE community_notes SET editors_choice = $2 WHERE record_name = $1", {noteName, qint64(*choice ? 1 : 0)}); !indexed)
        return indexed.error();
    return QJsonObject{{QStringLiteral("editorsChoice"), *choice}};
}

// Adds one on every call. No record ties a download to its caller, so repeating the request counts
// again, unlike a like. The caller needs no profile, but a note whose status is not 0 is not found
// and not counted.
Outcome<QJsonObject> countDownload(PublicWriter &tx, JsonReader &body)
{
    const QString noteName = body.string("noteRecordName");
    if (Status status = finish(body); !status)
        return status.error();
    auto note = loadOfType(tx, noteName, "Note", true);
    if (!note)
        return note.error();
    auto count = bump(tx, noteName, "sndownloadcount", 1);
    if (!count)
        return count.error();
    return QJsonObject{{QStringLiteral("downloadCount"), *count}};
}

// Must build the same name as setLike does, with the profile first and the note second. Otherwise
// a lookup by this name would miss the like.
QString likeRecordName(const Session &session, const QString &noteName)
{
    return relationName("Likes.", profileRecordName(session.userRecordName), noteName);
}

// Names the three records that setLike loads, and has to be kept in step with its loadAll. The
// body is read here without checks: a missing or mistyped note name gives an empty one, and
// setLike does the refusing.
QStringList likeReadAhead(const Session &session, const QJsonObject &body)
{
    const QString noteName = body.value(QLatin1String("noteRecordName")).toString();
    return {profileRecordName(session.userRecordName), noteName, likeRecordName(session, noteName)};
}

Outcome<QJsonObject> setLike(PublicWriter &tx, JsonReader &body)
{
    const QString noteName = body.string("noteRecordName");
    const std::optional<bool> liked = body.boolean("liked");
    if (Status status = finish(body); !status)
        return status.error();
    if (!liked)
        return invalid(QStringLiteral("liked is required"));
    // The caller's profile, the note and the like, read together: a like is one of the busiest writes.
    const QString likeName = relationName("Likes.", me(tx), noteName);
    auto read = tx.loadAll({me(tx), noteName, likeName});
    if (!read)
        return read.error();
    if (Status active = checkActiveProfile(read->value(me(tx))); !active)
        return active.error();
    auto note = checkOfType(read->value(noteName), noteName, "Note", true);
    if (!note)
        return note.error();
    const std::optional<StoredRecord> existing = read->value(likeName);
    const QJsonObject noteFields = fieldsOf(*note);
    // Starts as the stored count, which is the answer when nothing changes. On a note with 7
    // likes, a first like answers 8 and a second one 8 again; taking it back answers 7, and so
    // does taking it back twice.
    qint64 count = intField(noteFields, "snlikescount");
    // Only a change of state counts: liking twice is one like.
    if (*liked && !existing) {
        const QJsonObject fields{{QStringLiteral("snuserid"), stringValue(me(tx))},
                                 {QStringLiteral("snnoteid"), stringValue(noteName)},
                                 {QStringLiteral("snnoteuserid"), stringValue(profileRecordName(note->createdBy))},
                                 {QStringLiteral("snstatus"), intValue(0)}};
        if (Status status = tx.put(existing, QStringLiteral("Likes"), likeName, fields, deleteSelfLink(noteName)); !status)
            return status.error();
        // The note as this transaction read it: the like's own record is not the note.
        auto bumped = bump(tx, *note, noteFields, "snlikescount", 1);
        if (!bumped)
            return bumped.error();
        count = *bumped;
        // Only a new like is announced, to the note's publisher. Repeating it or taking it back
        // announces nothing.
        tx.announce(profileRecordName(note->createdBy), QStringLiteral("likes"));
    } else if (!*liked && existing) {
        if (auto removed = tx.remove(likeName); !removed)
            return removed.error();
        // Removing the like, which lies below the note, leaves the note's own record as it was
        // read, so its fields can still be used for the new count.
        auto bumped = bump(tx, *note, noteFields, "snlikescount", -1);
        if (!bumped)
            return bumped.error();
        count = *bumped;
    }
    return QJsonObject{{QStringLiteral("liked"), *liked}, {QStringLiteral("likesCount"), count}};
}

Outcome<QJsonObject> addComment(PublicWriter &tx, JsonReader &body)
{
    const QString noteName = body.string("noteRecordName");
    const QString text = body.string("text", false);
    if (Status status = finish(body); !status)
        return status.error();
    // Counted in UTF-16 units, like the description of a note.
    if (text.size() > 10000)
        return invalid(QStringLiteral("a comment has at most 10000 characters"));
    if (auto profile = activeProfileOfCaller(tx); !profile)
        return profile.error();
    auto note = loadOfType(tx, noteName, "Note", true);
    if (!note)
        return note.error();
    // The name is random, so a user can comment on a note several times. It also means that a
    // request sent twice makes two comments.
    const QString name = newName("Comments.");
    const QJsonObject fields{{QStringLiteral("snnoteid"), stringValue(noteName)},
                             {QStringLiteral("snuserid"), stringValue(me(tx))},
                             {QStringLiteral("sncomment"), stringValue(text)},
                             {QStringLiteral("snnoteuserid"), stringValue(profileRecordName(note->createdBy))},
                             {QStringLiteral("snstatus"), intValue(0)}};
    if (Status status = tx.put(QStringLiteral("Comments"), name, fields, deleteSelfLink(noteName)); !status)
        return status.error();
    // Counted by name, so the note is read once more after the comment was written, and the count
    // in the answer includes it.
    auto count = bump(tx, noteName, "sncommentscount", 1);
    if (!count)
        return count.error();
    tx.announce(profileRecordName(note->createdBy), QStringLiteral("comments"));
    return QJsonObject{{QStringLiteral("commentRecordName"), name}, {QStringLiteral("commentsCount"), *count}};
}

// Counts an established follow on both users.
static Status countFollow(PublicWriter &tx, const QString &follower, const QString &followed, qint64 delta)
{
    // To be called only when a follow reaches status 0 or leaves it, with 1 or -1: pending and
    // declined requests are on neither count. If A follows B, A's snfollowingscount and B's
    // snfollowerscount move together.
    if (auto counted = bump(tx, follower, "snfollowingscount", delta); !counted)
        return counted.error();
    if (auto counted = bump(tx, followed, "snfollowerscount", delta); !counted)
        return counted.error();
    return success();
}

Outcome<QJsonObject> follow(PublicWriter &tx, JsonReader &body)
{
    const QString target = body.string("userRecordName");
    if (Status status = finish(body); !status)
        return status.error();
    if (target == me(tx))
        return invalid(QStringLiteral("one does not follow oneself"));
    if (auto profile = activeProfileOfCaller(tx); !profile)
        return profile.error();
    // A suspended or deleted user is not found here and cannot be followed.
    auto followed = loadOfType(tx, target, "FolderGroup", true);
    if (!followed)
        return followed.error();
    const QString name = relationName("Followers.", me(tx), target);
    auto existing = tx.load(name);
    if (!existing)
        return existing.error();
    // The status is 0 for an established follow, 1 for a pending request, 2 for a declined one,
    // and -1 here stands for no record. Only 0 ends the call early, so a declined request can be
    // made again: it becomes 1, or 0 if the target's profile is public by now.
    const qint64 before = *existing ? intField(fieldsOf(**existing), "snstatus") : -1;
    if (before == 0)
        return QJsonObject{{QStringLiteral("status"), 0}, {QStringLiteral("followRecordName"), name}};
    const qint64 status = isPublicProfile(*followed) ? 0 : 1;
    const QJsonObject fields{{QStringLiteral("snfirst_userid"), stringValue(me(tx))},
                             {QStringLiteral("snsecond_userid"), stringValue(target)},
                             {QStringLiteral("snstatus"), intValue(status)}};
    // Writes over an earlier request under the same name. The parent is the followed user, and
    // deleteProfile finds a user's followers by that parent.
    if (Status saved = tx.put(QStringLiteral("Followers"), name, fields, deleteSelfLink(target)); !saved)
        return saved.error();
    if (status == 0) {
        // An established follow has returned above, so the status turns to 0 here for the first
        // time and both users are counted once.
        if (Status counted = countFollow(tx, me(tx), target, 1); !counted)
            return counted.error();
        // A follow made, not a request (nor, later, a request accepted): only that is announced.
        if (!*existing)
            tx.announce(target, QStringLiteral("followers"));
    }
    return QJsonObject{{QStringLiteral("status"), status}, {QStringLiteral("followRecordName"), name}};
}

Outcome<QJsonObject> unfollow(PublicWriter &tx, JsonReader &body)
{
    const QString target = body.string("userRecordName");
    if (Status status = finish(body); !status)
        return status.error();
    // The caller comes first in the pair, so this ends the caller's follow of the target and not
    // the target's follow of the caller.
    const QString name = relationName("Followers.", me(tx), target);
    auto existing = tx.load(name);
    if (!existing)
        return existing.error();
    // Nothing to end is no error: unfollowing twice is one unfollow.
    if (!*existing)
        return QJsonObject{{QStringLiteral("status"), -1}};
    // Read before the record goes, because it decides whether the counts have to move.
    const qint64 before = intField(fieldsOf(**existing), "snstatus");
    if (auto removed = tx.remove(name); !removed)
        return removed.error();
    // Only an established follow was counted; a request or a declined one counted nothing.
    if (before == 0) {
        if (Status counted = countFollow(tx, me(tx), target, -1); !counted)
            return counted.error();
    }
    return QJsonObject{{QStringLiteral("status"), -1}};
}

Outcome<QJsonObject> answerFollow(PublicWriter &tx, JsonReader &body)
{
    const QString name = body.string("followRecordName");
    const std::optional<bool> accept = body.boolean("accept");
    if (Status status = finish(body); !status)
        return status.error();
    if (!accept)
        return invalid(QStringLiteral("accept is required"));
    // The name comes from the client, so the record is loaded by type here, and the checks below
    // settle whose request it is and whether it is still open.
    auto request = loadOfType(tx, name, "Followers", false);
    if (!request)
        return request.error();
    QJsonObject fields = fieldsOf(*request);
    // snsecond_userid is the user to be followed and snfirst_userid the one who asked, so nobody
    // can accept a request of their own.
    if (stringField(fields, "snsecond_userid") != me(tx))
        return refused(QStringLiteral("only the user a request is addressed to answers it"));
    // Accepting the same request twice would count the follow twice; the second call finds status
    // 0 and ends here.
    if (intField(fields, "snstatus") != 1)
        return invalid(QStringLiteral("only a pending request is answered"));
    // A declined request stays as a record with status 2 instead of being removed. follow can turn
    // it into a new request, and unfollow removes it without touching the counts.
    const qint64 status = *accept ? 0 : 2;
    fields.insert(QStringLiteral("snstatus"), intValue(status));
    // The parent is passed on as it was: the follow must stay below the followed user to go with
    // that profile and to be found by deleteProfile.
    if (Status saved = tx.put(QStringLiteral("Followers"), name, fields, request->parent); !saved)
        return saved.error();
    if (status == 0) {
        if (Status counted = countFollow(tx, stringField(fields, "snfirst_userid"), me(tx), 1); !counted)
            return counted.error();
    }
    return QJsonObject{{QStringLiteral("status"), status}};
}

Outcome<QJsonObject> setUserStatus(PublicWriter &tx, JsonReader &body)
{
    const QString target = body.string("userRecordName");
    // Values from -2 to 0 are accepted, and a missing one is refused below, so that a forgotten
    // member cannot be taken for 0, which would reactivate the user.
    const std::optional<qint64> status = body.integer("status", -2, 0);
    if (Status read = finish(body); !read)
        return read.error();
    if (!status)
        return invalid(QStringLiteral("status is 0 (active), -1 (suspended) or -2 (deleted)"));
    auto admin = isAdministrator(tx.db(), tx.session().accountId);
    if (!admin)
        return admin.error();
    if (!*admin)
        return refused(QStringLiteral("only an administrator changes a user's status"));
    // Loaded whatever its status, since lifting a suspension starts from a profile that is not
    // active.
    auto profile = loadOfType(tx, target, "FolderGroup", false);
    if (!profile)
        return profile.error();
    QJsonObject fields = fieldsOf(*profile);
    // Deleting an account is final; a suspension is undone with status 0.
    if (intField(fields, "snstatus") == -2 && *status != -2)
        return refused(QStringLiteral("a deleted account stays deleted"));
    // From -1 to 0 gets here, and so does 0 to -2, but -2 to 0 does not. Setting -2 on a deleted
    // account passes and writes the same status again.
    fields.insert(QStringLiteral("snstatus"), intValue(*status));
    if (Status saved = tx.updateFields(*profile, fields); !saved)
        return saved.error();
    // The user's notes carry the user's status, all of them in this one transaction.
    auto notes = tx.db().run("SELECT record_name FROM records WHERE zone_id = $1 AND record_type = 'Note' AND created_by = $2",
                             {tx.zoneId(), profile->createdBy});
    if (!notes)
        return notes.error();
    for (const SqlRow &row : *notes) {
        // The query gives names only. Each note is loaded in full, because updateFields needs the
        // record as it stands and its other fields have to be kept.
        auto note = loadOfType(tx, row.text(0), "Note", false);
        if (!note)
            return note.error();
        QJsonObject noteFields = fieldsOf(*note);
        // Replaces the note's own status with the user's, so a suspended user's notes are no
        // longer found by setLike, addComment and countDownload until the status is 0 again.
        noteFields.insert(QStringLiteral("snstatus"), intValue(*status));
        if (Status saved = tx.updateFields(*note, noteFields); !saved)
            return saved.error();
    }
    // The owner column holds the profile's record name, whereas created_by in the query above
    // holds the user record name. That is why one takes target and the other profile->createdBy.
    if (auto indexed = tx.db().run("UPDATE community_notes SET status = $2 WHERE owner = $1", {target, *status}); !indexed)
        return indexed.error();
    return QJsonObject{{QStringLiteral("status"), *status}, {QStringLiteral("notes"), notes->size()}};
}

namespace {

// The tag a tag operation's body names, as it is kept; the body holds nothing else.
Outcome<QString> tagOfBody(JsonReader &body)
{
    const QString typed = body.string("tag");
    if (Status status = finish(body); !status)
        return status.error();
    // The operations build record names from the normalised tag and answer with it, so the answer
    // can differ from what was typed.
    const auto tag = normalisedTag(typed);
    if (!tag)
        return invalid(QStringLiteral("a tag has 1 to 64 letters, digits or _"));
    return *tag;
}

}  // namespace

Outcome<QJsonObject> followTag(PublicWriter &tx, JsonReader &body)
{
    const auto tag = tagOfBody(body);
    if (!tag)
        return tag.error();
    if (auto profile = activeProfileOfCaller(tx); !profile)
        return profile.error();
    const QString tagName = QStringLiteral("Tags.") + *tag;
    // followTag does not create tags. Their records come from publishNote, so a tag that no
    // published note has used is refused.
    if (auto record = loadOfType(tx, tagName, "Tags", false); !record)
        return record.error();
    const QString name = relationName("Tag_User.", me(tx), tagName);
    auto existing = tx.load(name);
    if (!existing)
        return existing.error();
    qint64 followers = 0;
    // The tag's count moves only with a new follow. A repeated one answers with the count as it
    // stands.
    if (!*existing) {
        const QJsonObject fields{{QStringLiteral("sntagid"), stringValue(tagName)}, {QStringLiteral("snuserid"), stringValue(me(tx))},
                                 {QStringLiteral("snstatus"), intValue(0)}};
        // The parent is the tag and not the user, so this record does not go with the user's
        // profile by its link; deleteProfile finds it by its creator instead.
        if (Status saved = tx.put(QStringLiteral("Tag_User"), name, fields, deleteSelfLink(tagName)); !saved)
            return saved.error();
        auto counted = bump(tx, tagName, "snfollowerscount", 1);
        if (!counted)
            return counted.error();
        followers = *counted;
    } else {
        auto record = loadOfType(tx, tagName, "Tags", false);
        followers = record ? intField(fieldsOf(*record), "snfollowerscount") : 0;
    }
    return QJsonObject{{QStringLiteral("tag"), *tag}, {QStringLiteral("followersCount"), followers}};
}

// Asks for neither an active profile nor an existing tag, unlike followTag, so a suspended user
// can still end a follow.
Outcome<QJsonObject> unfollowTag(PublicWriter &tx, JsonReader &body)
{
    const auto tag = tagOfBody(body);
    if (!tag)
        return tag.error();
    const QString tagName = QStringLiteral("Tags.") + *tag;
    // Only the caller's own follow is named here, so nobody ends another's.
    const QString name = relationName("Tag_User.", me(tx), tagName);
    auto existing = tx.load(name);
    if (!existing)
        return existing.error();
    qint64 followers = 0;
    if (*existing) {
        if (auto removed = tx.remove(name); !removed)
            return removed.error();
        auto counted = bump(tx, tagName, "snfollowerscount", -1);
        if (!counted)
            return counted.error();
        followers = *counted;
    } else {
        // Nothing to end is no error: unfollowing twice is one unfollow.
        auto record = tx.load(tagName);
        if (!record)
            return record.error();
        // A tag that has no record has no followers, so the answer is 0 and not an error.
        followers = *record ? intField(fieldsOf(**record), "snfollowerscount") : 0;
    }
    return QJsonObject{{QStringLiteral("tag"), *tag}, {QStringLiteral("followersCount"), followers}};
}

Outcome<QJsonObject> countSearch(PublicWriter &tx, JsonReader &body)
{
    const QString typed = body.string("term");
    if (Status status = finish(body); !status)
        return status.error();
    // Terms are stored as normalised, so spellings that normalise to the same term share it, and
    // the answer returns the stored form.
    const auto term = normalisedSearchTerm(typed);
    if (!term)
        return invalid(QStringLiteral("a search term has 1 to 64 letters, digits, spaces or # _ - . '"));
    // Kept by the service only; the top list shows terms only once several people searched them.
    if (auto counted = tx.db().run("INSERT INTO community_search_users (term, account_id) VALUES ($1, $2) ON CONFLICT DO NOTHING",
                                   {*term, tx.session().accountId});
        !counted)
        return counted.error();
    return QJsonObject{{QStringLiteral("term"), *term}};
}

Outcome<QJsonObject> saveSubscription(PublicWriter &tx, JsonReader &body)
{
    const QString id = body.string("subscriptionID");
    const QString kind = body.string("kind");
    const QString user = body.string("userRecordName");
    if (Status status = finish(body); !status)
        return status.error();
    if (!isValidSubscriptionID(id))
        return invalid(QStringLiteral("a subscription ID has 1 to 255 characters A-Z a-z 0-9 _ - ."));
    // These are the kinds that addComment, setLike and follow pass to announce, and a new kind has
    // to be added on both sides.
    if (kind != QLatin1String("comments") && kind != QLatin1String("likes") && kind != QLatin1String("followers"))
        return invalid(QStringLiteral("kind is comments, likes or followers"));
    // The user is only checked and not stored: the row is kept under the session's account, which
    // is the same person.
    if (user != me(tx))
        return refused(QStringLiteral("a community subscription watches one's own records only"));
    // Saving an ID again replaces its kind: an ID saved with "likes" and then with "comments"
    // watches comments only. The key includes the account, so two accounts may use the same ID.
    if (auto saved = tx.db().run("INSERT INTO community_subscriptions (account_id, subscription_id, kind) VALUES ($1, $2, $3) "
                                 "ON CONFLICT (account_id, subscription_id) DO UPDATE SET kind = excluded.kind",
                                 {tx.session().accountId, id, kind});
        !saved)
        return saved.error();
    return QJsonObject{{QStringLiteral("subscriptionID"), id}, {QStringLiteral("kind"), kind}};
}

// Removes the caller's profile and everything the account made in the public zone. The counts it
// left on others are lowered first, while the records that tell what was counted still exist; then
// the notes go, then the other records, and last the rows in tables of their own.
Outcome<QJsonObject> deleteProfile(PublicWriter &tx, JsonReader &body)
{
    if (Status status = finish(body); !status)
        return status.error();
    const QString self = me(tx);
    // What the account's relations counted on others is taken back before the records go.
    auto own = tx.db().run("SELECT record_name, record_type, fields FROM records WHERE zone_id = $1 AND created_by = $2",
                           {tx.zoneId(), tx.session().userRecordName});
    if (!own)
        return own.error();
    QStringList notes;
    QStringList others;
    for (const SqlRow &row : *own) {
        const QString type = row.text(1);
        const QJsonObject fields = QJsonDocument::fromJson(row.blob(2)).object();
        // Starts as a success, so that types without a counter, such as the records inside a note,
        // pass the check below.
        Outcome<qint64> counted = qint64(0);
        // Each branch lowers the counter that the record had raised: on the note for likes and
        // comments, on the tag for a tag's follow, on the followed user for an established follow.
        // The caller's own snfollowingscount is left alone, since it goes with the profile.
        if (type == QLatin1String("Likes"))
            counted = bump(tx, stringField(fields, "snnoteid"), "snlikescount", -1);
        else if (type == QLatin1String("Comments"))
            counted = bump(tx, stringField(fields, "snnoteid"), "sncommentscount", -1);
        else if (type == QLatin1String("Tag_User"))
            counted = bump(tx, stringField(fields, "sntagid"), "snfollowerscount", -1);
        else if (type == QLatin1String("Followers") && intField(fields, "snstatus") == 0)
            counted = bump(tx, stringField(fields, "snsecond_userid"), "snfollowerscount", -1);
        if (!counted)
            return counted.error();
        (type == QLatin1String("Note") ? notes : others).append(row.text(0));
    }
    // Follows of this user by others end with it.
    auto followers = tx.db().run("SELECT record_name, fields FROM records WHERE zone_id = $1 AND record_type = 'Followers' AND parent_name = $2",
                                 {tx.zoneId(), self});
    if (!followers)
        return followers.error();
    // These records were made by others, so the first query did not return them. They hang below
    // this profile and go with it, and only the count on each follower's side has to be lowered
    // here.
    for (const SqlRow &row : *followers) {
        const QJsonObject fields = QJsonDocument::fromJson(row.blob(1)).object();
        if (intField(fields, "snstatus") == 0) {
            if (auto counted = bump(tx, stringField(fields, "snfirst_userid"), "snfollowingscount", -1); !counted)
                return counted.error();
        }
    }
    // Notes go before the profile and through removeNote. If they went with the profile by their
    // link, their tags would keep counting them and their rows would stay in community_notes.
    for (const QString &name : notes) {
        auto note = loadOfType(tx, name, "Note", false);
        if (!note)
            continue;  // gone with an earlier one
        if (Status status = removeNote(tx, *note); !status)
            return status.error();
    }
    // removeNote does not say how many records it took along, so each note enters the total as
    // one. For the rest, the number that remove reports is added.
    qint64 removed = notes.size();
    // Many of these names may be gone by now, such as records inside a removed note, and the
    // profile itself can be listed twice. The loop therefore depends on remove accepting a name
    // that no longer exists.
    for (const QString &name : others + QStringList{self}) {
        auto gone = tx.remove(name);
        if (!gone)
            return gone.error();
        removed += gone->size();
    }
    if (auto cleared = tx.db().run("DELETE FROM community_subscriptions WHERE account_id = $1", {tx.session().accountId}); !cleared)
        return cleared.error();
    // Frees the user name for others. Only deletion or a rename does this: a profile that
    // setUserStatus marks as deleted keeps its name.
    if (auto freed = tx.db().run("DELETE FROM community_user_names WHERE profile_name = $1", {self}); !freed)
        return freed.error();
    return QJsonObject{{QStringLiteral("deleted"), self}, {QStringLiteral("records"), removed}};
}

}  // namespace recordservice::community
