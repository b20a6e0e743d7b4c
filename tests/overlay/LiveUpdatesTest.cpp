// Live updates driven by a fake change source: rebinding, z-order without rebuilding, host items by
// brush, one reconciliation per batch, and who is told about a deleted selection.

#include "OverlayStoreFixture.h"
#include "annotations/AnnotationValues.h"
#include "overlay/LiveUpdates.h"
#include "persistence/manager/SaveAuthors.h"

#include <QCoreApplication>
#include <QGraphicsScene>
#include <QRegularExpression>

using namespace overlay;
namespace kinds = annotations::kinds;

namespace {

// Lives at file level because a Qt message handler is a plain function pointer and can't carry a
// capture. The test that uses it clears it first.
QStringList reconciledLines;

// While installed, this replaces the normal handler, so messages that don't match are dropped, not
// printed.
void captureReconciledLines(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtInfoMsg && message.startsWith(QStringLiteral("AddremoveSublayersAuto")))
        reconciledLines.append(message);
}

// Stands in for the view around the overlay. Tests fill in the records, the selection and the
// thumbnail flag, and read the two counters to see how often LiveUpdates called back.
class FakeLiveHost : public LiveUpdateHost {
public:
    QList<annotations::Moveable> shownRecords() const override { return records; }
    // True only if the name was selected, which separates a deletion that touches the selection
    // from one that doesn't.
    bool removeFromSelection(const QString &name) override { return selection.removeAll(name) > 0; }
    void announceSelectionDeleted() override { ++alerts; }
    void refreshSelectionView() override { ++refreshes; }
    bool isThumbnailHost() const override { return thumbnail; }

    QList<annotations::Moveable> records;
    QStringList selection;
    int alerts = 0;
    int refreshes = 0;
    bool thumbnail = false;
};

}  // namespace

// Builds the real chain of hosts, layers and live updates over a scene, with only the host faked.
// Tests change a record first, then send a RecordChange naming the changed keys through batch(),
// and look at the layers, the index and the host's counters.
class LiveUpdatesTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        // The base fixture goes first: the editor and main context handed to the layers come from
        // it.
        OverlayStoreFixture::SetUp();
        // Each object is built on the one before: the layers on the hosts, the live updates on the
        // layers.
        hosts = std::make_unique<HostLayers>(scene);
        annotations::LayerEnvironment environment;
        environment.editor = editor.get();
        environment.mainContext = main().get();
        layers = std::make_unique<SceneLayers>(*hosts, environment);
        live = std::make_unique<LiveUpdates>(*layers, index, kOwnAuthor, host);
    }
    void TearDown() override
    {
        // Taken down in reverse order of building, and before the base fixture, so nothing
        // outlives what it was built on.
        live.reset();
        layers.reset();
        hosts.reset();
        OverlayStoreFixture::TearDown();
    }
    // Sends the changes as one batch. An empty list still opens and closes a batch, which the
    // refresh test relies on.
    void batch(const QList<RecordChange> &changes)
    {
        live->beginBatch();
        for (const RecordChange &change : changes)
            live->apply(change);
        live->endBatch();
    }
    // The default author is this program's own, so a change counts as sync's only when a test says
    // so. Inserts and deletes pass no keys.
    static RecordChange change(RecordChangeType type, const annotations::Moveable &object, QStringList keys = {},
                               QString author = persistence::localSaveAuthor())
    {
        RecordChange c;
        c.type = type;
        c.object = object;
        c.changedKeys = std::move(keys);
        c.author = std::move(author);
        return c;
    }
    static RecordChange deletion(const annotations::Moveable &object, QString author)
    {
        return change(RecordChangeType::Delete, object, {}, std::move(author));
    }
    // Also given to LiveUpdates in SetUp, so a change carrying this name counts as the overlay's
    // own.
    inline static const QString kOwnAuthor = QStringLiteral("overlay under test");
    // The brush name, not the kind, is what puts a stroke under the highlight or the draw host.
    std::shared_ptr<persistence::Annotation> stroke(const QRectF &bounds, const QString &brush)
    {
        auto a = annotation(kinds::BeautyInk, bounds);
        a->setDrawbrushname(brush);
        return a;
    }

    QGraphicsScene scene;
    std::unique_ptr<HostLayers> hosts;
    std::unique_ptr<SceneLayers> layers;
    RecordIndex index;
    FakeLiveHost host;
    std::unique_ptr<LiveUpdates> live;
};

