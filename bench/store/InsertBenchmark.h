// The insert figure and the document-shaped model the other figures reuse.
#pragma once

#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDateTime>
#include <QString>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace storebench {

constexpr int kNotes = 100;
constexpr int kGroupsPerNote = 10;
constexpr int kAnnotationsPerGroup = 100;
constexpr int kAnnotations = kNotes * kGroupsPerNote * kAnnotationsPerGroup;

std::shared_ptr<const store::Model> benchmarkModel();
QString annotationName(int i);
double boundy(int i);

// Hand-written SQLite doing what the store does: the same tables, indexes, journal mode, sync level,
// page cache and change log, on a connection opened without SQLite's own per-call mutex (as the store's).
struct Reference {
    explicit Reference(const QString &file);
    ~Reference();
    Reference(const Reference &) = delete;
    Reference &operator=(const Reference &) = delete;

    void exec(const char *sql);
    sqlite3_stmt *prepare(const char *sql);
    static void bindText(sqlite3_stmt *statement, int position, const QString &text);

    sqlite3 *db = nullptr;
};

// The values of one insert run, made before the clock starts: text as the store takes it (QString) and
// as the reference binds it (UTF-8).
struct InsertInput {
    InsertInput();
    QDateTime now;
    std::vector<QString> noteNames, groupNames, annotationNames;
    std::vector<QByteArray> noteNamesUtf8, groupNamesUtf8, annotationNamesUtf8;
};

// 100,000 annotations in 1,000 groups under 100 notes, in one save (ours) or one transaction (reference).
double referenceInsert(Reference &reference, const InsertInput &input);
double oursInsert(const std::shared_ptr<store::PersistentStoreCoordinator> &coordinator, const InsertInput &input);
std::shared_ptr<store::PersistentStoreCoordinator> openStore(const QString &file);

}  // namespace storebench
