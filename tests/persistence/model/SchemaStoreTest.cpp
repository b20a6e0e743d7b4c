/*
 * Checks the declared schema in two forms: as an in-memory model with its configurations,
 * attribute types and delete rules, and as the SQLite files that loadPersistentStores makes from
 * it. Each test gets a newly built model and an empty temporary directory, so no state passes from
 * one test to another. The round-trip test writes through one set of stores, releases it, then
 * loads the same directory again before comparing. The index test goes around the store layer and
 * asks SQLite directly, while the last two tests cover the loader's error results and its creation
 * of a missing folder.
 */
#include "persistence/model/Schema.h"
#include "persistence/model/StoreLoader.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace persistence;
using store::AttributeType;
using store::ManagedObjectContext;

namespace {

// Reports a failed build with EXPECT, because the fatal ASSERT macros cannot be used in a function
// that returns a value. A failed build therefore yields null, and a test that goes on to use the
// model has to check for that.
std::shared_ptr<const store::Model> schemaModel()
{
    store::ModelBuilder builder;
    declareSchema(builder);
    auto built = builder.build();
    EXPECT_TRUE(built.ok()) << (built ? "" : built.error().message.toStdString());
    return built ? built.value() : nullptr;
}

// A distinct, non-trivial value for attribute number `i` of its type.
QVariant sampleValue(AttributeType type, int i)
{
    switch (type) {
    case AttributeType::Integer16:
        // Starts at the 16-bit minimum and steps up, so i = 3 gives -32747. The values stay inside
        // the 16-bit range up to i = 9362.
        return qint64(-32768 + 7 * i);
    case AttributeType::Integer32:
        // Counts down from the 32-bit maximum, so a larger attribute number moves away from the
        // overflow.
        return qint64(2147483647 - i);
    case AttributeType::Integer64:
        // At i = 0 the magnitude is 2^53 + 1, which a double cannot hold. A value that passed
        // through a double on its way to the file would come back as ...992 and fail the
        // comparison.
        return qint64(-9007199254740993LL - i);
    case AttributeType::Float:
        // The arithmetic stays in float, so the expected value is already rounded to single
        // precision. A double 0.1 narrowed to float and read back would not compare equal to
        // itself.
        return 0.1f * float(i + 1);
    case AttributeType::Double:
        // Needs far more digits than a float has: near 1e10 neighbouring floats are 1024 apart, so
        // narrowing would lose both i and the fraction.
        return 1.0e10 + i + 0.1;
    case AttributeType::Boolean:
        return i % 2 == 0;
    case AttributeType::String:
        // Accented and symbol characters, a tab, both kinds of quote and a piece of SQL must all
        // come back as plain text. Only %1 is replaced, by the attribute number.
        return QStringLiteral("Zoë ✓ \t%1 '\"; DROP TABLE Note; --").arg(i);
    case AttributeType::Date:
        // The odd 123 milliseconds show whether fractions of a second survive, and UTC keeps the
        // value independent of the machine's time zone.
        return QDateTime::fromMSecsSinceEpoch(1700000000123LL + i, Qt::UTC);
    case AttributeType::Binary:
        // The length is given explicitly because the first byte is zero; read as a C string the
        // literal would be empty.
        return QByteArray("\0\x01\xff", 3) + QByteArray::number(i);
    case AttributeType::Uuid:
        // A name-based UUID is the same for the same i on every run, unlike a random one.
        return QUuid::createUuidV5(QUuid(), QString::number(i));
    }
    // A type without a case above ends here with an invalid QVariant. The round-trip test would
    // then store nil even in its filled object, so a new attribute type needs a case of its own to
    // be covered.
    return {};
}

// GoogleTest constructs the fixture anew for each test, which is what gives every test its own
// directory and model. Stores loaded in a test body are locals, so they are released before the
// directory is removed.
class SchemaStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::shared_ptr<const store::Model> model = schemaModel();
};

