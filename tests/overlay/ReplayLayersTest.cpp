// The replay's side of the overlay, driven by a fake delegate: the drawing buffers of strokes the replay
// inserts (kept, dropped, advanced along the clock), the faint temporary layers of records it will bring
// in (hosts, a refused kind ending the work, flash-card members on their card's side), the tap that
// gives a replay time, and the floating view putting them together over a real note.

#include "OverlayStoreFixture.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "annotations/layers/AnnotationOverlayHost.h"
#include "annotations/layers/IFlashCardView.h"
#include "annotations/layers/InkProgress.h"
#include "annotations/layers/ShapeLayerItem.h"
#include "ink/StrokeOutline.h"
#include "overlay/FloatingView.h"
#include "overlay/FloatingViewDelegate.h"
#include "overlay/ReplayDrawing.h"
#include "overlay/ReplayTempLayers.h"
#include "values/FloatArrays.h"

#include <QGraphicsScene>

using namespace overlay;
namespace kinds = annotations::kinds;

namespace {

// Lets a test set what the replay reports. The getters read the plain fields at each call, so a
// changed field counts from the next question on, without the overlay being told.
class FakeReplayDelegate : public FloatingViewDelegate {
public:
    double zoomScale() const override { return zoom; }
    bool isReplaying() const override { return replaying; }
    QStringList replayInsertedIDs() const override { return inserted; }
    QList<ReplayTempAnnotation> replayTempAnnotations() const override { return pending; }

    double zoom = 1;
    bool replaying = false;
    QStringList inserted;
    QList<ReplayTempAnnotation> pending;
};

// An overlay that gives flash-card groups real card views, so that members can be put on their sides.
class ReplayCardHost : public annotations::AnnotationOverlayHost {
public:
    QString noteRecordName() const override { return {}; }
    std::shared_ptr<store::ManagedObjectContext> backgroundObjectContext() const override { return nullptr; }
    std::optional<persistence::ViewState> currentScrollState() const override { return std::nullopt; }
    bool hasDelegate() const override { return false; }
    bool isAnnotationSelected(const persistence::Annotation &) const override { return false; }
    void performWidgetAction(const std::shared_ptr<persistence::Annotation> &, QGraphicsItem *) override {}
    annotations::OverlayPresenter *presenter() override { return nullptr; }
    std::unique_ptr<annotations::FlashCardView>
    makeFlashCardView(const std::shared_ptr<persistence::AnnotationGroup> &group) override
    {
        // The card view gets the environment held by this host, so that field has to be filled in
        // before the first card is made.
        auto card = std::make_unique<annotations::IFlashCardView>(environment);
        card->setAnnotationGroup(group);
        return card;
    }

    annotations::LayerEnvironment environment;
};

// Stored `drawpoints` of samples at the points: x, y, size, then five values the replay does not read.
QByteArray replaySamplesData(const QList<QPointF> &points, float size)
{
    // Each sample takes eight floats, 32 bytes, and only the first three differ from sample to
    // sample. Tests that cut the data short count in these floats.
    QList<float> values;
    for (const QPointF &p : points)
        values << float(p.x()) << float(p.y()) << size << 0.7f << 3.0f << 0.0f << 1.0f << 0.9f;
    return values::dataFromFloatArray(values);
}

}  // namespace

class ReplayLayersTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        // The hosts come first because both sets of layers are built on them. The environment must
        // also be complete before it is passed on below.
        hosts = std::make_unique<HostLayers>(scene);
        environment.editor = editor.get();
        environment.mainContext = main().get();
        environment.host = &cardHost;
        // Copied only after the editor, context and host are set, so cards made by the host work
        // with the same three. The copy's host pointer leads back to cardHost itself.
        cardHost.environment = environment;
        shown = std::make_unique<SceneLayers>(*hosts, environment);
        temporary = std::make_unique<ReplayTempLayers>(*hosts, environment);
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the layers go before the hosts they were built
        // on, and all of them before the base fixture's own teardown.
        temporary.reset();
        shown.reset();
        hosts.reset();
        OverlayStoreFixture::TearDown();
    }

    // A drawn stroke with one time stamp per point, drawn at `added`.
    std::shared_ptr<persistence::Annotation> timedStroke(const QList<QPointF> &points, const QList<float> &stamps,
                                                         const QDateTime &added, const QString &brush = "Pen")
    {
        auto stroke = annotation(kinds::BeautyInk, QRectF(0, 0, 100, 40));
        stroke->setDrawpoints(replaySamplesData(points, 4));
        stroke->setDrawingtimestamps(values::dataFromFloatArray(stamps));
        // The outline is made from the draw points read back from the record, so setDrawpoints has
        // to run first; without it the optional dereferenced here would be empty.
        stroke->setDrawpaths(values::dataFromFloatArray(
            ink::outlineListFromPoints(replayPointsFromDrawPoints(*stroke->drawpoints()))));
        stroke->setDrawbrushname(brush);
        stroke->setAdded(added);
        return stroke;
    }
    std::shared_ptr<persistence::Annotation> square(const QRectF &rect,
                                                    std::shared_ptr<persistence::AnnotationGroup> in = {})
    {
        auto a = annotation(kinds::Square, rect, std::move(in));
        annotations::setCustomShape(*a, annotations::MyCustomShape::initWithShapeType(
                                            annotations::ShapeType::kRectangle, rect));
        a->setLinewidth(2);
        return a;
    }
    std::shared_ptr<persistence::AnnotationGroup> flashCard(const QRectF &rect)
    {
        auto card = userGroup(rect);
        card->setIsFlashCard(true);
        card->setIsFrontShowing(true);
        return card;
    }
    static ReplayTempAnnotation pendingAt(const annotations::Moveable &record, double time)
    {
        return {record, time};
    }
    // Gives the delegate the same list that is installed, so a test can later pass
    // delegate.pending to layerAtPoint and have the times match the layers.
    void install(const QList<ReplayTempAnnotation> &pending)
    {
        delegate.pending = pending;
        temporary->install(pending, 1, *shown);
    }
    QList<QGraphicsItem *> hosted(HostLayer layer) const { return hosts->host(layer)->childItems(); }
    // The returned function asks shown at each call, so a layer removed or made anew between two
    // steps of the clock is seen at the next step.
    ReplayDrawing::LayerLookup shownLayers() const
    {
        return [this](const QString &name) { return shown->layer(name); };
    }

    QGraphicsScene scene;
    ReplayCardHost cardHost;
    annotations::LayerEnvironment environment;
    std::unique_ptr<HostLayers> hosts;
    std::unique_ptr<SceneLayers> shown;
    std::unique_ptr<ReplayTempLayers> temporary;
    ReplayDrawing drawing;
    FakeReplayDelegate delegate;
    // The zero of every stroke's clock: stamps are seconds after this moment, so a stamp of 0.5
    // falls due at drawnAt plus 500 ms.
    const QDateTime drawnAt = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
    const QList<QPointF> threePoints{{10, 10}, {40, 20}, {70, 10}};
};

