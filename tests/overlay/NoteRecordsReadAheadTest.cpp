// The rows a worker reads ahead for a read of the note's records are the rows that read itself asks
// for: the read takes them (no second trip to the store) and finds the records it finds without them.

#include "OverlayStoreFixture.h"
#include "overlay/LiveUpdates.h"
#include "overlay/NoteRecords.h"
#include "platform/store/FetchReadAhead.h"
#include "platform/store/FetchRequest.h"

#include <QGraphicsScene>

#include <limits>

using namespace overlay;
namespace kinds = annotations::kinds;

namespace {

class NoLiveHost : public LiveUpdateHost {
public:
    QList<annotations::Moveable> shownRecords() const override { return {}; }
    bool removeFromSelection(const QString &) override { return false; }
    void announceSelectionDeleted() override {}
    void refreshSelectionView() override {}
    bool isThumbnailHost() const override { return false; }
};

QStringList namesOf(const NoteRecords::ReadOutcome &outcome)
{
    QStringList names;
    for (const auto &annotation : outcome.arrived)
        names.append(annotation->recordName().value_or(QString()));
    return names;
}

}  // namespace

class NoteRecordsReadAheadTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        if (HasFatalFailure())
            return;
        hosts = std::make_unique<HostLayers>(scene);
        annotations::LayerEnvironment environment;
        environment.editor = editor.get();
        environment.mainContext = main().get();
        layers = std::make_unique<SceneLayers>(*hosts, environment);
        live = std::make_unique<LiveUpdates>(*layers, index, QStringLiteral("records under test"), host);
        // Strokes and shapes down the note, one without a top and one wide enough to be an outlier.
        for (int i = 0; i < 12; ++i)
            annotation(i % 3 == 0 ? kinds::Square : kinds::BeautyInk, QRectF(20, 100 * i, 40, 40));
        annotation(kinds::Square, QRectF(0, 450, 3000, 40));
        manager->factories().createAnnotation(group, *main(), false)->setType(kinds::Square);
        save(false);
    }
    void TearDown() override
    {
        live.reset();
        layers.reset();
        hosts.reset();
        OverlayStoreFixture::TearDown();
    }
    std::unique_ptr<NoteRecords> records()
    {
        return std::make_unique<NoteRecords>(main(), noteName(), note->objectID().persistentStore(), *live);
    }

    QGraphicsScene scene;
    std::unique_ptr<HostLayers> hosts;
    std::unique_ptr<SceneLayers> layers;
    RecordIndex index;
    NoLiveHost host;
    std::unique_ptr<LiveUpdates> live;
};

TEST_F(NoteRecordsReadAheadTest, EachReadTakesTheRowsReadAheadForItAndFindsWhatItFindsWithout)
{
    constexpr double kEnd = std::numeric_limits<double>::infinity();
    struct Case {
        const char *name;
        IndexRead read;
        bool forLayers;
    };
    const Case cases[] = {
        {"a chunk down the note", {IndexRead::Kind::Tops, 150, kEnd, 4, false}, false},
        {"a chunk up the note", {IndexRead::Kind::Tops, -kEnd, 650, 3, true}, false},
        {"a span of tops, every one", {IndexRead::Kind::Tops, 200, 900, 0, false}, false},
        {"the part in view, for its layers", {IndexRead::Kind::Tops, 0, 500, 0, false}, true},
        {"the records without a top", {IndexRead::Kind::WithoutTop}, false},
        {"the outliers", {IndexRead::Kind::Outliers}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto withoutAhead = records()->read(c.read, c.forLayers);
        ASSERT_TRUE(withoutAhead.ok()) << withoutAhead.errorMessage().toStdString();
        ASSERT_FALSE(withoutAhead.value().arrived.isEmpty()) << "the case finds records";

        // The fill hands the read the very request its rows were read for; other callers make it again.
        for (const bool handedItsRequest : {false, true}) {
            SCOPED_TRACE(handedItsRequest ? "handed the request read ahead for" : "request made again");
            auto reading = records();
            const store::FetchRequestBase request = reading->request(c.read, c.forLayers);
            auto ahead = store::FetchReadAhead::read(manager->coordinator(), request);
            ASSERT_TRUE(ahead.ok()) << ahead.errorMessage().toStdString();
            auto withAhead = handedItsRequest ? reading->read(request, c.forLayers, &ahead.value())
                                              : reading->read(c.read, c.forLayers, &ahead.value());
            ASSERT_TRUE(withAhead.ok()) << withAhead.errorMessage().toStdString();
            EXPECT_FALSE(ahead.value().hasRows()) << "the read took the rows read ahead";
            EXPECT_EQ(namesOf(withAhead.value()), namesOf(withoutAhead.value()));
            EXPECT_EQ(withAhead.value().rows, withoutAhead.value().rows);
            EXPECT_EQ(withAhead.value().lastTop, withoutAhead.value().lastTop);
        }
    }
}

// The count a fill grows its tables for is the number of records the whole note's reads hold at the end:
// those with a top, the one without, and no record of the store outside the note.
TEST_F(NoteRecordsReadAheadTest, TheStoreCountIsWhatReadingTheWholeNoteHolds)
{
    constexpr double kEnd = std::numeric_limits<double>::infinity();
    auto reading = records();
    const store::Result<int> before = reading->countInStore();
    ASSERT_TRUE(before.ok()) << before.errorMessage().toStdString();
    ASSERT_TRUE(reading->read({IndexRead::Kind::Tops, -kEnd, kEnd}).ok());
    ASSERT_TRUE(reading->read({IndexRead::Kind::WithoutTop}).ok());
    EXPECT_EQ(before.value(), reading->size());
    EXPECT_EQ(before.value(), 14);

    // A record of another note is not counted.
    auto otherNote = manager->factories().createNote(nullptr, *main(), false);
    auto otherGroup = manager->factories().availableAnnotationGroup(otherNote, *main(), false, false, false);
    annotation(kinds::Square, QRectF(20, 20, 40, 40), otherGroup);
    save(false);
    const store::Result<int> after = reading->countInStore();
    ASSERT_TRUE(after.ok()) << after.errorMessage().toStdString();
    EXPECT_EQ(after.value(), 14);
}
