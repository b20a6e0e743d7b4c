// Copy, paste, duplicate and delete over real stores: one undo entry each, offsets, line ends, connectors.

#include "OverlayStoreFixture.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "overlay/ObjectPaster.h"
#include "overlay/SelectionDeletion.h"
#include "persistence/manager/PersistenceManager.h"

using namespace overlay;
using annotations::boundRect;
namespace kinds = annotations::kinds;

namespace {

// Casts a shared pointer to a record of some concrete kind to the common base, so that annotations
// and groups fit in one list for the paster. The result shares ownership with the argument.
std::shared_ptr<persistence::CoreObject> asMoveable(const auto &record)
{
    return std::static_pointer_cast<persistence::CoreObject>(record);
}

}  // namespace

// Adds to the store fixture the builders for lines and connectors, and paste and duplicate helpers
// that come back only after the save has been reported and the store has settled. A test can
// therefore read history rows and main context records right after them.
class ClipboardTest : public OverlayStoreFixture {
public:
    // Makes a new paster on each call. In the calls below it is a temporary, gone at the end of
    // the statement, while the save may still be waited for afterwards.
    ObjectPaster paster() { return ObjectPaster(*editor, manager->factories(), main()); }
    // A straight line between two points (page coordinates), its frame their bounding box.
    std::shared_ptr<persistence::Annotation> line(const QPointF &a, const QPointF &b,
                                                  std::shared_ptr<persistence::AnnotationGroup> in = {})
    {
        // Normalizing keeps width and height from going negative when b lies left of or above a. A
        // level line has a frame without height: (50, 25) to (200, 25) gives 150 by 0.
        const QRectF frame = QRectF(a, b).normalized();
        auto record = annotation(kinds::Line, frame, in);
        auto shape = annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kLine, frame);
        // The exact ends have to be set as well, because the frame alone loses the direction: a
        // line and its reverse have the same bounding box.
        shape.points = {a, b};
        annotations::setCustomShape(*record, shape);
        return record;
    }
    // The order of the members matters, since the tests unpack them by position as a, b and
    // connector.
    struct Connected {
        std::shared_ptr<persistence::Annotation> a, b, connector;
    };
    // Two squares side by side and a connector from the right edge of the first to the left of the second.
    Connected connectedSquares()
    {
        auto a = annotation(kinds::Square, QRectF(0, 0, 50, 50));
        auto b = annotation(kinds::Square, QRectF(200, 0, 50, 50));
        auto connector = line(QPointF(50, 25), QPointF(200, 25));
        // An end is attached through two fields, the record name of the object and a point given
        // as fractions of that object's frame. For the first square, {1, 0.5} is (50, 25), and for
        // the second, {0, 0.5} is (200, 25), just where the line's ends were put.
        connector->setConnector1recordname(*a->recordName());
        connector->setConnector1pt(QStringLiteral("{1, 0.5}"));
        connector->setConnector2recordname(*b->recordName());
        connector->setConnector2pt(QStringLiteral("{0, 0.5}"));
        return {a, b, connector};
    }
    // A record without a custom shape gives an empty list, so a comparison with the expected
    // points fails instead of reading through nothing.
    QList<QPointF> linePoints(const persistence::Annotation &record)
    {
        auto shape = annotations::customShape(record);
        return shape ? shape->points : QList<QPointF>{};
    }
    // Pastes into the fixture's own note and returns the ids of the pasted objects. A refused
    // payload is reported as a failure and gives an empty list, without waiting for a save. The
    // checks are EXPECTs because ASSERT can't be used in a function that returns a value.
    QList<store::ObjectID> pasted(const QByteArray &payload, const QPointF &at)
    {
        // Three states: no value while the callback has not come, then true or false for how the
        // save went. The callback writes to this local, so the wait has to stay ahead of the
        // return.
        std::optional<bool> saved;
        auto outcome = paster().paste(payload, note->objectID(), at, [&](const auto &r) { saved = r.ok(); });
        EXPECT_TRUE(std::holds_alternative<QList<store::ObjectID>>(outcome));
        if (std::holds_alternative<QList<store::ObjectID>>(outcome)) {
            EXPECT_TRUE(test::spinUntil([&] { return saved.has_value(); }));
            EXPECT_TRUE(saved.value_or(false));
        }
        settle();
        return std::holds_alternative<QList<store::ObjectID>>(outcome) ? std::get<QList<store::ObjectID>>(outcome)
                                                                      : QList<store::ObjectID>{};
    }
    // Duplicates in place and waits for the duplicate's own save (a quiet spell can come before it starts).
    QList<store::ObjectID> duplicated(const QList<std::shared_ptr<persistence::CoreObject>> &selection)
    {
        // As in pasted, an empty value means the callback is still to come. Duplicating returns
        // its ids directly, so there is no refusal to tell apart here.
        std::optional<bool> saved;
        const QList<store::ObjectID> ids =
            paster().duplicate(selection, note->objectID(), [&](const auto &r) { saved = r.ok(); });
        EXPECT_TRUE(test::spinUntil([&] { return saved.has_value(); }));
        EXPECT_TRUE(saved.value_or(false));
        settle();
        return ids;
    }
};