TEST_F(ReplayLayersTest, ReplayedPointsTakeOnlyPositionAndSizeFromEachStoredSample)
{
    struct Row {
        const char *name;
        int values;
        qsizetype points;
    };
    const QByteArray two = replaySamplesData({{1, 2}, {3, 4}}, 5);
    // With eight values to a sample, 11 values are one whole sample and the three the replay needs
    // of the next, so two points. With 10 the second sample lacks its size and is left out.
    const std::vector<Row> rows = {
        {"two whole samples", 16, 2},
        {"a last sample with only its first three values", 11, 2},
        {"a last sample cut short of its size", 10, 1},
        {"nothing stored", 0, 0},
    };
    for (const Row &row : rows)
        EXPECT_EQ(replayPointsFromDrawPoints(two.left(row.values * 4)).size(), row.points) << row.name;

    // The second point is checked because a wrong step between samples would not show in the first
    // one.
    const ink::LinePoint p = replayPointsFromDrawPoints(two).at(1);
    EXPECT_EQ(QPointF(p.x, p.y), QPointF(3, 4));
    // Stored samples carry no averaged values, so the averaged position and size are expected to
    // equal the point's own.
    EXPECT_EQ(QPointF(p.avx, p.avy), QPointF(3, 4));
    EXPECT_EQ(p.size, 5);
    EXPECT_EQ(p.avsize, 5);
    EXPECT_EQ(p.force, 0) << "the stored force is not read";
    EXPECT_EQ(p.speed, 1);
    EXPECT_EQ(p.altitude, 0) << "nor the stored altitude";
    EXPECT_EQ(p.azimuth, QPointF(1, 0));
    EXPECT_EQ(p.avazimuth, QPointF(1, 0));
    EXPECT_EQ(p.opacity, 1);
}

TEST_F(ReplayLayersTest, DrawingBuffersAreKeptOnlyForStrokesTheRunningReplayInserted)
{
    struct Row {
        const char *name;
        std::function<void(persistence::Annotation &, FakeReplayDelegate &)> change;
        bool buffered;
        bool withDelegate = true;
    };
    const std::vector<Row> rows = {
        {"inserted by the running replay", [](persistence::Annotation &, FakeReplayDelegate &) {}, true},
        {"registered again outside the replay: shown whole",
         [](persistence::Annotation &, FakeReplayDelegate &d) { d.replaying = false; }, false},
        {"not among the strokes the replay inserted",
         [](persistence::Annotation &, FakeReplayDelegate &d) { d.inserted = {QStringLiteral("Annotation.other")}; },
         false},
        {"not a stroke drawn here", [](persistence::Annotation &a, FakeReplayDelegate &) { a.setType(kinds::Ink); },
         false},
        {"no drawing date to follow the clock from",
         [](persistence::Annotation &a, FakeReplayDelegate &) { a.setAdded(std::nullopt); }, false},
        {"no delegate: no replay", [](persistence::Annotation &, FakeReplayDelegate &) {}, false, false},
    };
    // Each row first registers the stroke under a running replay, so that buffers exist. The row's
    // change and the second registration then show whether they are kept or dropped, which a
    // single registration could not.
    for (const Row &row : rows) {
        auto stroke = timedStroke(threePoints, {0.0f, 0.5f, 1.0f}, drawnAt);
        const QString name = *stroke->recordName();
        FakeReplayDelegate replay;
        replay.replaying = true;
        replay.inserted = {name};
        drawing.registered(stroke, &replay);
        ASSERT_TRUE(drawing.contains(name)) << row.name;

        row.change(*stroke, replay);
        drawing.registered(stroke, row.withDelegate ? &replay : nullptr);
        EXPECT_EQ(drawing.contains(name), row.buffered) << row.name;
        // A dropped stroke has no shown index at all, while a buffered one not yet drawn has -1.
        // Callers must tell the two apart.
        EXPECT_EQ(drawing.shownIndex(name).has_value(), row.buffered) << row.name;
        if (row.buffered) {
            EXPECT_EQ(drawing.timestamps(name), (QList<float>{0.0f, 0.5f, 1.0f})) << row.name;
            EXPECT_EQ(drawing.points(name).size(), 3) << row.name;
            EXPECT_EQ(drawing.shownIndex(name), -1) << "nothing shown before the first step";
        }
    }
    // Forgetting a name that was never buffered must simply do nothing.
    drawing.forget(QStringLiteral("Annotation.unknown"));

    // A stroke stored without time stamps is still buffered, with none.
    auto unstamped = timedStroke(threePoints, {}, drawnAt);
    // The helper stored an empty array; this takes the value away altogether, so the missing
    // stamps themselves are tested.
    unstamped->setDrawingtimestamps(std::nullopt);
    FakeReplayDelegate replay;
    replay.replaying = true;
    replay.inserted = {*unstamped->recordName()};
    drawing.registered(unstamped, &replay);
    EXPECT_TRUE(drawing.contains(*unstamped->recordName()));
    EXPECT_TRUE(drawing.timestamps(*unstamped->recordName()).isEmpty());
}

