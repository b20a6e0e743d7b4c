#include "PagesFixture.h"

#include "persistence/entities/DocumentEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryRowFormat.h"
#include "platform/store/Model.h"

#include <functional>

namespace {

using pages::ContentWrites;

// The same page operations with the moved annotations written as objects and by their rows: the stores
// must end up the same, history and change stamps included.
// What differs between two stored states, one line per difference (empty: nothing).
std::string differences(const QMap<QString, QVariantMap> &a, const QMap<QString, QVariantMap> &b)
{
    QStringList lines;
    QStringList labels = a.keys() + b.keys();
    labels.removeDuplicates();
    for (const QString &label : labels) {
        const QVariantMap left = a.value(label);
        const QVariantMap right = b.value(label);
        QStringList keys = left.keys() + right.keys();
        keys.removeDuplicates();
        for (const QString &key : keys) {
            if (left.value(key) != right.value(key))
                lines << QStringLiteral("%1.%2: %3 / %4").arg(label, key, left.value(key).toString(), right.value(key).toString());
        }
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

std::string differences(const QStringList &a, const QStringList &b)
{
    QStringList lines;
    for (const QString &line : a) {
        if (!b.contains(line))
            lines << QStringLiteral("only first: ") + line;
    }
    for (const QString &line : b) {
        if (!a.contains(line))
            lines << QStringLiteral("only second: ") + line;
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

class PageContentRowsTest : public PagesFixture {
public:
    // A name for each object of the note that does not depend on its record name (each fresh note has
    // new ones): its page and place in the fixture, or for objects an operation made, their order.
    QString labelOf(const QString &recordName) const
    {
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (const qsizetype at = it.value().indexOf(recordName); at >= 0)
                return QStringLiteral("%1%2").arg(it.key()).arg(at);
        }
        if (const qsizetype at = memberNames.indexOf(recordName); at >= 0)
            return QStringLiteral("member%1").arg(at);
        if (recordName == groupName)
            return QStringLiteral("group");
        return {};
    }

    struct Stored {
        QMap<QString, QVariantMap> rows;  // by label: every attribute but the record name and the stamp
        QMap<QString, QDateTime> stamps;  // lastUpdate, by label
        QStringList history;              // the newest history row's entries, by label, sorted
    };

    Stored stored()
    {
        Stored result;
        auto reader = manager->newWritingContext();
        reader->performAndWait([&] {
            QList<std::shared_ptr<store::ManagedObject>> objects;
            for (const auto &a : persistence::fetchObjects<persistence::Annotation>(
                     persistence::predicateFor(QStringLiteral("parent.parent.recordName == %@"), {noteName()}), *reader))
                objects << a;
            for (const auto &g : persistence::fetchObjects<persistence::AnnotationGroup>(
                     persistence::predicateFor(QStringLiteral("parent.recordName == %@ AND isGroup = %@"),
                                               {noteName(), true}),
                     *reader))
                objects << g;
            QList<QVariantMap> made;
            for (const auto &object : objects) {
                QVariantMap row;
                for (const store::AttributeDescription &attribute : object->entity()->attributes()) {
                    // Left out: what names the object or its making, which no page operation changes.
                    static const QStringList own{QStringLiteral("recordName"), QStringLiteral("recordID"),
                                                 QStringLiteral("added"), QStringLiteral("order"),
                                                 QStringLiteral("lastUpdate")};
                    if (!own.contains(attribute.name))
                        row.insert(attribute.name, object->value(attribute.name));
                }
                const auto parent = object->related(QStringLiteral("parent"));
                row.insert(QStringLiteral("parent"), parent ? labelOf(parent->value(QStringLiteral("recordName")).toString())
                                                            : QStringLiteral("none"));
                const QString label = labelOf(object->value(QStringLiteral("recordName")).toString());
                if (label.isEmpty()) {
                    made << row;
                    continue;
                }
                result.rows.insert(label, row);
                result.stamps.insert(label, object->value(QStringLiteral("lastUpdate")).toDateTime());
            }
            // Copies an operation made are told apart by where they lie.
            std::sort(made.begin(), made.end(), [](const QVariantMap &a, const QVariantMap &b) {
                return std::make_pair(a.value("boundy1").toFloat(), a.value("boundx1").toFloat()) <
                       std::make_pair(b.value("boundy1").toFloat(), b.value("boundx1").toFloat());
            });
            for (qsizetype k = 0; k < made.size(); ++k)
                result.rows.insert(QStringLiteral("made%1").arg(k), made[k]);

            auto rows = persistence::fetchObjects<persistence::History>(
                persistence::predicateFor(QStringLiteral("parent.parent.recordName == %@"), {noteName()}), *reader);
            std::sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
                return a->value(QStringLiteral("added")).toDateTime() < b->value(QStringLiteral("added")).toDateTime();
            });
            if (rows.isEmpty())
                return;
            const persistence::HistoryRow row = persistence::readHistoryRow(*rows.last());
            // The entries of the objects the fixture made: updates with their values, the others (whose
            // values name the objects) by their keys. Objects made by the operation, slices and the note
            // are stored the same way whichever way the annotations move.
            for (int e = 0; e < row.entryCount(); ++e) {
                const QString label = labelOf(row.recordnames.value(e));
                if (label.isEmpty())
                    continue;
                const bool update = row.actions.value(e) == QLatin1String("update");
                result.history << QStringLiteral("%1 %2 %3 %4 %5")
                                      .arg(row.actions.value(e), label, row.keys.value(e),
                                           update ? QString::fromLatin1(row.prevdatas.value(e).toHex()) : QString(),
                                           update ? QString::fromLatin1(row.curdatas.value(e).toHex()) : QString());
            }
            result.history.sort();
        });
        return result;
    }

    // Runs the operation on a fresh note in a command context of its own, saved as one undo step.
    Stored runOnFreshNote(ContentWrites writes,
                          const std::function<void(pages::TPageManager &, persistence::Note &, store::ManagedObjectContext &)> &run,
                          Stored *before = nullptr)
    {
        pageManager->setContentWrites(writes);
        fillFreshNote();
        if (before)
            *before = stored();
        auto context = manager->newWritingContext();
        context->performAndWait([&] { run(*pageManager, *note, *context); });
        saveAndWait(context);
        context.reset();
        settle();
        return stored();
    }
};

TEST_F(PageContentRowsTest, RowsWrittenDirectlyStoreWhatChangedObjectsStore)
{
    using M = pages::TPageManager;
    using N = persistence::Note;
    using C = store::ManagedObjectContext;
    struct Case {
        const char *name;
        std::function<void(M &, N &, C &)> run;
    };
    const Case cases[] = {
        {"move the last page first", [](M &m, N &n, C &c) { ASSERT_TRUE(m.movePages(n, {3}, 0, c).ok()); }},
        {"move pages 1 and 3 to the end", [](M &m, N &n, C &c) { ASSERT_TRUE(m.movePages(n, {0, 2}, 4, c).ok()); }},
        {"delete the widest page", [](M &m, N &n, C &c) { ASSERT_TRUE(m.deletePages(n, {0}, c).ok()); }},
        {"delete pages 2 and 4", [](M &m, N &n, C &c) { ASSERT_TRUE(m.deletePages(n, {1, 3}, c).ok()); }},
        {"insert a copy of page 4 before page 2",
         [](M &m, N &n, C &c) { ASSERT_TRUE(m.insertPages(n, 1, {m.copyPage(n, 3, c)}, c).ok()); }},
        {"paste a page wider than all before page 1",
         [](M &m, N &n, C &c) {
             pages::CopiedPageRecord wide;
             wide.pdfpage = documentOf({{"W", {900, 300}, 0}}).toBytes().value();
             ASSERT_TRUE(m.insertPages(n, 0, {wide.encode()}, c).ok());
         }},
        {"turn page 2", [](M &m, N &n, C &c) { ASSERT_TRUE(m.rotatePages(n, {1}, c).ok()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stored before;
        Stored rowsBefore;
        const Stored objects = runOnFreshNote(ContentWrites::Objects, c.run, &before);
        const Stored rows = runOnFreshNote(ContentWrites::RowsWherePossible, c.run, &rowsBefore);
        ASSERT_NE(objects.rows, before.rows) << "the operation changes what is stored";
        EXPECT_EQ(differences(rows.rows, objects.rows), "");
        EXPECT_EQ(differences(rows.history, objects.history), "");
        EXPECT_EQ(rows.history.size(), objects.history.size());
        EXPECT_FALSE(rows.history.isEmpty());
        // The rows an operation changed carry its save's time, as changed objects do; the others keep theirs.
        for (auto it = objects.rows.begin(); it != objects.rows.end(); ++it) {
            if (!before.rows.contains(it.key()))
                continue;
            const bool changed = it.value() != before.rows.value(it.key());
            const bool objectStamped = objects.stamps.value(it.key()) != before.stamps.value(it.key());
            EXPECT_EQ(objectStamped, changed) << it.key().toStdString();
            EXPECT_EQ(rows.stamps.value(it.key()) != rowsBefore.stamps.value(it.key()), changed) << it.key().toStdString();
        }
    }
}

// Unsaved changes of annotations anywhere up the context's chain would lie over the stored rows the
// direct writes start from: the operation then changes objects, and stores what it always did.
TEST_F(PageContentRowsTest, UnsavedAnnotationChangesUpTheChainMoveObjectsInstead)
{
    struct Case {
        const char *name;
        bool changeInParent;
        bool changeAnything;
    };
    const Case cases[] = {{"nothing unsaved", false, false},
                          {"a change in the command context", false, true},
                          {"a change in its parent", true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pageManager->setContentWrites(ContentWrites::RowsWherePossible);
        fillFreshNote();
        const QMap<QString, Placement> before = placements();
        auto parent = manager->privateObjectContext();
        auto context = manager->newWritingContext();
        const QString changed = names.value(QStringLiteral("C")).first();
        if (c.changeAnything) {
            auto changing = c.changeInParent ? parent : context;
            changing->performAndWait([&] {
                persistence::fetchObjectByRecordName<persistence::Annotation>(changed, *changing)
                    ->setColor(QStringLiteral("0.0,0.0,1.0,1.0"));
            });
        }
        QSet<QString> updated;
        int pendingRows = 0;
        context->performAndWait([&] {
            ASSERT_TRUE(pageManager->movePages(*note, {3}, 0, *context).ok());
            for (const store::StoredValueWrites &writes : context->pendingStoredValueWrites())
                pendingRows += int(writes.rows.size());
            for (const auto &object : context->updatedObjects())
                updated.insert(object->value(QStringLiteral("recordName")).toString());
        });
        const QString movedPlain = names.value(QStringLiteral("A")).first();
        EXPECT_EQ(pendingRows > 0, !c.changeAnything);
        EXPECT_EQ(updated.contains(movedPlain), c.changeAnything);
        if (c.changeInParent)
            parent->performAndWait([&] { parent->rollback(); });
        saveAndWait(context);
        context.reset();
        settle();
        EXPECT_EQ(pageOrder(), (QStringList{"D", "A", "B", "C"}));
        EXPECT_EQ(placements(), before);
    }
}

// A later read of the page content through a context whose rows were written but not saved sees the
// written positions: the writes become changes of the objects first.
TEST_F(PageContentRowsTest, ContentReadAgainBeforeTheSaveSeesTheWrittenRows)
{
    pageManager->setContentWrites(ContentWrites::RowsWherePossible);
    fillFreshNote();
    auto context = manager->newWritingContext();
    const QString onA = names.value(QStringLiteral("A")).first();
    context->performAndWait([&] {
        const float top = persistence::fetchObjectByRecordName<persistence::Annotation>(onA, *context)->boundy1().value_or(0);
        ASSERT_TRUE(pageManager->movePages(*note, {3}, 0, *context).ok());
        ASSERT_FALSE(context->pendingStoredValueWrites().isEmpty());
        float seen = -1;
        for (const auto &annotation : pages::PageContent::of(*note, *context).annotations) {
            if (annotation->recordName() == onA)
                seen = annotation->boundy1().value_or(0);
        }
        EXPECT_EQ(seen, top + 700.0f) << "below page D, 700 high";
        EXPECT_TRUE(context->pendingStoredValueWrites().isEmpty());
    });
}

}  // namespace
