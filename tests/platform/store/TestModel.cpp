/*
 * Builds the object model, the three SQLite stores and the sample objects that store tests run on.
 * SetUp builds the model, opens a coordinator over three files in one temporary folder and puts a
 * main-queue context on it; tests then fill contexts through makeNote and check them with countOf
 * and recordNames. Queued main-queue work is run before the context and then the coordinator are
 * released. Helpers that can fail record a test failure or return a null, false or -1 that the
 * caller can check.
 */
#include "TestModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <atomic>

namespace storetest {

using namespace store;

QString temporaryRoot()
{
    // Only the presence of /dev/shm is tested here; a folder that cannot be created there shows up
    // at dir.isValid() in SetUp.
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    // QTemporaryDir replaces the XXXXXX with random characters, so test processes running side by
    // side get separate folders.
    return base + QStringLiteral("/inkwarden-store-XXXXXX");
}

// The order is entities, then extra, then configurations, then build(): an entity added by extra
// can thus be named in extraCloudEntities and lands in Cloud only. A failed build is recorded and
// gives null.
std::shared_ptr<const Model> buildModel(const std::function<void(ModelBuilder &)> &extra,
                                        const QStringList &extraCloudEntities)
{
    ModelBuilder builder;
    // Relationships are declared from both ends, each naming the other as its inverse, so renaming
    // one end means changing the other too; parent and subfolders pair Folder with itself. Notes
    // cascade, labels deny, and subfolders take the builder's default rule.
    builder.entity(QStringLiteral("Folder"))
        .objectClass<Folder>()
        .attribute(QStringLiteral("recordName"), AttributeType::String).indexed()
        .attribute(QStringLiteral("name"), AttributeType::String)
        .attribute(QStringLiteral("order"), AttributeType::Double).defaultValue(0.0)
        .attribute(QStringLiteral("lastUpdate"), AttributeType::Date)
        .toOne(QStringLiteral("parent"), QStringLiteral("Folder"), QStringLiteral("subfolders"))
        .toMany(QStringLiteral("subfolders"), QStringLiteral("Folder"), QStringLiteral("parent"))
        .toMany(QStringLiteral("notes"), QStringLiteral("Note"), QStringLiteral("parent"), DeleteRule::Cascade)
        .toMany(QStringLiteral("labels"), QStringLiteral("Label"), QStringLiteral("folder"), DeleteRule::Deny);
    // Special attribute kinds gather here: defaults, external storage, transient and read on
    // demand. ValueRowsFetchTest relies on scratch staying transient.
    builder.entity(QStringLiteral("Note"))
        .objectClass<Note>()
        .attribute(QStringLiteral("recordName"), AttributeType::String).indexed()
        .attribute(QStringLiteral("name"), AttributeType::String)
        .attribute(QStringLiteral("lastUpdate"), AttributeType::Date)
        .attribute(QStringLiteral("deletedDate"), AttributeType::Date)
        .attribute(QStringLiteral("pagecount"), AttributeType::Integer32).defaultValue(1)
        .attribute(QStringLiteral("isNotebook"), AttributeType::Boolean).defaultValue(false)
        .attribute(QStringLiteral("thumbnail"), AttributeType::Binary).allowsExternalStorage()
        .attribute(QStringLiteral("token"), AttributeType::Uuid)
        .attribute(QStringLiteral("scratch"), AttributeType::String).transient()
        .attribute(QStringLiteral("memo"), AttributeType::String).readOnDemand()
        .toOne(QStringLiteral("parent"), QStringLiteral("Folder"), QStringLiteral("notes"))
        .toMany(QStringLiteral("groups"), QStringLiteral("AnnotationGroup"), QStringLiteral("parent"), DeleteRule::Cascade);
    // With Cascade on Folder.notes, Note.groups and annotations, deleting a folder reaches down to
    // its annotations.
    builder.entity(QStringLiteral("AnnotationGroup"))
        .objectClass<AnnotationGroup>()
        .attribute(QStringLiteral("recordName"), AttributeType::String).indexed()
        .attribute(QStringLiteral("isGroup"), AttributeType::Boolean).defaultValue(false)
        .toOne(QStringLiteral("parent"), QStringLiteral("Note"), QStringLiteral("groups"))
        .toMany(QStringLiteral("annotations"), QStringLiteral("Annotation"), QStringLiteral("parent"), DeleteRule::Cascade);
    // No attribute has a default here, so type and linewidth stay nil until set;
    // ValueRowsFetchTest depends on that for type.
    builder.entity(QStringLiteral("Annotation"))
        .objectClass<Annotation>()
        .attribute(QStringLiteral("recordName"), AttributeType::String).indexed()
        .attribute(QStringLiteral("type"), AttributeType::String)
        .attribute(QStringLiteral("boundy1"), AttributeType::Double)
        .attribute(QStringLiteral("linewidth"), AttributeType::Float)
        .attribute(QStringLiteral("small"), AttributeType::Integer16)
        .attribute(QStringLiteral("big"), AttributeType::Integer64)
        .attribute(QStringLiteral("order"), AttributeType::Double)
        .toOne(QStringLiteral("parent"), QStringLiteral("AnnotationGroup"), QStringLiteral("annotations"));
    builder.entity(QStringLiteral("Label"))
        .objectClass<Label>()
        .attribute(QStringLiteral("name"), AttributeType::String)
        .toOne(QStringLiteral("folder"), QStringLiteral("Folder"), QStringLiteral("labels"));
    // Setting has no relationship to other entities, so it can sit alone in the Local store.
    builder.entity(QStringLiteral("Setting"))
        .objectClass<Setting>()
        .attribute(QStringLiteral("key"), AttributeType::String)
        .attribute(QStringLiteral("value"), AttributeType::String);
    // Calling an empty std::function throws, and the default argument is an empty one.
    if (extra)
        extra(builder);
    // Cloud and Shared both hold these five entities, so a new document object fits either store;
    // makeNote's store argument picks one.
    const QStringList documents = {QStringLiteral("Folder"), QStringLiteral("Note"), QStringLiteral("AnnotationGroup"),
                                   QStringLiteral("Annotation"), QStringLiteral("Label")};
    builder.configuration(QStringLiteral("Cloud"), documents + extraCloudEntities);
    builder.configuration(QStringLiteral("Shared"), documents);
    builder.configuration(QStringLiteral("Local"), {QStringLiteral("Setting")});
    auto built = builder.build();
    EXPECT_TRUE(built.ok()) << (built ? "" : built.error().message.toStdString());
    return built ? built.value() : nullptr;
}

// A failed ASSERT here makes GoogleTest skip the test body but still run TearDown, which copes
// with main and coordinator being null.
void StoreTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    model = buildModel();
    coordinator = openCoordinator(model);
    ASSERT_TRUE(coordinator);
    // These are plain pointers obtained from the coordinator and not owned by the fixture; don't
    // use them after it is released.
    cloud = coordinator->persistentStore(QStringLiteral("Cloud"));
    shared = coordinator->persistentStore(QStringLiteral("Shared"));
    local = coordinator->persistentStore(QStringLiteral("Local"));
    main = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::MainQueue, coordinator);
}

