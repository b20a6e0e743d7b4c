#pragma once

#include "platform/store/predicate/ObjectKey.h"

#include <QVariant>

namespace store {

// Values as SQLite stores them, so that in-memory comparisons and SQL agree:
//   nil (invalid QVariant)           null / invalid QVariant, NaN, invalid QDateTime, null QUuid
//   qint64                           every integer type, bool (0/1), QDateTime (ms since epoch UTC)
//   double                           float, double
//   QString                          QString, QUuid (upper-case, 36 characters), QChar
//   QByteArray                       QByteArray
//   ObjectKey                        ObjectKey (kept as is)
// Anything else gives std::nullopt (not a storable value).
std::optional<QVariant> toStorageValue(const QVariant &value);

// The storage class of a value from toStorageValue.
enum class StorageClass { Null, Numeric, Text, Blob, Object };
StorageClass storageClassOf(const QVariant &storageValue);

// A total order over storage values matching SQLite's ORDER BY with the BINARY collation: nil first, then
// numbers (integers and reals compared exactly by value), then text (by Unicode code point), then blobs
// (bytewise); object keys by primary key then temporary id. Returns <0, 0 or >0.
int compareStorageValues(const QVariant &a, const QVariant &b);

// A UUID written as text, with or without braces, in either case, as UUIDs are stored (upper-case, no
// braces); nothing when the text is not a UUID. Text compared with a UUID attribute is read this way.
std::optional<QString> canonicalUuidText(const QString &text);

// Compares two strings by Unicode code point (the order of SQLite's BINARY collation over UTF-8).
int compareCodePoints(const QString &a, const QString &b);

}  // namespace store
