#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace recordservice {

// The three databases a path names.
enum class Scope { Private = 0, Shared = 1, Public = 2 };

// A zone as a client names it. The owner is a user record name, or empty for the session's own
// account (the "__currentUser__" marker and the empty string both decode to empty).
struct ZoneName {
    QString zoneName;
    QString ownerName;
    bool operator==(const ZoneName &) const = default;
};

struct RecordName {
    QString recordName;
    ZoneName zone;
    bool operator==(const RecordName &) const = default;
};

// A reference or parent link: a record of the same zone, and whether deleting it deletes the referrer.
struct Link {
    QString recordName;
    bool deleteSelf = false;
};

// One record of a save, checked: names, types of every field value, sizes.
struct RecordInput {
    QString recordType;
    RecordName id;
    // Fields to write, as the client gave them (each value already checked); null values are removals.
    QJsonObject fields;
    // Present when the client sent "parent" (null or absent in it means: no parent).
    bool parentGiven = false;
    std::optional<Link> parent;
    std::optional<QString> changeTag;
    qint64 contentBytes = 0;
};

enum class SavePolicy { IfUnchanged, ChangedKeys, AllKeys };

struct ModifyRecordsRequest {
    QString idempotencyKey;
    bool atomic = true;
    SavePolicy savePolicy = SavePolicy::IfUnchanged;
    QList<RecordInput> saves;
    QList<RecordName> deletes;
};

struct LookupRequest {
    QList<RecordName> ids;
    std::optional<QStringList> desiredKeys;
};

enum class Comparator {
    Equals, NotEquals, LessThan, LessThanOrEquals, GreaterThan, GreaterThanOrEquals, BeginsWith, In,
    ListContains
};

struct QueryFilter {
    QString fieldName;
    Comparator comparator = Comparator::Equals;
    QJsonObject value;  // a checked VALUE
};

struct QuerySort {
    QString fieldName;
    bool ascending = true;
};

struct QueryRequest {
    ZoneName zone;
    QString recordType;
    QList<QueryFilter> filters;
    QList<QuerySort> sort;
    int resultsLimit = 0;
    std::optional<QStringList> desiredKeys;
    QString cursor;
    // The query without its cursor and limit, canonical, so that a cursor can be tied to it.
    QByteArray fingerprint;
};

struct DatabaseChangesRequest {
    QString changeToken;  // empty: from the start
    int resultsLimit = 0;
};

struct ZoneChangesItem {
    ZoneName zone;
    QString changeToken;
    int resultsLimit = 0;
    std::optional<QStringList> desiredKeys;
};

struct ZoneChangesRequest {
    QList<ZoneChangesItem> zones;
};

struct ModifyZonesRequest {
    QString idempotencyKey;
    QList<ZoneName> saves;
    QList<ZoneName> deletes;
};

struct SubscriptionInput {
    QString subscriptionID;
    bool zoneSubscription = false;
    ZoneName zone;
    QJsonObject notificationInfo;  // checked; empty when absent
};

struct ModifySubscriptionsRequest {
    QString idempotencyKey;
    QList<SubscriptionInput> saves;
    QStringList deletes;
};

struct Credentials {
    QString userName;
    QString password;
};

}  // namespace recordservice
