// The folder sidebar's rebuild over 5,000 folders and 20,000 notes.
//   tree_5000: FolderTreeSource::rebuild, median of 9, against SQLite alone reading the same rows.
#include "Timing.h"
#include "library/tree/FolderTreeSource.h"

#include "persistence/entities/LibraryEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/RecordName.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStore.h"

#include <sqlite3.h>

#include <QApplication>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace {

// 50 roots, 450 children and 4,500 grandchildren make the 5,000 folders. The notes are filed only
// in the grandchildren.
constexpr int kRoots = 50;
constexpr int kChildrenPerRoot = 9;
constexpr int kGrandchildrenPerChild = 10;
constexpr int kNotes = 20000;

// Links a folder to its parent twice: through the tag, which rawTree reads from the file, and
// through a group of its own whose parent is the folder object. The caller must pass the tag and
// the object of the same parent; a root takes an empty tag and a null parent.
std::shared_ptr<persistence::Folder> makeFolder(store::ManagedObjectContext &context, const QString &parentTag,
                                                const std::shared_ptr<persistence::Folder> &parent, double order)
{
    auto group = context.insertNewObject<persistence::FolderGroup>();
    group->setRecordName(foundation::newRecordName(persistence::FolderGroup::entityName()));
    group->setParent(parent);
    auto folder = context.insertNewObject<persistence::Folder>();
    folder->setRecordName(foundation::newRecordName(persistence::Folder::entityName()));
    folder->setName(QStringLiteral("Folder %1").arg(order));
    folder->setOrder(order);
    folder->setParenttag(parentTag);
    folder->setParent(group);
    return folder;
}

bool saveAll(persistence::PersistenceManager &manager)
{
    bool done = false;
    bool ok = false;
    manager.saveBackgroundManagedObjectContext(manager.mainThreadManagedObjectContext(), false, {}, {},
                                               [&](const persistence::Result<void> &saved) {
                                                   ok = saved.ok();
                                                   done = true;
                                               });
    // The completion callback alone does not end the wait; isPrivateObjectSaving must also have
    // come down to zero. Events are processed meanwhile, and the callback's references to done and
    // ok stay valid because the function has not returned.
    while (!done || manager.isPrivateObjectSaving() != 0)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ok;
}

// count holds only the notes filed directly in the folder, not those of its subfolders.
struct RawNode {
    QString name;
    int count = 0;
    std::vector<RawNode> children;
};

// The reference: the same rows read with SQLite alone and nested in plain containers.
size_t rawTree(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // One grouped query gives the note count of every tag, so no query per folder is needed. A
    // folder without notes has no row here and gets 0 from counts.value below.
    QHash<QString, int> counts;
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT parenttag, COUNT(*) FROM Note GROUP BY parenttag", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        counts.insert(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))),
                      sqlite3_column_int(statement, 1));
    sqlite3_finalize(statement);
    QHash<QString, QList<std::pair<QString, QString>>> children;
    // The column name is quoted because ORDER is an SQL keyword. Rows are appended to their
    // parent's list as they arrive, so siblings keep this descending order.
    sqlite3_prepare_v2(db, "SELECT recordName, name, parenttag FROM Folder ORDER BY \"order\" DESC", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto text = [&](int column) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)));
        };
        // A NULL tag gives a null QString, which equals an empty one as a hash key. Roots
        // therefore land under the key that build starts from, whichever of the two the file
        // holds.
        children[text(2)].append({text(0), text(1)});
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    size_t made = 0;
    // The lambda calls itself through the std::function it captures by reference. A node's subtree
    // is complete before the node is moved into its parent's list, and made counts the folders
    // reached from the roots rather than the rows read.
    std::function<void(const QString &, std::vector<RawNode> &)> build = [&](const QString &tag, std::vector<RawNode> &into) {
        for (const auto &[recordName, name] : children.value(tag)) {
            RawNode node{name, counts.value(recordName), {}};
            build(recordName, node.children);
            into.push_back(std::move(node));
            ++made;
        }
    };
    std::vector<RawNode> roots;
    build(QString(), roots);
    return made;
}

size_t countItems(const std::vector<librarytree::TreeItem> &items)
{
    // Starts with the items of this level and adds those of every level below. A single root with
    // 9 children of 10 folders each gives 1 + 9 + 90 = 100.
    size_t count = items.size();
    for (const auto &item : items)
        count += countItems(item.items);
    return count;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto created = persistence::PersistenceManager::create(dir.path(), {});
    if (!created.ok()) {
        std::fprintf(stderr, "stores: %s\n", qPrintable(created.errorMessage()));
        return 1;
    }
    auto manager = created.value();
    auto context = manager->mainThreadManagedObjectContext();
    std::vector<QString> leaves;
    // One running number from 1 to 5,000 across all levels, so no two siblings share an order and
    // their sorting is unambiguous.
    double order = 1;
    for (int r = 0; r < kRoots; ++r) {
        auto root = makeFolder(*context, QString(), nullptr, order++);
        for (int c = 0; c < kChildrenPerRoot; ++c) {
            auto child = makeFolder(*context, *root->recordName(), root, order++);
            for (int g = 0; g < kGrandchildrenPerChild; ++g)
                leaves.push_back(*makeFolder(*context, *child->recordName(), child, order++)->recordName());
        }
    }
    for (int n = 0; n < kNotes; ++n) {
        auto note = context->insertNewObject<persistence::Note>();
        note->setRecordName(foundation::newRecordName(persistence::Note::entityName()));
        note->setOrder(n);
        // Notes are dealt out in turn. 20,000 notes over 4,500 leaves give the first 2,000 leaves
        // 5 notes each and the remaining 2,500 leaves 4.
        note->setParenttag(leaves[size_t(n) % leaves.size()]);
    }
    // The save has to finish before anything is timed, because rawTree opens the store file itself
    // and sees only what has been written there.
    if (!saveAll(*manager)) {
        std::fprintf(stderr, "the library could not be saved\n");
        return 1;
    }

    librarytree::FolderTreeSource source;
    std::vector<double> ours;
    std::vector<double> reference;
    size_t shown = 0;
    size_t rawShown = 0;
    // The same source object is rebuilt in every run, so only the first one starts from an empty
    // source. There is no untimed run; the median keeps one slow first run from setting the
    // figure.
    for (int run = 0; run < 9; ++run) {
        ours.push_back(benchtiming::millis([&] { source.rebuild(*context); }));
        reference.push_back(benchtiming::millis([&] { rawShown = rawTree(manager->cloudPersistentStore()->filePath()); }));
    }
    shown = countItems(source.sections()[0].items) - 1;  // without "All Notes"
    const double median = benchtiming::median(ours);
    const double ref = benchtiming::median(reference);
    std::printf("tree_5000: ours=%.1f ms ref=%.1f ms ratio=%.2f (folders shown %zu, by SQLite %zu; goal <= 50 ms)\n",
                median, ref, median / ref, shown, rawShown);
    return 0;
}