TEST_F(ClipboardTest, PastingThreeObjectsKeepsTheirOffsetsInOneUndoStep)
{
    // The first object is neither the leftmost nor the lowest, so the checks below can tell an
    // anchor on the first object from an anchor on the common box.
    auto a = annotation(kinds::Square, QRectF(100, 100, 40, 30));
    auto b = annotation(kinds::Circle, QRectF(200, 150, 20, 20));
    auto c = annotation(kinds::FreeText, QRectF(50, 300, 80, 20));
    save(false);
    const QSet<QString> before{*a->recordName(), *b->recordName(), *c->recordName()};
    const QByteArray payload = encodePasteboard(ObjectPaster::copy({asMoveable(a), asMoveable(b), asMoveable(c)}));
    // Counted after the setup has been saved, so that the difference later is the paste's alone.
    const int rows = historyRows();

    const QList<store::ObjectID> ids = pasted(payload, QPointF(400, 400));
    // Has to be fatal, because the three rects are read by index below.
    ASSERT_EQ(ids.size(), 3);
    EXPECT_EQ(historyRows(), rows + 1) << "one history entry for the whole paste";

    QList<QRectF> rects;
    for (const store::ObjectID &id : ids) {
        auto copy = std::dynamic_pointer_cast<persistence::Annotation>(main()->objectWithID(id));
        ASSERT_NE(copy, nullptr);
        EXPECT_FALSE(before.contains(*copy->recordName())) << "a new record name";
        rects.append(boundRect(*copy));
    }
    // The point (400, 400) plus 10 each way, with the size kept. Anchored on the common box, whose
    // left edge is 50, the first copy would land at x 460 instead.
    EXPECT_EQ(rects[0], QRectF(410, 410, 40, 30)) << "the first lands 10 right and below the point";
    // The sources differ by (200, 150) - (100, 100) = (100, 50), and the third by (50, 300) -
    // (100, 100) = (-50, 200). The copies must keep both differences, the negative one too.
    EXPECT_EQ(rects[1].topLeft() - rects[0].topLeft(), QPointF(100, 50));
    EXPECT_EQ(rects[2].topLeft() - rects[0].topLeft(), QPointF(-50, 200));
    // Three sources and three copies.
    EXPECT_EQ(notesAnnotations().size(), 6);

    ASSERT_TRUE(history->undo(noteName(), main()));
    settle();
    EXPECT_EQ(notesAnnotations().size(), 3) << "undo removes all three copies";
}