TEST_F(LiveUpdatesTest, InsertOfARecordWithALayerRebindsIt)
{
    auto shape = annotation(kinds::Square, QRectF(10, 10, 50, 50));
    ASSERT_TRUE(layers->add(shape));  // made ahead of the store, as for a just-drawn stroke
    // Read after the add, so the build made by the add itself isn't counted against the insert.
    const int builds = layers->contentBuilds();
    batch({change(RecordChangeType::Insert, shape)});
    EXPECT_EQ(layers->size(), 1) << "no second layer";
    EXPECT_EQ(layers->contentBuilds(), builds);
    // The layer must hold the very object that came with the change, not just one of the same
    // name.
    EXPECT_EQ(layers->layer(*shape->recordName())->annotation(), shape);
    EXPECT_TRUE(index.contains(*shape->recordName())) << "the index follows inserts";
}

TEST_F(LiveUpdatesTest, OrderOnlyUpdateChangesZWithoutRebuildingContent)
{
    auto shape = annotation(kinds::Square, QRectF(10, 10, 50, 50));
    batch({change(RecordChangeType::Insert, shape)});
    const int builds = layers->contentBuilds();
    shape->setOrder(4242);
    // The key list decides the cost: "order" alone sets the z value and the index entry, while
    // "color" below costs exactly one content build.
    batch({change(RecordChangeType::Move, shape, {"order"})});
    EXPECT_EQ(layers->contentBuilds(), builds);
    EXPECT_EQ(layers->layer(*shape->recordName())->layer()->zValue(), 4242);
    EXPECT_EQ(index.find(*shape->recordName())->order, 4242);

    shape->setColor(QStringLiteral("#ff0000"));
    batch({change(RecordChangeType::Update, shape, {"color"})});
    EXPECT_EQ(layers->contentBuilds(), builds + 1) << "a colour change refreshes the content";
}

TEST_F(LiveUpdatesTest, StrokesAreHostedByBrush)
{
    auto marker = stroke(QRectF(0, 0, 50, 10), QStringLiteral("HighlighterMarker"));
    auto pen = stroke(QRectF(0, 20, 50, 10), QStringLiteral("Pen"));
    auto image = annotation(kinds::Stamp, QRectF(0, 40, 50, 50));
    batch({change(RecordChangeType::Insert, marker), change(RecordChangeType::Insert, pen),
           change(RecordChangeType::Insert, image)});
    // Stops the test here if a layer is missing, since the lines below dereference the lookups by
    // name.
    ASSERT_EQ(layers->size(), 3);
    EXPECT_EQ(layers->layer(*marker->recordName())->layer()->parentItem(), hosts->host(HostLayer::Highlight));
    EXPECT_EQ(layers->layer(*pen->recordName())->layer()->parentItem(), hosts->host(HostLayer::Draw));
    EXPECT_EQ(layers->layer(*image->recordName())->layer()->parentItem(), hosts->host(HostLayer::Image));

    // Changing the brush moves the stroke to the other host.
    pen->setDrawbrushname(QStringLiteral("HighlighterMarker"));
    batch({change(RecordChangeType::Update, pen, {"drawbrushname"})});
    EXPECT_EQ(layers->layer(*pen->recordName())->layer()->parentItem(), hosts->host(HostLayer::Highlight));
    // Still three: the stroke's layer changed hosts and no second one was left behind.
    EXPECT_EQ(layers->size(), 3);

    // A record of the Highlight kind gets no layer at all, unlike an ink stroke with the
    // highlighter brush, which does get one under the highlight host.
    auto highlight = annotation(kinds::Highlight, QRectF(0, 100, 50, 10));
    batch({change(RecordChangeType::Insert, highlight)});
    EXPECT_FALSE(layers->contains(*highlight->recordName())) << "markup is the page view's";
}