TEST_F(SchemaStoreTest, EveryEntityLivesInTheConfigurationsItsPlacementNeeds)
{
    // Fatal, because the lines below dereference the model.
    ASSERT_TRUE(model);
    // These 15 entities are expected in both the Cloud and the Shared configuration, so a document
    // can live in either store. The lists for Cloud and Local add what belongs to one store alone.
    const QStringList documents = {"FolderGroup",  "Folder",          "Note",          "AnnotationGroup",
                                   "Annotation",   "Comment",         "PDFSliceGroup", "PDFSlice",
                                   "HistoryGroup", "History",         "Recording",     "TBlock",
                                   "TColumn",      "TParagraphGroup", "TParagraph"};
    const struct {
        const char *configuration;
        QStringList entities;
    } expected[] = {
        {"Cloud",
         documents + QStringList{"BrushStyle", "FontStyle", "CustomStamp", "FolderNameMap", "ParentTagMap"}},
        {"Shared", documents},
        {"Local", {"BrushColor", "DeletedCloudKitObject", "Thumb"}},
    };
    QStringList placed;
    for (const auto &row : expected) {
        QStringList actual = model->entityNames(QString::fromLatin1(row.configuration));
        QStringList wanted = row.entities;
        // Both lists are sorted so that the comparison is about membership and not about the order
        // of declaration.
        actual.sort();
        wanted.sort();
        EXPECT_EQ(actual, wanted) << row.configuration;
        placed += actual;
    }
    // Every entity is in some store, and the schema has all of them.
    QStringList all = schemaEntityNames();
    all.sort();
    // The 15 document entities were collected twice, once from Cloud and once from Shared. The 20
    // + 15 + 3 names shrink to 23 here, which is the count checked below.
    placed.removeDuplicates();
    placed.sort();
    EXPECT_EQ(all, placed);
    EXPECT_EQ(all.size(), 23);
}

// Looks attributes up by name at run time, so a renamed or retyped attribute fails with its entity
// and name in the message. The second half applies rules to the whole model instead of to a table
// of samples.
TEST_F(SchemaStoreTest, AttributesHaveTheTypesTheirEntitiesNeed)
{
    const struct {
        const char *entity;
        const char *attribute;
        AttributeType type;
    } cases[] = {
        {"Annotation", "boundy1", AttributeType::Float},
        {"Annotation", "order", AttributeType::Double},
        {"Annotation", "linewidth", AttributeType::Float},
        {"Annotation", "drawpoints", AttributeType::Binary},
        {"AnnotationGroup", "boundx1", AttributeType::Float},
        {"AnnotationGroup", "order", AttributeType::Double},
        {"Note", "order", AttributeType::Double},
        {"Note", "cvWidth", AttributeType::Float},
        {"Note", "coverIndex", AttributeType::Integer32},
        {"Note", "deletedDate", AttributeType::Date},
        {"Folder", "order", AttributeType::Double},
        {"Folder", "icon_type", AttributeType::Integer32},
        {"PDFSlice", "pagecount", AttributeType::Integer32},
        {"PDFSlice", "order", AttributeType::Double},
        {"TParagraph", "toggleType", AttributeType::Integer16},
        {"TParagraph", "inlineboundx", AttributeType::Float},
        {"TColumn", "widthPercent", AttributeType::Float},
        {"TBlock", "order", AttributeType::Double},
        {"BrushColor", "index", AttributeType::Float},
        {"BrushStyle", "index", AttributeType::Integer32},
        {"History", "zoomscale", AttributeType::Float},
        {"Comment", "time", AttributeType::Integer32},
        {"Thumb", "recordID", AttributeType::String},
        {"DeletedCloudKitObject", "recordID", AttributeType::Binary},
    };
    for (const auto &c : cases) {
        const auto *entity = model->entity(QString::fromLatin1(c.entity));
        ASSERT_TRUE(entity) << c.entity;
        const auto *attribute = entity->attribute(QString::fromLatin1(c.attribute));
        ASSERT_TRUE(attribute) << c.entity << "." << c.attribute;
        EXPECT_EQ(attribute->type, c.type) << c.entity << "." << c.attribute;
        EXPECT_FALSE(attribute->isTransient) << c.entity << "." << c.attribute;
    }
    // Every synced entity carries the identity attributes; no entity keeps in-memory state as transients.
    for (const auto &entity : model->entities()) {
        for (const auto &attribute : entity->attributes())
            EXPECT_FALSE(attribute.isTransient)
                << entity->name().toStdString() << "." << attribute.name.toStdString();
        // The transient check above has already run for these four entities; only the identity
        // attributes are waived. BrushColor is not on the list, so it must carry them although it
        // is placed in the Local configuration alone.
        if (QStringList{"FolderNameMap", "ParentTagMap", "Thumb", "DeletedCloudKitObject"}.contains(
                entity->name()))
            continue;
        for (const char *name : {"added", "lastUpdate", "recordName", "recordID", "ownername"})
            EXPECT_TRUE(entity->attribute(QString::fromLatin1(name)))
                << entity->name().toStdString() << "." << name;
    }
}