TEST_F(ClipboardTest, BadPayloadPastesNothingAndSaysSo)
{
    const int rows = historyRows();
    // A payload that can't be read comes back as an error in the outcome, so there is no save
    // callback to wait for.
    auto outcome = paster().paste(QByteArray("not ours"), note->objectID(), QPointF(10, 10));
    ASSERT_TRUE(std::holds_alternative<PasteboardError>(outcome));
    EXPECT_FALSE(std::get<PasteboardError>(outcome).message.isEmpty());
    settle();
    EXPECT_TRUE(notesAnnotations().isEmpty());
    EXPECT_EQ(historyRows(), rows);

    // Well-formed envelope, entity data this program did not write: applied strictly, nothing created.
    const QByteArray forged = encodePasteboard({{"Annotation", "Annotation.x", QByteArray("garbage")}});
    // The outcome is left open here; what counts is that no annotation is there once the store has
    // settled.
    paster().paste(forged, note->objectID(), QPointF(10, 10));
    settle();
    EXPECT_TRUE(notesAnnotations().isEmpty());
}

TEST_F(ClipboardTest, PastedAndDuplicatedGroupsMoveTheirMembersLineEnds)
{
    auto g = userGroup(QRectF(100, 100, 200, 100));
    auto member = line(QPointF(110, 110), QPointF(290, 190), g);
    annotation(kinds::Square, QRectF(120, 120, 20, 20), g);
    save(false);
    // Only the group is selected. Its members travel with it, which is why one id comes back while
    // the copy holds two annotations.
    const QByteArray payload = encodePasteboard(ObjectPaster::copy({asMoveable(g)}));

    const QList<store::ObjectID> ids = pasted(payload, QPointF(500, 500));
    ASSERT_EQ(ids.size(), 1);
    auto copy = std::dynamic_pointer_cast<persistence::AnnotationGroup>(main()->objectWithID(ids[0]));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->annotations().size(), 2);
    // The group's corner lands at (510, 510), so everything in it moves by (410, 410): the line's
    // ends go from (110, 110) and (290, 190) to (520, 520) and (700, 600).
    const QPointF offset = QPointF(510, 510) - QPointF(100, 100);
    for (const auto &m : copy->annotations()) {
        if (m->type() != kinds::Line)
            continue;
        // Frame and line ends are stored separately, so both are checked; moving the frame alone
        // would leave the line drawn at its source.
        EXPECT_EQ(boundRect(*m).topLeft(), QPointF(110, 110) + offset);
        EXPECT_EQ(linePoints(*m), (QList<QPointF>{QPointF(110, 110) + offset, QPointF(290, 190) + offset}))
            << "the line is drawn where its copy is";
    }

    const QList<store::ObjectID> dup = duplicated({asMoveable(g)});
    ASSERT_EQ(dup.size(), 1);
    auto twin = std::dynamic_pointer_cast<persistence::AnnotationGroup>(main()->objectWithID(dup[0]));
    ASSERT_NE(twin, nullptr);
    for (const auto &m : twin->annotations()) {
        if (m->type() == kinds::Line) {
            // A duplicate is shifted by 10 each way from its source, and the member's ends must
            // follow.
            EXPECT_EQ(linePoints(*m), (QList<QPointF>{QPointF(120, 120), QPointF(300, 200)}));
        }
    }
    EXPECT_EQ(linePoints(*member), (QList<QPointF>{QPointF(110, 110), QPointF(290, 190)})) << "the source stays";
}