TEST_F(ReplayLayersTest, AStrokeGrowsAlongTheReplayClockFromItsDrawingDate)
{
    auto stroke = timedStroke(threePoints, {0.0f, 0.5f, 1.0f}, drawnAt);
    const QString name = *stroke->recordName();
    delegate.replaying = true;
    delegate.inserted = {name};
    // Set before add, because adding the layer is what reports the record and so fills the
    // buffers. The points read below would otherwise be empty.
    shown->setRegistered([this](const annotations::Moveable &record) { drawing.registered(record, &delegate); });
    ASSERT_TRUE(shown->add(stroke));
    auto *layer = dynamic_cast<annotations::ShapeLayerItem *>(shown->layer(name)->layer());
    ASSERT_NE(layer, nullptr);
    const QList<ink::LinePoint> points = drawing.points(name);

    // At 0.6 s the stamps 0.0 and 0.5 have passed and 1.0 has not, so the index of the last point
    // shown is 1. The index counts from 0 and includes that point.
    drawing.advance(drawnAt.addMSecs(600), shownLayers());
    EXPECT_EQ(drawing.shownIndex(name), 1) << "0.6 s after it was drawn: the first two points";
    ASSERT_TRUE(layer->path().has_value());
    EXPECT_EQ(*layer->path(), annotations::partialInkOutline(points, 1));

    drawing.advance(drawnAt.addMSecs(1200), shownLayers());
    EXPECT_EQ(drawing.shownIndex(name), 2) << "past the last stamp: the whole stroke";
    EXPECT_EQ(*layer->path(), annotations::partialInkOutline(points, 2));

    // The clock may also run backwards. At -1 the layer must lose its path entirely, or the part
    // drawn earlier would stay on the canvas.
    drawing.advance(drawnAt.addMSecs(-100), shownLayers());
    EXPECT_EQ(drawing.shownIndex(name), -1) << "a clock before the stroke was drawn shows none of it";
    EXPECT_FALSE(layer->path().has_value());

    // Without a layer the stroke loses its shown index; with one again it is drawn from its first point.
    drawing.advance(drawnAt.addMSecs(600), shownLayers());
    // With the callback cleared, adding the stroke again below does not register it again. The
    // buffers used from here on are therefore the ones that outlived the layer.
    shown->setRegistered({});
    shown->remove(name);
    drawing.advance(drawnAt.addMSecs(700), shownLayers());
    EXPECT_FALSE(drawing.shownIndex(name).has_value());
    EXPECT_TRUE(drawing.contains(name)) << "its other buffers stay";
    ASSERT_TRUE(shown->add(stroke));
    auto *again = dynamic_cast<annotations::ShapeLayerItem *>(shown->layer(name)->layer());
    ASSERT_NE(again, nullptr);
    // Empties the new layer's path, so that the outline compared below can only have come from
    // advance.
    again->setPath(QPainterPath());
    drawing.advance(drawnAt.addMSecs(700), shownLayers());
    // Index 1 was also the last one shown on the old layer. Because the index was lost with that
    // layer, the step counts as a change and the new layer is drawn; a remembered index could have
    // made it look up to date.
    EXPECT_EQ(drawing.shownIndex(name), 1);
    EXPECT_EQ(*again->path(), annotations::partialInkOutline(points, 1)) << "the new layer is drawn";
}