void StoreTest::TearDown()
{
    // Let queued merges and notifications finish before the stores close.
    QCoreApplication::processEvents();
    main.reset();
    coordinator.reset();
}

// The file names are fixed under dir, so a second call within a test opens the same files again,
// under another model if one is passed. Null means the fixture's own model.
std::shared_ptr<PersistentStoreCoordinator> StoreTest::openCoordinator(const std::shared_ptr<const Model> &withModel)
{
    auto result = std::make_shared<PersistentStoreCoordinator>(withModel ? withModel : model);
    // The configuration name is also the key by which SetUp looks the store up, so the two lists
    // must agree.
    for (const auto &[configuration, file] : {std::pair{QStringLiteral("Cloud"), QStringLiteral("cloud.sqlite")},
                                             std::pair{QStringLiteral("Shared"), QStringLiteral("shared.sqlite")},
                                             std::pair{QStringLiteral("Local"), QStringLiteral("local.sqlite")}}) {
        auto added = result->addPersistentStore(configuration, path(file));
        EXPECT_TRUE(added.ok()) << (added ? "" : added.error().message.toStdString());
        if (!added)
            return nullptr;
    }
    return result;
}

std::shared_ptr<ManagedObjectContext> StoreTest::newPrivateChild(const std::shared_ptr<ManagedObjectContext> &parent)
{
    return ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue, parent);
}