TEST_F(ClipboardTest, PastedConnectorKeepsOnlyAttachmentsCopiedWithIt)
{
    auto [a, b, connector] = connectedSquares();
    save(false);

    // The second square is left out on purpose, so one end of the connector has its object in the
    // payload and the other has not.
    const QByteArray payload = encodePasteboard(ObjectPaster::copy({asMoveable(a), asMoveable(connector)}));
    const QList<store::ObjectID> ids = pasted(payload, QPointF(0, 300));
    ASSERT_EQ(ids.size(), 2);
    // The ids follow the order of the copied list: the square first, then the connector.
    auto aCopy = std::dynamic_pointer_cast<persistence::Annotation>(main()->objectWithID(ids[0]));
    auto cCopy = std::dynamic_pointer_cast<persistence::Annotation>(main()->objectWithID(ids[1]));
    ASSERT_TRUE(aCopy && cCopy);
    EXPECT_EQ(cCopy->connector1recordname(), aCopy->recordName()) << "attached to the copy pasted with it";
    EXPECT_EQ(cCopy->connector1pt(), QStringLiteral("{1, 0.5}"));
    EXPECT_FALSE(cCopy->connector2recordname().has_value()) << "not to an object left behind";
    EXPECT_FALSE(cCopy->connector2pt().has_value());
    // The square's copy goes from (0, 0) to (10, 310), so the ends (50, 25) and (200, 25) become
    // (60, 335) and (210, 335). The detached end moves by the same offset as the attached one.
    EXPECT_EQ(linePoints(*cCopy), (QList<QPointF>{QPointF(60, 335), QPointF(210, 335)}))
        << "the pasted connector is drawn with its copies, not at its source";

    // A duplicate stays in the same note: the end on the object left behind stays attached to it.
    const QList<store::ObjectID> dup = duplicated({asMoveable(connector)});
    ASSERT_EQ(dup.size(), 1);
    auto twin = std::dynamic_pointer_cast<persistence::Annotation>(main()->objectWithID(dup[0]));
    ASSERT_NE(twin, nullptr);
    // Neither square was in the selection, so both ends must still name the originals.
    EXPECT_EQ(twin->connector1recordname(), a->recordName());
    EXPECT_EQ(twin->connector2recordname(), b->recordName());
}

TEST_F(ClipboardTest, ConnectorPastedIntoAnotherNoteLeavesTheSourceNotesObjects)
{
    auto [a, b, connector] = connectedSquares();
    auto second = manager->factories().createNote(nullptr, *main(), false);
    manager->factories().availableAnnotationGroup(second, *main(), false, false, false);
    save(false);
    const QByteArray payload = encodePasteboard(ObjectPaster::copy({asMoveable(a), asMoveable(connector)}));

    // The pasted helper is bound to the fixture's note, so the paste and the wait are spelled out
    // here for the second one.
    std::optional<bool> saved;
    auto outcome = paster().paste(payload, second->objectID(), QPointF(0, 300), [&](const auto &r) { saved = r.ok(); });
    ASSERT_TRUE(std::holds_alternative<QList<store::ObjectID>>(outcome));
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value(); }));
    ASSERT_TRUE(*saved);
    settle();
    const auto ids = std::get<QList<store::ObjectID>>(outcome);
    ASSERT_EQ(ids.size(), 2);
    auto aCopy = std::dynamic_pointer_cast<persistence::Annotation>(main()->objectWithID(ids[0]));
    auto cCopy = std::dynamic_pointer_cast<persistence::Annotation>(main()->objectWithID(ids[1]));
    ASSERT_TRUE(aCopy && cCopy);
    // An annotation's parent is its group and the group's parent is the note, so the note is found
    // two steps up.
    ASSERT_NE(cCopy->parent(), nullptr);
    ASSERT_NE(cCopy->parent()->parent(), nullptr);
    EXPECT_EQ(cCopy->parent()->parent()->recordName(), second->recordName()) << "pasted into the second note";
    EXPECT_EQ(aCopy->parent(), cCopy->parent());
    EXPECT_EQ(cCopy->connector1recordname(), aCopy->recordName()) << "remapped to the copy pasted with it";
    EXPECT_EQ(cCopy->connector1pt(), QStringLiteral("{1, 0.5}"));
    EXPECT_FALSE(cCopy->connector2recordname().has_value()) << "the source note's object is not followed";
    EXPECT_FALSE(cCopy->connector2pt().has_value());
    EXPECT_EQ(a->recordName() == aCopy->recordName(), false);
    EXPECT_EQ(connector->connector2recordname(), b->recordName()) << "the source keeps its attachments";
}