// Deleting a Note has to reach its deepest content through a chain of cascades, for example
// blocks, columns, paragraphgroups and paragraphs. The links back up through parent must nullify:
// a cascade there would let the deletion of one annotation take its group with it.
TEST_F(SchemaStoreTest, DeleteRulesCascadeInsideADocumentAndNullifyInTheLibrary)
{
    const struct {
        const char *entity;
        const char *relationship;
        store::DeleteRule rule;
    } cases[] = {
        {"Note", "annotationgroups", store::DeleteRule::Cascade},
        {"AnnotationGroup", "annotations", store::DeleteRule::Cascade},
        {"Annotation", "comments", store::DeleteRule::Cascade},
        {"Note", "pdfgroups", store::DeleteRule::Cascade},
        {"PDFSliceGroup", "pdfs", store::DeleteRule::Cascade},
        {"Note", "historygroups", store::DeleteRule::Cascade},
        {"HistoryGroup", "histories", store::DeleteRule::Cascade},
        {"Note", "recordings", store::DeleteRule::Cascade},
        {"Note", "blocks", store::DeleteRule::Cascade},
        {"TBlock", "columns", store::DeleteRule::Cascade},
        {"TColumn", "paragraphgroups", store::DeleteRule::Cascade},
        {"TParagraphGroup", "paragraphs", store::DeleteRule::Cascade},
        {"Folder", "foldergroups", store::DeleteRule::Nullify},
        {"FolderGroup", "folders", store::DeleteRule::Nullify},
        {"FolderGroup", "notes", store::DeleteRule::Nullify},
        {"Note", "parent", store::DeleteRule::Nullify},
        {"Annotation", "parent", store::DeleteRule::Nullify},
    };
    for (const auto &c : cases) {
        const auto *relationship =
            model->entity(QString::fromLatin1(c.entity))->relationship(QString::fromLatin1(c.relationship));
        ASSERT_TRUE(relationship) << c.entity << "." << c.relationship;
        EXPECT_EQ(relationship->deleteRule, c.rule) << c.entity << "." << c.relationship;
    }
}

