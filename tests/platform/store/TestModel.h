#pragma once

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <memory>

// A small model shaped like the documents it stands in for: folders hold notes, notes hold annotation
// groups, groups hold annotations. "Cloud" holds everything, "Shared" the document entities, "Local"
// only settings.
namespace storetest {

class Note;
class AnnotationGroup;
class Annotation;
class Label;

class Folder : public store::ManagedObject {
public:
    STORE_ENTITY(Folder)
    STORE_ATTRIBUTE(QString, recordName, setRecordName)
    STORE_ATTRIBUTE(QString, name, setName)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_ATTRIBUTE(QDateTime, lastUpdate, setLastUpdate)
    STORE_TO_ONE(Folder, parent, setParent)
    STORE_TO_MANY(Folder, subfolders)
    STORE_TO_MANY(Note, notes)
    STORE_TO_MANY(Label, labels)
};

class Note : public store::ManagedObject {
public:
    STORE_ENTITY(Note)
    STORE_ATTRIBUTE(QString, recordName, setRecordName)
    STORE_ATTRIBUTE(QString, name, setName)
    STORE_ATTRIBUTE(QDateTime, lastUpdate, setLastUpdate)
    STORE_OPTIONAL_ATTRIBUTE(QDateTime, deletedDate, setDeletedDate)
    STORE_ATTRIBUTE(int, pagecount, setPagecount)
    STORE_ATTRIBUTE(bool, isNotebook, setIsNotebook)
    STORE_ATTRIBUTE(QByteArray, thumbnail, setThumbnail)
    STORE_ATTRIBUTE(QUuid, token, setToken)
    STORE_ATTRIBUTE(QString, scratch, setScratch)
    STORE_ATTRIBUTE(QString, memo, setMemo)
    STORE_TO_ONE(Folder, parent, setParent)
    STORE_TO_MANY(AnnotationGroup, groups)
};

class AnnotationGroup : public store::ManagedObject {
public:
    STORE_ENTITY(AnnotationGroup)
    STORE_ATTRIBUTE(QString, recordName, setRecordName)
    STORE_ATTRIBUTE(bool, isGroup, setIsGroup)
    STORE_TO_ONE(Note, parent, setParent)
    STORE_TO_MANY(Annotation, annotations)
};

class Annotation : public store::ManagedObject {
public:
    STORE_ENTITY(Annotation)
    STORE_ATTRIBUTE(QString, recordName, setRecordName)
    STORE_ATTRIBUTE(QString, type, setType)
    STORE_ATTRIBUTE(double, boundy1, setBoundy1)
    STORE_ATTRIBUTE(float, linewidth, setLinewidth)
    STORE_ATTRIBUTE(qint16, small, setSmall)
    STORE_ATTRIBUTE(qint64, big, setBig)
    STORE_ATTRIBUTE(double, order, setOrder)
    STORE_TO_ONE(AnnotationGroup, parent, setParent)
};

class Label : public store::ManagedObject {
public:
    STORE_ENTITY(Label)
    STORE_ATTRIBUTE(QString, name, setName)
    STORE_TO_ONE(Folder, folder, setFolder)
};

class Setting : public store::ManagedObject {
public:
    STORE_ENTITY(Setting)
    STORE_ATTRIBUTE(QString, key, setKey)
    STORE_ATTRIBUTE(QString, value, setValue)
};

// A temporary folder, in memory-backed /dev/shm where there is one: the tests need the files, not the
// disk's flush times.
QString temporaryRoot();

// The model; `extra` lets migration tests add to it.
std::shared_ptr<const store::Model> buildModel(const std::function<void(store::ModelBuilder &)> &extra = {},
                                              const QStringList &extraCloudEntities = {});

// A coordinator with the three stores in a temporary folder and a main-queue root context.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &file) const { return dir.filePath(file); }
    std::shared_ptr<store::PersistentStoreCoordinator> openCoordinator(
        const std::shared_ptr<const store::Model> &model = {});
    std::shared_ptr<store::ManagedObjectContext> newPrivateChild(const std::shared_ptr<store::ManagedObjectContext> &parent);
    std::shared_ptr<store::ManagedObjectContext> newRoot(store::ManagedObjectContext::ConcurrencyType type =
                                                             store::ManagedObjectContext::ConcurrencyType::PrivateQueue);
    // A folder → note → group → annotations tree in `context` (not saved).
    std::shared_ptr<Note> makeNote(const std::shared_ptr<store::ManagedObjectContext> &context, const QString &name,
                                   int annotations = 0, store::PersistentStore *store = nullptr);
    // Runs queued main-queue work until `done` or the time runs out.
    static bool spinUntil(const std::function<bool()> &done, int timeoutMs = 60000);
    // Waits until everything queued on the context so far (merges, notifications) has run.
    static bool drain(const std::shared_ptr<store::ManagedObjectContext> &context);

    QTemporaryDir dir{temporaryRoot()};
    std::shared_ptr<const store::Model> model;
    std::shared_ptr<store::PersistentStoreCoordinator> coordinator;
    store::PersistentStore *cloud = nullptr;
    store::PersistentStore *shared = nullptr;
    store::PersistentStore *local = nullptr;
    std::shared_ptr<store::ManagedObjectContext> main;
};

// Fetch helpers that fail the test on errors.
template <typename T>
QList<std::shared_ptr<T>> fetchAll(const std::shared_ptr<store::ManagedObjectContext> &context,
                                   const QString &format = QStringLiteral("TRUEPREDICATE"),
                                   const QVariantList &arguments = {})
{
    store::FetchRequest<T> request;
    auto predicate = store::makePredicate(format, arguments);
    EXPECT_TRUE(predicate.ok()) << predicate.error().toString().toStdString();
    if (predicate)
        request.predicate = predicate.value();
    auto result = context->execute(request);
    EXPECT_TRUE(result.ok()) << (result ? "" : result.error().message.toStdString());
    return result ? result.value() : QList<std::shared_ptr<T>>();
}

int countOf(const std::shared_ptr<store::ManagedObjectContext> &context, const QString &entity,
            const QString &format = QStringLiteral("TRUEPREDICATE"), const QVariantList &arguments = {});
QStringList recordNames(const QList<std::shared_ptr<Note>> &notes);

}  // namespace storetest