std::shared_ptr<ManagedObjectContext> StoreTest::newRoot(ManagedObjectContext::ConcurrencyType type)
{
    return ManagedObjectContext::create(type, coordinator);
}

// Names and positions follow from the arguments: name C with 4 annotations gives Folder.C, note C,
// AnnotationGroup.C and Annotation.C.0 to Annotation.C.3 at boundy1 0, 10, 20 and 30.
std::shared_ptr<Note> StoreTest::makeNote(const std::shared_ptr<ManagedObjectContext> &context, const QString &name,
                                          int annotations, PersistentStore *store)
{
    auto folder = context->insertNewObject<Folder>();
    folder->setRecordName(QStringLiteral("Folder.") + name);
    // Only the folder is assigned; the objects linked beneath it end up in the same store when
    // saved. Without a store the choice is left to the context.
    if (store) {
        EXPECT_TRUE(context->assignObject(folder, store).ok());
    }
    auto note = context->insertNewObject<Note>();
    note->setRecordName(name);
    note->setName(name);
    note->setParent(folder);
    auto group = context->insertNewObject<AnnotationGroup>();
    group->setRecordName(QStringLiteral("AnnotationGroup.") + name);
    group->setParent(note);
    for (int i = 0; i < annotations; ++i) {
        auto annotation = context->insertNewObject<Annotation>();
        annotation->setRecordName(QStringLiteral("Annotation.%1.%2").arg(name).arg(i));
        annotation->setBoundy1(i * 10.0);
        annotation->setParent(group);
    }
    return note;
}

// The condition is asked before the clock, so one that already holds returns true even with a
// timeout of 0.
bool StoreTest::spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents returns at once when nothing is queued; the short sleep keeps the loop
        // from using a whole core.
        QThread::msleep(1);
    }
    return true;
}

bool StoreTest::drain(const std::shared_ptr<ManagedObjectContext> &context)
{
    // The flag is shared with the queued block because drain may time out and return before the
    // block runs. It is atomic since a private-queue context may run the block on another thread.
    auto done = std::make_shared<std::atomic<bool>>(false);
    context->perform([done] { *done = true; });
    return spinUntil([done] { return done->load(); });
}

int countOf(const std::shared_ptr<ManagedObjectContext> &context, const QString &entity, const QString &format,
            const QVariantList &arguments)
{
    FetchRequest<> request(entity);
    auto predicate = makePredicate(format, arguments);
    EXPECT_TRUE(predicate.ok());
    if (predicate)
        request.predicate = predicate.value();
    auto counted = context->count(request);
    EXPECT_TRUE(counted.ok()) << (counted ? "" : counted.error().message.toStdString());
    // No real count is -1, so a comparison in the caller fails as well.
    return counted ? counted.value() : -1;
}

QStringList recordNames(const QList<std::shared_ptr<Note>> &notes)
{
    QStringList names;
    for (const auto &note : notes)
        names << note->recordName();
    // Sorting lets tests compare names without depending on the order of the fetch.
    names.sort();
    return names;
}

}  // namespace storetest