TEST_F(ReplayLayersTest, TemporaryLayersAreFaintAndARefusedKindEndsTheInstall)
{
    install({});
    EXPECT_EQ(temporary->size(), 0);
    for (int i = 0; i < kHostLayerCount; ++i)
        EXPECT_TRUE(hosts->host(HostLayer(i))->childItems().isEmpty()) << "an empty list builds nothing";

    auto shape = square(QRectF(10, 10, 50, 50));
    auto highlight = annotation(kinds::Highlight, QRectF(10, 80, 100, 20));
    auto stroke = timedStroke(threePoints, {0.0f, 0.5f, 1.0f}, drawnAt);
    // The order matters: the shape comes before the highlight and keeps its layer, while the
    // stroke comes after it and would have got one in a list of its own.
    install({pendingAt(shape, 1), pendingAt(highlight, 2), pendingAt(stroke, 3)});
    EXPECT_EQ(temporary->size(), 1) << "the highlight is refused, and the stroke after it gets nothing";
    ASSERT_TRUE(temporary->contains(*shape->recordName()));
    const annotations::LayerItem *layer = temporary->layer(*shape->recordName())->layer();
    EXPECT_DOUBLE_EQ(layer->opacity(), kTempLayerOpacity);
    // Just above 0, the height of the back layers that share the shape host.
    EXPECT_DOUBLE_EQ(layer->zValue(), 0.0001);
    EXPECT_EQ(layer->parentItem(), hosts->host(HostLayer::Shape));
    EXPECT_TRUE(hosted(HostLayer::Draw).isEmpty());

    // Things that are neither annotations nor groups are passed over.
    install({pendingAt(note, 1), pendingAt(shape, 2)});
    // Unlike a refused kind, the note does not end the work: the shape after it still gets its
    // layer.
    EXPECT_EQ(temporary->size(), 1);
}

TEST_F(ReplayLayersTest, TemporaryLayersGoToTheHostOfTheirKind)
{
    struct Row {
        const char *name;
        QString type;
        QString brush;
        HostLayer layerHost;
        // Set only for a kind that must have a view; the other rows make no claim about one.
        std::optional<HostLayer> viewHost;
    };
    const std::vector<Row> rows = {
        {"pen ink", kinds::BeautyInk, "Pen", HostLayer::Draw, std::nullopt},
        {"highlighter ink", kinds::BeautyInk, "HighlighterMarker", HostLayer::Highlight, std::nullopt},
        {"an image lies with the shapes", kinds::Stamp, {}, HostLayer::Shape, std::nullopt},
        {"a text box's view goes to the video host, not the text host", kinds::FreeText, {}, HostLayer::Shape,
         HostLayer::Video},
    };
    for (const Row &row : rows) {
        auto record = annotation(row.type, QRectF(20, 20, 120, 60));
        if (!row.brush.isEmpty())
            record->setDrawbrushname(row.brush);
        install({pendingAt(record, 1)});
        // Every install replaces the one before, so the count stays at one from row to row.
        ASSERT_EQ(temporary->size(), 1) << row.name;
        annotations::IAnnotLayer *layer = temporary->layer(*record->recordName());
        // Kinds differ in which parts they have, so the layer and back layer are checked only
        // where they exist. A view named in the row is required.
        if (layer->layer()) {
            EXPECT_EQ(layer->layer()->parentItem(), hosts->host(row.layerHost)) << row.name;
        }
        if (row.viewHost) {
            ASSERT_NE(layer->view(), nullptr) << row.name;
            EXPECT_EQ(layer->view()->parentItem(), hosts->host(*row.viewHost)) << row.name;
            EXPECT_DOUBLE_EQ(layer->view()->opacity(), kTempLayerOpacity) << row.name;
        }
        if (layer->backlayer()) {
            EXPECT_EQ(layer->backlayer()->parentItem(), hosts->host(HostLayer::Shape)) << row.name;
            EXPECT_DOUBLE_EQ(layer->backlayer()->zValue(), 0) << row.name;
        }
    }
    // The last row's text box is still installed here, so an empty text host confirms that its
    // view went elsewhere.
    EXPECT_TRUE(hosted(HostLayer::Text).isEmpty());
    EXPECT_TRUE(hosted(HostLayer::Image).isEmpty());
}