TEST_F(LiveUpdatesTest, ParentChangesReconcileOncePerBatch)
{
    auto a = annotation(kinds::Square, QRectF(0, 0, 10, 10));
    auto b = annotation(kinds::Circle, QRectF(20, 0, 10, 10));
    // What the fake answers when asked for the shown records, so a reconciliation finds both
    // shapes.
    host.records = {a, b};
    batch({change(RecordChangeType::Insert, a), change(RecordChangeType::Insert, b)});
    // Counted after the inserts, so only the parent changes are measured.
    const int before = layers->reconciliations();
    auto g = userGroup(QRectF(0, 0, 30, 10));
    a->setParent(g);
    b->setParent(g);
    // Two records change parent, yet the count rises by one, not two. The later change of
    // "boundx1" alone adds none.
    batch({change(RecordChangeType::Update, a, {"parent"}), change(RecordChangeType::Update, b, {"parent"})});
    EXPECT_EQ(layers->reconciliations(), before + 1);
    EXPECT_EQ(index.find(*a->recordName())->groupRecordName, *g->recordName()) << "the index knows the new group";
    batch({change(RecordChangeType::Update, a, {"boundx1"})});
    EXPECT_EQ(layers->reconciliations(), before + 1);

    // Deleting the group's members takes the group out of the index, so taps no longer find it.
    batch({change(RecordChangeType::Delete, a)});
    // The group stays while b is still in it and goes with its last member, though no deletion of
    // the group itself is ever sent.
    EXPECT_TRUE(index.contains(*g->recordName()));
    batch({change(RecordChangeType::Delete, b)});
    EXPECT_FALSE(index.contains(*g->recordName()));
}

TEST_F(LiveUpdatesTest, TheSelectionViewIsRefreshedOncePerBatch)
{
    QList<std::shared_ptr<persistence::Annotation>> shapes;
    QList<RecordChange> inserts;
    for (int i = 0; i < 5; ++i) {
        shapes.append(annotation(kinds::Square, QRectF(20 * i, 0, 10, 10)));
        inserts.append(change(RecordChangeType::Insert, shapes.last()));
    }
    batch(inserts);
    // Drops the refreshes caused by the inserts.
    host.refreshes = 0;
    QList<RecordChange> moves;
    for (const auto &shape : shapes) {
        // Moves each shape from y 0 to y 5, the value the index is checked for below.
        annotations::writeBounds(*shape, annotations::boundRect(*shape).translated(0, 5));
        moves.append(change(RecordChangeType::Update, shape, {"boundy1"}));
    }
    // The first shape is both moved and deleted in this batch, so an update may be followed by the
    // deletion of the same record.
    moves.append(change(RecordChangeType::Delete, shapes[0]));
    batch(moves);
    EXPECT_EQ(host.refreshes, 1) << "five moves and a delete in one batch";
    EXPECT_EQ(index.find(*shapes[4]->recordName())->bounds.y(), 5) << "the index still follows each one";
    batch({});
    EXPECT_EQ(host.refreshes, 1) << "an empty batch refreshes nothing";
    // Sent without beginBatch, so there is no endBatch to wait for and the refresh comes straight
    // away.
    live->apply(change(RecordChangeType::Delete, shapes[1]));
    EXPECT_EQ(host.refreshes, 2) << "a change outside a batch refreshes at once";
}

// Who deleted a selected record is told by the author each change came with: only sync's deletions
// are announced, in whatever order and batches they arrive among local ones.
TEST_F(LiveUpdatesTest, DeletedSelectionIsAnnouncedOnlyForSync)
{
    struct Case {
        const char *what;
        QString author;
        bool announced;
    };
    const QList<Case> cases{
        {"the overlay's own delete", kOwnAuthor, false},
        {"another context of this program", persistence::localSaveAuthor(), false},
        {"another overlay of this program", QStringLiteral("overlay elsewhere"), false},
        {"a context nobody named", QString(), false},
        {"sync", persistence::syncSaveAuthor(), true},
    };
    // Each pass inserts, selects and deletes a record of its own, so no case depends on the one
    // before.
    for (const Case &c : cases) {
        auto shape = annotation(kinds::Square, QRectF(0, 0, 10, 10));
        batch({change(RecordChangeType::Insert, shape)});
        host.selection = {*shape->recordName()};
        // The counter runs on through all cases, so each one compares the difference.
        const int before = host.alerts;
        batch({deletion(shape, c.author)});
        EXPECT_EQ(host.alerts - before, c.announced ? 1 : 0) << c.what;
        // Whoever deleted it, the record leaves the selection, the layers and the index. The
        // author decides only about the alert.
        EXPECT_TRUE(host.selection.isEmpty()) << c.what;
        EXPECT_FALSE(layers->contains(*shape->recordName())) << c.what;
        EXPECT_FALSE(index.contains(*shape->recordName())) << c.what;
    }

    // One batch holding a local and a sync deletion of selected records: one alert, for sync's.
    auto mine = annotation(kinds::Square, QRectF(0, 0, 10, 10));
    auto theirs = annotation(kinds::Square, QRectF(20, 0, 10, 10));
    batch({change(RecordChangeType::Insert, mine), change(RecordChangeType::Insert, theirs)});
    host.selection = {*mine->recordName(), *theirs->recordName()};
    host.alerts = 0;
    // The author is judged per change, not per batch: the local deletion coming first must not
    // silence sync's, nor add a second alert.
    batch({deletion(mine, kOwnAuthor), deletion(theirs, persistence::syncSaveAuthor())});
    EXPECT_EQ(host.alerts, 1);
    // A deletion of something not selected is never announced.
    auto unselected = annotation(kinds::Square, QRectF(40, 0, 10, 10));
    batch({change(RecordChangeType::Insert, unselected)});
    batch({deletion(unselected, persistence::syncSaveAuthor())});
    // Still the one alert from the mixed batch, as the counter wasn't reset since.
    EXPECT_EQ(host.alerts, 1);

    // The same sync deletion of a selected record that raised an alert above now leaves the count
    // at 1.
    host.thumbnail = true;
    auto third = annotation(kinds::Square, QRectF(40, 0, 10, 10));
    batch({change(RecordChangeType::Insert, third)});
    host.selection = {*third->recordName()};
    batch({deletion(third, persistence::syncSaveAuthor())});
    EXPECT_EQ(host.alerts, 1) << "never in the thumbnail strip";
}