// Writes every attribute of every entity into the three files, closes them, opens them again and reads
// everything back.
TEST_F(SchemaStoreTest, EveryAttributeOfEveryEntitySurvivesClosingAndReopeningTheThreeFiles)
{
    struct Written {
        QString entity;
        QString marker;  // the object's identifying value
        QVariantMap values;
    };
    // Declared outside the inner block because it must outlive the first set of stores and be
    // compared with the second.
    QList<Written> written;
    {
        auto loaded = loadPersistentStores(model, dir.path());
        ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
        auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                    loaded->coordinator);
        // An ASSERT that fails inside this lambda returns from the lambda only; the test itself
        // carries on with the reopening below.
        context->performAndWait([&] {
            for (const auto &entity : model->entities()) {
                for (auto *store : loaded->coordinator->persistentStores()) {
                    // An entity held by two stores is written to both. A Note therefore gets four
                    // objects, one filled and one nil in Cloud and the same pair in Shared.
                    if (!store->holdsEntity(entity.get()))
                        continue;
                    // One object with a value in every attribute, one with every attribute nil.
                    for (bool filled : {true, false}) {
                        auto object = context->insertNewObject(entity->name()).value();
                        // Names the target store explicitly, since an entity held by both Cloud
                        // and Shared could otherwise belong to either.
                        ASSERT_TRUE(context->assignObject(object, store).ok());
                        Written row{entity->name(), {}, {}};
                        int i = 0;
                        for (const auto &attribute : entity->attributes()) {
                            // The counter runs across all attributes of the object whatever their
                            // type, so neighbouring attributes of one type get different values
                            // and a swap of two columns shows up. The nil object does not use it.
                            const QVariant value = filled ? sampleValue(attribute.type, i++) : QVariant();
                            ASSERT_TRUE(object->setValue(attribute.name, value).ok())
                                << entity->name().toStdString() << "." << attribute.name.toStdString();
                            row.values.insert(attribute.name, value);
                        }
                        written.append(row);
                    }
                }
            }
            auto saved = context->save();
            ASSERT_TRUE(saved.ok()) << saved.error().message.toStdString();
        });
        // The context is dropped and pending events are processed while the coordinator still
        // exists. The end of the block then releases the coordinator, so the load below starts
        // from the files.
        context.reset();
        QCoreApplication::processEvents();
    }

    auto reopened = loadPersistentStores(model, dir.path());
    ASSERT_TRUE(reopened.ok()) << reopened.errorMessage().toStdString();
    for (const auto &[configuration, store] :
         {std::pair{"Cloud", reopened->cloud}, std::pair{"Shared", reopened->shared},
          std::pair{"Local", reopened->local}}) {
        ASSERT_TRUE(store) << configuration;
        EXPECT_EQ(store->configurationName(), QString::fromLatin1(configuration));
    }
    auto context = ManagedObjectContext::create(ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                reopened->coordinator);
    context->performAndWait([&] {
        for (const auto &entity : model->entities()) {
            // The request names no store, so the result covers every file that holds the entity,
            // matching the rows collected from all stores above.
            auto fetched = context->executeFetch(store::FetchRequest<>(entity->name()));
            ASSERT_TRUE(fetched.ok());
            QList<QVariantMap> stored;
            for (const auto &object : fetched.value()) {
                QVariantMap values;
                for (const auto &attribute : entity->attributes())
                    values.insert(attribute.name, object->value(attribute.name));
                stored.append(values);
            }
            QList<QVariantMap> expected;
            for (const Written &row : written) {
                if (row.entity == entity->name())
                    expected.append(row.values);
            }
            // The search below only proves that each expected row exists. Comparing the counts
            // first catches surplus objects.
            ASSERT_EQ(stored.size(), expected.size()) << entity->name().toStdString();
            for (const QVariantMap &values : expected) {
                // The fetch sets no sort order, so a row is looked for among all stored objects by
                // its complete set of values.
                const bool found =
                    std::any_of(stored.begin(), stored.end(), [&](const QVariantMap &candidate) {
                        for (auto it = values.begin(); it != values.end(); ++it) {
                            const QVariant &read = candidate.value(it.key());
                            // Validity is compared before the value, so a nil attribute must come
                            // back as nil and not as zero or an empty string.
                            if (it.value().isValid() != read.isValid() ||
                                (read.isValid() && read != it.value()))
                                return false;
                        }
                        return true;
                    });
                EXPECT_TRUE(found) << entity->name().toStdString() << " lost or changed a value";
            }
        }
    });
}