TEST_F(ClipboardTest, DeletingFreesConnectorEndsInTheSameStep)
{
    auto target = annotation(kinds::Square, QRectF(0, 0, 50, 50));
    auto other = annotation(kinds::Square, QRectF(200, 0, 50, 50));
    auto connector = line(QPointF(50, 25), QPointF(200, 25));
    connector->setConnector1recordname(*target->recordName());
    connector->setConnector1pt(QStringLiteral("{1, 0.5}"));
    connector->setConnector2recordname(*other->recordName());
    connector->setConnector2pt(QStringLiteral("{0, 0.5}"));
    save(false);
    // The names are taken out before the deletion, as the store is searched by them afterwards.
    const QString targetName = *target->recordName();
    const QString connectorName = *connector->recordName();
    const int rows = historyRows();

    std::optional<bool> done;
    // The result counts the deleted records alone; the connector is changed too but not counted.
    EXPECT_EQ(deleteRecords(*editor, {target->objectID()}, [&](const auto &r) { done = r.ok(); }), 1);
    ASSERT_TRUE(test::spinUntil([&] { return done.has_value(); }));
    settle();
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_EQ(stored(targetName), nullptr);

    // What the store holds, not the main context's copy: read in a fresh context.
    auto fresh = manager->newWritingContext();
    std::optional<QString> end1, end2;
    // The block has run to its end when this returns, and the ends are copied out of it for the
    // checks. A failed ASSERT leaves only the block; the second end then stays empty and its check
    // fails too.
    fresh->performAndWait([&] {
        auto c = persistence::fetchObjectByRecordName<persistence::Annotation>(connectorName, *fresh);
        ASSERT_NE(c, nullptr);
        end1 = c->connector1recordname();
        end2 = c->connector2recordname();
    });
    EXPECT_FALSE(end1.has_value()) << "the freed end was saved with the deletion";
    // Only the end on the deleted square is freed; the other keeps its object.
    EXPECT_EQ(end2, other->recordName());

    ASSERT_TRUE(history->undo(noteName(), main()));
    settle();
    ASSERT_NE(stored(targetName), nullptr);
    EXPECT_EQ(stored(connectorName)->connector1recordname(), targetName) << "undo re-attaches the connector";
}

TEST_F(ClipboardTest, DeletingACoverCardUncoversWhatItCovered)
{
    auto covered = annotation(kinds::Square, QRectF(0, 0, 50, 50));
    // Both flags start opposite to what is expected after the deletion, so each check below proves
    // a change.
    covered->setIsCovered(true);
    covered->setIsCoveredHidden(false);
    auto card = userGroup(QRectF(0, 0, 50, 50));
    card->setIsCovering(true);
    // The card names what it covers by record name, and the covered record holds no name of its
    // card.
    card->setCoveringObjectID(*covered->recordName());
    save(false);
    std::optional<bool> done;
    deleteRecords(*editor, {card->objectID()}, [&](const auto &r) { done = r.ok(); });
    ASSERT_TRUE(test::spinUntil([&] { return done.has_value(); }));
    settle();
    auto shown = stored(*covered->recordName());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->isCovered(), false);
    EXPECT_EQ(shown->isCoveredHidden(), true);
}

TEST(PastedLassoPath, SeveralObjectsGetTheCornersOfTheirCommonBoxOneGetsNone)
{
    EXPECT_TRUE(pastedLassoPath({}).isEmpty());
    EXPECT_TRUE(pastedLassoPath({QRectF(10, 10, 5, 5)}).isEmpty());
    // Left is the least of 100, 20 and 60, top the least of 50, 120 and 60, right the greatest of
    // 140, 30 and 160, bottom the greatest of 80, 130 and 65. The corners run clockwise from the
    // top left, and the first is not repeated at the end.
    EXPECT_EQ(pastedLassoPath({QRectF(100, 50, 40, 30), QRectF(20, 120, 10, 10), QRectF(60, 60, 100, 5)}),
              (QList<QPointF>{{20, 50}, {160, 50}, {160, 130}, {20, 130}}));
}