// Checks the plain functions behind the alerts, so it needs no fixture.
TEST(ChangeOriginTest, TheAuthorTellsWhoMadeAChange)
{
    const QString own = QStringLiteral("overlay 7");
    EXPECT_EQ(changeOriginOf(own, own), ChangeOrigin::ThisOverlay);
    EXPECT_EQ(changeOriginOf(persistence::localSaveAuthor(), own), ChangeOrigin::ThisProcess);
    EXPECT_EQ(changeOriginOf(QString(), own), ChangeOrigin::ThisProcess);
    // Both names are empty and so equal, but an empty author must not match as the overlay's own.
    EXPECT_EQ(changeOriginOf(QString(), QString()), ChangeOrigin::ThisProcess) << "an overlay without an author";
    EXPECT_EQ(changeOriginOf(persistence::syncSaveAuthor(), own), ChangeOrigin::Sync);
    // Each call gives a new name, so two overlays in one program can tell their changes apart.
    EXPECT_NE(newOverlayAuthor(), newOverlayAuthor());
    EXPECT_TRUE(announcesSelectionDeletion(ChangeOrigin::Sync, false));
    EXPECT_FALSE(announcesSelectionDeletion(ChangeOrigin::ThisProcess, false));
    EXPECT_FALSE(announcesSelectionDeletion(ChangeOrigin::ThisOverlay, false));
    // The second argument silences even sync's deletions.
    EXPECT_FALSE(announcesSelectionDeletion(ChangeOrigin::Sync, true));
}

TEST_F(LiveUpdatesTest, EachReconciliationWritesItsConsoleLineOnceTheEventLoopTurns)
{
    auto first = annotation(kinds::Square, QRectF(10, 10, 50, 50));
    auto second = annotation(kinds::Square, QRectF(10, 100, 50, 50));
    // Lets lines still waiting from earlier work go out before capturing starts, or they would be
    // counted here.
    QCoreApplication::processEvents();
    reconciledLines.clear();
    // The previous handler is kept so that it can be put back. Until then only EXPECT is used: a
    // failing ASSERT would leave the test with the capturing handler still installed.
    const QtMessageHandler previous = qInstallMessageHandler(captureReconciledLines);
    layers->reconcile({first});
    layers->reconcile({first, second});
    // Written after the frame the reconciliations belong to, each one its own line.
    EXPECT_TRUE(reconciledLines.isEmpty());
    QCoreApplication::processEvents();
    // Noted now and checked once the normal handler is back.
    const int afterTwo = int(reconciledLines.size());
    // Lines of a later frame are written after it too, not lost behind the earlier ones.
    layers->reconcile({second});
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);

    EXPECT_EQ(afterTwo, 2);
    ASSERT_EQ(reconciledLines.size(), 3);
    // The name, one space and a number that starts with a digit: "1.5e-05" fits, a negative or
    // missing number doesn't.
    const QRegularExpression line(QStringLiteral("^AddremoveSublayersAuto \\d[0-9.e+-]*$"));
    for (const QString &written : std::as_const(reconciledLines))
        EXPECT_TRUE(line.match(written).hasMatch()) << written.toStdString();
    // The last reconciliation listed only the second record, so the first one's layer is gone.
    EXPECT_EQ(layers->size(), 1);
}