// Reads the indexes from the database file itself, so it checks what was really created and not
// what the model declares.
TEST_F(SchemaStoreTest, LookupKeysAndPageBandsAreIndexedInTheFiles)
{
    {
        // Loading is what creates the files. The inner block releases the stores before SQLite
        // opens the same file directly.
        auto loaded = loadPersistentStores(model, dir.path());
        ASSERT_TRUE(loaded.ok());
    }
    sqlite3 *db = nullptr;
    // With the read-only flag a missing file is an error; SQLite does not create an empty database
    // in its place.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dir.filePath("shared.sqlite")).constData(), &db,
                              SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // Returns one column list per index of the table, in index order. It takes two steps:
    // index_list gives the index names in column 1, and index_info gives the column names of one
    // index in column 2.
    auto indexedColumns = [db](const char *table) {
        QList<QStringList> result;
        sqlite3_stmt *list = nullptr;
        sqlite3_prepare_v2(db, QStringLiteral("PRAGMA index_list(%1)").arg(table).toUtf8().constData(), -1,
                           &list, nullptr);
        while (sqlite3_step(list) == SQLITE_ROW) {
            const QString name =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(list, 1)));
            sqlite3_stmt *info = nullptr;
            sqlite3_prepare_v2(db, QStringLiteral("PRAGMA index_info(\"%1\")").arg(name).toUtf8().constData(),
                               -1, &info, nullptr);
            QStringList columns;
            while (sqlite3_step(info) == SQLITE_ROW)
                columns << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(info, 2)));
            sqlite3_finalize(info);
            result.append(columns);
        }
        sqlite3_finalize(list);
        return result;
    };
    // Whole lists are compared, so the order of columns counts and a longer index does not stand
    // in for a shorter one. History needs both {parent, added} and {parent, added, actions}.
    const struct {
        const char *table;
        QStringList columns;
    } wanted[] = {
        {"Annotation", {"recordName"}},
        {"Annotation", {"parent", "boundy1"}},
        {"Annotation", {"parent", "type"}},
        {"Annotation", {"connector1recordname"}},
        {"Annotation", {"connector2recordname"}},
        {"History", {"parent", "added"}},
        {"History", {"parent", "added", "actions"}},
        {"Note", {"parenttag"}},
        {"Folder", {"parenttag"}},
        {"Folder", {"recordName"}},
        {"TParagraph", {"recordName"}},
    };
    for (const auto &row : wanted)
        EXPECT_TRUE(indexedColumns(row.table).contains(row.columns))
            << row.table << " " << row.columns.join(",").toStdString();
    sqlite3_close(db);
}

TEST_F(SchemaStoreTest, AStoreThatCannotBeOpenedIsReportedByNameAndLeftUntouched)
{
    // A file that is not a database where the shared store belongs.
    const QString sharedPath = dir.filePath("shared.sqlite");
    QFile file(sharedPath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text comes to 4,900 bytes. An empty file would not do, because SQLite accepts one as a
    // new database.
    const QByteArray garbage = QByteArray("not a database, but the user's data all the same\n").repeated(100);
    file.write(garbage);
    file.close();
    // Taken after close(), since buffered bytes may reach the disk only then and would change the
    // time.
    const QDateTime modified = QFileInfo(sharedPath).lastModified();

    auto loaded = loadPersistentStores(model, dir.path());
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, PersistenceError::Code::StoreLoadFailed);
    EXPECT_TRUE(loaded.error().message.startsWith(QStringLiteral("Could not load persistent stores. ")));
    EXPECT_TRUE(loaded.error().message.contains(QDir::toNativeSeparators(sharedPath)));

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The content check alone would miss a rewrite with identical bytes, which is why the
    // modification time is compared as well.
    EXPECT_EQ(file.readAll(), garbage);
    EXPECT_EQ(QFileInfo(sharedPath).lastModified(), modified);
    // SQLite puts these two companion files beside a database in WAL mode; a failed load must not
    // leave them behind.
    EXPECT_FALSE(QFile::exists(sharedPath + "-wal"));
    EXPECT_FALSE(QFile::exists(sharedPath + "-shm"));
}

TEST_F(SchemaStoreTest, AMissingDataFolderIsCreatedAndAnEmptyPathIsAnError)
{
    // None of the three levels exists yet, so the loader has to create the whole chain and not
    // just the last folder.
    const QString nested = dir.filePath("a/b/c");
    auto loaded = loadPersistentStores(model, nested);
    ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
    EXPECT_TRUE(QFile::exists(nested + "/local.sqlite"));
    EXPECT_FALSE(loadPersistentStores(model, QString()).ok());
}

}  // namespace