TEST_F(ReplayLayersTest, FlashCardMembersLieFaintOnTheirCardsSide)
{
    auto card = flashCard(QRectF(100, 100, 200, 150));
    auto member = square(QRectF(120, 130, 50, 40), card);
    // False puts the member on the back, while the card itself shows its front. The member must
    // follow its own side and not the side now showing.
    member->setIsFrontOrBack(false);
    auto orphanCard = flashCard(QRectF(400, 100, 200, 150));
    auto stray = square(QRectF(420, 130, 50, 40), orphanCard);
    stray->setIsFrontOrBack(true);
    // The second card is left out of the list on purpose, so its member has no card view to lie
    // on.
    install({pendingAt(card, 1), pendingAt(member, 2), pendingAt(stray, 3)});
    ASSERT_EQ(temporary->size(), 3);

    auto *cardView =
        dynamic_cast<annotations::IFlashCardView *>(temporary->layer(*card->recordName())->viewForFlashCard());
    ASSERT_NE(cardView, nullptr);
    EXPECT_EQ(cardView->item()->parentItem(), hosts->flashCards());
    EXPECT_DOUBLE_EQ(cardView->item()->opacity(), kTempLayerOpacity);

    const annotations::LayerItem *onCard = temporary->layer(*member->recordName())->layer();
    EXPECT_EQ(onCard->parentItem(), cardView->backView()->displayView()) << "the member lies on the back";
    // Qt multiplies an item's opacity by that of its parents, and the card is already faint.
    // Setting the temporary opacity on the member as well would apply it twice: 0.5 on both would
    // show as 0.25.
    EXPECT_NEAR(onCard->effectiveOpacity(), kTempLayerOpacity, 1e-9) << "faint overall, not fainter";
    // The side that holds a temporary member hides its own background and buttons.
    EXPECT_FALSE(cardView->backView()->backLayer()->isVisible());
    EXPECT_FALSE(cardView->backView()->buttonLayer()->isVisible());
    EXPECT_TRUE(cardView->frontView()->backLayer()->isVisible()) << "the other side keeps its decorations";

    // The other card is not coming and has no view: its member is registered but placed nowhere.
    const annotations::LayerItem *unplaced = temporary->layer(*stray->recordName())->layer();
    EXPECT_EQ(unplaced->parentItem(), nullptr);
    EXPECT_EQ(unplaced->scene(), nullptr);
    // With no card above it to pass on its faintness, this layer carries the temporary opacity
    // itself.
    EXPECT_DOUBLE_EQ(unplaced->opacity(), kTempLayerOpacity);
    // The point lies inside the member's rectangle, 420 to 470 across and 130 to 170 down, so only
    // its missing place in the scene can explain the miss.
    EXPECT_FALSE(temporary->layerAtPoint(QPointF(440, 150), delegate.pending)) << "a layer in no tree is never hit";
}

TEST_F(ReplayLayersTest, ATapOnATemporaryLayerGivesItsReplayTime)
{
    auto first = square(QRectF(10, 10, 50, 50));
    auto second = square(QRectF(200, 10, 50, 50));
    install({pendingAt(first, 4.5), pendingAt(second, 9)});
    ASSERT_EQ(temporary->size(), 2);

    struct Row {
        const char *name;
        QPointF point;
        std::optional<double> time;
    };
    // The first square covers 10 to 60 both ways, edges included, so its corner counts as a hit.
    // The second starts at 200, which leaves 120 in the gap.
    const std::vector<Row> rows = {
        {"inside the first", {30, 30}, 4.5},
        {"on its top-left corner", {10, 10}, 4.5},
        {"inside the second", {220, 40}, 9},
        {"between them", {120, 30}, std::nullopt},
        {"below both", {30, 300}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(temporary->layerAtPoint(row.point, delegate.pending), row.time) << row.name;

    // The first square's layer is still installed and lies under the point. The time is looked up
    // in the list passed in, so a hit on a record missing from that list gives nothing.
    EXPECT_FALSE(temporary->layerAtPoint(QPointF(30, 30), {pendingAt(second, 9)}))
        << "a record no longer in the replay's list gives no time";
}

TEST_F(ReplayLayersTest, InstallingAgainOrRemovingTakesTheEarlierLayersOffTheCanvas)
{
    auto first = square(QRectF(10, 10, 50, 50));
    auto second = square(QRectF(200, 10, 50, 50));
    // The same record is listed twice. The second entry replaces the layer made for the first,
    // which must also leave its host, or a copy nobody can remove by name would stay visible.
    install({pendingAt(first, 1), pendingAt(first, 2)});
    EXPECT_EQ(temporary->size(), 1) << "one layer per record name";
    EXPECT_EQ(hosted(HostLayer::Shape).size(), 1) << "the replaced layer left the canvas";

    install({pendingAt(second, 1)});
    EXPECT_EQ(temporary->size(), 1);
    // An install is not added to the earlier one: records missing from the new list lose their
    // layers.
    EXPECT_FALSE(temporary->contains(*first->recordName()));
    EXPECT_EQ(hosted(HostLayer::Shape).size(), 1);

    temporary->removeAll();
    EXPECT_EQ(temporary->size(), 0);
    EXPECT_TRUE(hosted(HostLayer::Shape).isEmpty());
}

TEST_F(ReplayLayersTest, TheFloatingViewReplaysOverAnOpenNote)
{
    // The view makes its own layers in the scene, apart from the fixture's shown and temporary
    // sets, and takes its replay state from the delegate set next.
    FloatingView view(scene, *manager);
    view.setDelegate(&delegate);
    auto shape = square(QRectF(300, 300, 60, 40));
    save(false);
    ASSERT_TRUE(view.openNote(note->objectID()));

    // A stroke the running replay inserts arrives through the store and grows along the clock.
    delegate.replaying = true;
    auto stroke = timedStroke(threePoints, {0.0f, 0.5f, 1.0f}, drawnAt);
    const QString name = *stroke->recordName();
    // The delegate must name the stroke before the save, because whether to buffer it is decided
    // when the stroke is registered. Named later, it would be shown whole.
    delegate.inserted = {name};
    save(false);
    // The saved stroke reaches the view through the event loop, so the test spins it until the
    // layer appears before asking about buffers.
    ASSERT_TRUE(test::spinUntil([&] { return view.layers().contains(name); }));
    EXPECT_TRUE(view.replayDrawing().contains(name));
    view.advanceDrawingReplay(drawnAt.addMSecs(600));
    EXPECT_EQ(view.replayDrawing().shownIndex(name), 1);

    // Records still to come show faint; a tap on one gives its time; they go when the replay says so.
    delegate.pending = {pendingAt(shape, 12.5)};
    view.installLayer();
    EXPECT_EQ(view.tempLayers().size(), 1);
    // The point lies inside the shape, which covers 300 to 360 across and 300 to 340 down, and the
    // result is the time given in pending.
    EXPECT_EQ(view.layerAtPoint(QPointF(320, 320)), 12.5);
    EXPECT_FALSE(view.layerAtPoint(QPointF(20, 500)));
    view.removeAllTempLayers();
    EXPECT_EQ(view.tempLayers().size(), 0);
    // The shape is still a record of the open note, but with its temporary layer gone a tap there
    // no longer gives a time.
    EXPECT_FALSE(view.layerAtPoint(QPointF(320, 320)));

    // Deleting the stroke drops its buffers.
    main()->deleteObject(stroke);
    save(false);
    // Deletion also arrives through the event loop, so the buffers are checked only once the layer
    // has gone.
    ASSERT_TRUE(test::spinUntil([&] { return !view.layers().contains(name); }));
    EXPECT_FALSE(view.replayDrawing().contains(name));

    // The delegate still lists the shape, so this puts a temporary layer back and gives closeNote
    // something to take away.
    view.installLayer();
    view.closeNote();
    EXPECT_EQ(view.tempLayers().size(), 0) << "closing the note takes the temporary layers away";
    EXPECT_TRUE(view.replayDrawing().isEmpty());
}
