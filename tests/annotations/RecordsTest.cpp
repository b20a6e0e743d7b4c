/*
 * Tests the rules that turn stored annotation fields into kinds, shapes, bounds and drawing order,
 * and the fetches built on them. Most tests make records through the fixture, set a few fields and
 * read back a derived value; tables of rows cover rules with many cases. The overlay tests query
 * the fixture's context and compare record names. The last test crosses threads and depends on the
 * main event loop being run by hand.
 */
#include "AnnotationFixture.h"

#include "annotations/AnnotationKindTable.h"
#include "annotations/AnnotationValues.h"
#include "annotations/DrawInContext.h"
#include "annotations/GroupGeometry.h"
#include "annotations/OverlayFetch.h"
#include "persistence/entities/EntityData.h"

#include <QPainter>
#include <QSet>

#include <thread>

using namespace annotations;
using values::BrushName;

TEST_F(AnnotationFixture, DerivedValuesOfARecord)
{
    auto a = annotation(kinds::Square, {1, 2, 3, 4});
    a->setBoundh(std::nullopt);
    EXPECT_EQ(boundRect(*a), QRectF()) << "a missing height zeroes the whole rectangle";

    a->setDrawbrushname(QStringLiteral("Fountain Pen"));
    EXPECT_EQ(brushName(*a), values::BrushName::FountainPen);
    // Brush names are matched with their case; an unmatched name gives no brush rather than a
    // default.
    a->setDrawbrushname(QStringLiteral("fountain pen"));
    EXPECT_FALSE(brushName(*a));

    EXPECT_FALSE(customShape(*a)) << "a shape record without contents";
    auto text = annotation(kinds::FreeText, {0, 0, 10, 10});
    // Valid shape data in a text box tests two refusals at once: customShape goes by the record's
    // kind, attributedText by the class of the archived object.
    text->setContents(MyCustomShape::initWithShapeType(ShapeType::kRectangle, {0, 0, 1, 1}).archivedData());
    EXPECT_FALSE(customShape(*text)) << "a text box never has a shape";
    EXPECT_TRUE(attributedText(*text).isEmpty()) << "contents of another class read as empty text";

    auto ink = annotation(kinds::Ink, {0, 0, 10, 10});
    // Filled in so that the empty result cannot come from missing drawpaths: for this kind they
    // are not what gets drawn.
    ink->setDrawpaths(QByteArray(16, '\0'));
    EXPECT_TRUE(inkPaths(*ink).isEmpty()) << "PDF ink without contents draws no path";

    EXPECT_EQ(moveableType(container), kinds::Group);
}

TEST_F(AnnotationFixture, CaptionedFormFields)
{
    // The rows show the rule: check boxes and radio buttons count once their caption is not empty,
    // text fields with a caption count, push buttons and choice fields do not. A control of -1
    // means that no control type is stored.
    struct Row {
        const char *why;
        QString field;
        int control;
        QString caption;
        bool expected;
    } rows[] = {
        {"check box with empty caption", kinds::WidgetButton, 2, "", false},
        {"check box with a caption", kinds::WidgetButton, 2, "A", true},
        {"radio button with a caption", kinds::WidgetButton, 1, "A", true},
        {"push button whatever its caption", kinds::WidgetButton, 0, "Go", false},
        {"text field with a caption", kinds::WidgetText, -1, "Name", true},
        {"choice field", kinds::WidgetChoice, -1, "Pick", false},
    };
    for (const Row &row : rows) {
        auto a = annotation(kinds::Widget, {0, 0, 10, 10});
        a->setWidgetFieldType(row.field);
        if (row.control >= 0)
            a->setWidgetControlType(row.control);
        a->setCaption(row.caption);
        EXPECT_EQ(isCaptionedFormField(*a), row.expected) << row.why;
    }
}

TEST_F(AnnotationFixture, EntityDataRoundTripHonoursTheCommittedFlag)
{
    auto a = annotation(kinds::Square, {10, 20, 30, 40});
    a->setLinewidth(2.0f);
    ASSERT_TRUE(context->save().ok());
    // Left unsaved, so the record now has two line widths: 2 in the store and 5 in memory.
    a->setLinewidth(5.0f);
    // The second argument picks between them: true writes the saved values, false the current
    // ones.
    const QByteArray committed = persistence::toData(*a, true, false);
    const QByteArray current = persistence::toData(*a, false, false);

    // fromData needs a factory for child objects. This one makes none, as the test is about the
    // record's own fields.
    struct NoChildren : persistence::EntityChildFactory {
        std::shared_ptr<store::ManagedObject> makeChild(store::ManagedObject &, const QString &) override
        {
            return nullptr;
        }
    } factory;
    auto target = annotation(kinds::Square, {0, 0, 1, 1});
    target->setOwnername(QStringLiteral("owner"));
    // Copied before loading, because the second load below replaces the record's name.
    const QString targetName = *target->recordName();
    // With false as the fourth argument the target keeps its own name and owner and takes just the
    // other values.
    ASSERT_TRUE(persistence::fromData(*target, committed, false, false, factory).ok());
    EXPECT_EQ(target->linewidth(), 2.0f) << "the saved value";
    EXPECT_EQ(target->recordName(), targetName);
    EXPECT_EQ(target->ownername(), QStringLiteral("owner"));
    // With true it also takes over the source's record name, as the check below shows.
    ASSERT_TRUE(persistence::fromData(*target, current, false, true, factory).ok());
    EXPECT_EQ(target->linewidth(), 5.0f) << "the changed value";
    EXPECT_EQ(target->recordName(), a->recordName());
    EXPECT_EQ(boundRect(*target), QRectF(10, 20, 30, 40));
}

TEST_F(AnnotationFixture, FittingAGroupToItsMembers)
{
    auto group = make<persistence::AnnotationGroup>();
    group->setIsGroup(true);
    group->setParent(note);
    annotation(kinds::BeautyInk, {100, 100, 10, 10}, 0, group);
    fitBoundsToAnnotations(*group);
    // Ink gets a margin of 12.5 on each side: 100 - 12.5 = 87.5, and 10 + 2 × 12.5 = 35.
    EXPECT_EQ(groupBoundRect(*group), QRectF(87.5, 87.5, 35, 35));

    auto shapes = make<persistence::AnnotationGroup>();
    shapes->setIsGroup(true);
    auto square = annotation(kinds::Square, {0, 0, 100, 100}, 0, shapes);
    // A shape's margin here is 8.5 on each side, so the group starts at -8.5 and is 100 + 2 × 8.5
    // = 117 wide.
    square->setLinewidth(10.0f);
    fitBoundsToAnnotations(*shapes);
    const QRectF grown = groupBoundRect(*shapes);
    EXPECT_NEAR(grown.x(), -8.5, 1e-4);
    EXPECT_NEAR(grown.width(), 117, 1e-4);

    auto rotated = make<persistence::AnnotationGroup>();
    rotated->setIsGroup(true);
    auto turned = annotation(kinds::Stamp, {0, 0, 100, 40}, 0, rotated);
    // A quarter turn swaps the sides, 100 × 40 becoming 40 × 100, so the group has to go by the
    // turned outline and not by the stored rectangle. No margin is added for a picture.
    turned->setRotateAngle(90.0f);
    fitBoundsToAnnotations(*rotated);
    EXPECT_NEAR(groupBoundRect(*rotated).width(), 40, 1e-3);
    EXPECT_NEAR(groupBoundRect(*rotated).height(), 100, 1e-3);

    auto card = make<persistence::AnnotationGroup>();
    card->setIsFlashCard(true);
    // Set before fitting and far larger than the ink, so a fit would show as a smaller rectangle.
    setGroupBounds(*card, {1, 2, 300, 200});
    annotation(kinds::BeautyInk, {100, 100, 10, 10}, 0, card);
    fitBoundsToAnnotations(*card);
    EXPECT_EQ(groupBoundRect(*card), QRectF(1, 2, 300, 200)) << "flash cards keep their size";
}

TEST(DrawingOrderTest, ClassesOfEveryKind)
{
    // A lower class is drawn earlier, and so lies further down. Ink depends on its brush:
    // HighlighterMarker goes below pictures as class 2, while the other two highlighter brushes
    // and ink without a brush stay at 5. An empty type is read as Unknown and shares class 4 with
    // shapes and form fields.
    struct Row {
        QString type;
        std::optional<values::BrushName> brush;
        int expected;
    } rows[] = {
        {kinds::Highlight, {}, 0}, {kinds::Link, {}, 0}, {kinds::YoutubeVideo, {}, 1},
        {kinds::BeautyInk, values::BrushName::HighlighterMarker, 2}, {kinds::Stamp, {}, 3}, {kinds::Square, {}, 4},
        {kinds::Bubble, {}, 4}, {QString(), {}, 4}, {kinds::Widget, {}, 4}, {kinds::BeautyInk, {}, 5},
        {kinds::BeautyInk, values::BrushName::HighlighterText, 5}, {kinds::BeautyInk, values::BrushName::HighlighterAndPen, 5},
        {kinds::FreeText, {}, 6},
    };
    for (const Row &row : rows)
        EXPECT_EQ(drawingOrderClass(annotationKind(row.type), row.brush), row.expected) << row.type.toStdString();
}

TEST(AnnotationKindTest, EveryStoredTypeIsReadIntoItsKindAndBack)
{
    // A new stored type has to be added here by hand; the loop checks no more than what is listed.
    const QStringList stored{kinds::FreeText,  kinds::Square,    kinds::Circle,    kinds::Line,
                             kinds::Highlight, kinds::Underline, kinds::StrikeOut, kinds::Link,
                             kinds::Stamp,     kinds::Widget,    kinds::Ink,       kinds::BeautyInk,
                             kinds::Bubble,    kinds::RoundRect, kinds::Triangle,  kinds::Group,
                             kinds::YoutubeVideo, kinds::CustomStamp};
    QSet<AnnotationKind> seen;
    for (const QString &type : stored) {
        const AnnotationKind kind = annotationKind(type);
        EXPECT_NE(kind, AnnotationKind::Unknown) << type.toStdString();
        EXPECT_EQ(typeString(kind), type) << "the stored string is kept exactly";
        // The row looked up for a kind must carry that same kind, which fails when the table and
        // the enumeration fall out of step.
        EXPECT_EQ(kindRow(kind).kind, kind);
        seen.insert(kind);
    }
    EXPECT_EQ(seen.size(), stored.size()) << "one kind per stored string";

    // None means that no type is stored, Unknown that one is stored but not recognised. Unknown
    // has no string of its own, so the original text can only come from the record.
    EXPECT_EQ(annotationKind(std::optional<QString>()), AnnotationKind::None);
    EXPECT_EQ(annotationKind(QStringLiteral("/Sound")), AnnotationKind::Unknown);
    EXPECT_EQ(annotationKind(QStringLiteral("/square")), AnnotationKind::Unknown) << "types are compared exactly";
    EXPECT_EQ(annotationKind(QStringLiteral("Square")), AnnotationKind::Unknown);
    EXPECT_EQ(annotationKind(QString()), AnnotationKind::Unknown) << "an empty type is still a type";
    EXPECT_TRUE(typeString(AnnotationKind::Unknown).isEmpty());

    EXPECT_TRUE(isMarkupKind(AnnotationKind::Link));
    EXPECT_FALSE(isMarkupKind(AnnotationKind::Stamp));
    EXPECT_TRUE(isShapeKind(AnnotationKind::Line));
    EXPECT_FALSE(isShapeKind(AnnotationKind::BeautyInk));
    EXPECT_EQ(widgetFieldKind(kinds::WidgetChoice), WidgetFieldKind::Choice);
    // Field types keep the same distinction: unrecognised is Unknown, absent is None.
    EXPECT_EQ(widgetFieldKind(QStringLiteral("/Sig")), WidgetFieldKind::Unknown);
    EXPECT_EQ(widgetFieldKind(std::nullopt), WidgetFieldKind::None);
}

TEST_F(AnnotationFixture, ARadioButtonIsAButtonFieldWhoseControlIsARadioButton)
{
    struct Case {
        const char *name;
        QString type;
        std::optional<QString> fieldType;
        std::optional<int> control;
        bool radio;
    };
    // The first row meets the three conditions, that is widget, button field and control 1. Each
    // later row breaks one of them, so a check that is left out shows up by name.
    const Case cases[] = {
        {"radio button", kinds::Widget, kinds::WidgetButton, 1, true},
        {"check box", kinds::Widget, kinds::WidgetButton, 2, false},
        {"push button", kinds::Widget, kinds::WidgetButton, 0, false},
        {"no control stored", kinds::Widget, kinds::WidgetButton, std::nullopt, false},
        {"a control number out of range", kinds::Widget, kinds::WidgetButton, 7, false},
        {"a text field with a radio control", kinds::Widget, kinds::WidgetText, 1, false},
        {"no field type", kinds::Widget, std::nullopt, 1, false},
        {"not a form field", QStringLiteral("/Square"), kinds::WidgetButton, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto a = annotation(c.type, {0, 0, 20, 20});
        a->setWidgetFieldType(c.fieldType);
        a->setWidgetControlType(c.control);
        EXPECT_EQ(isRadioButton(*a), c.radio);
    }
    EXPECT_EQ(widgetControlType(std::optional<int>(2)), WidgetControlType::CheckBox);
    // Numbers outside the known range become Unknown instead of being cast to a value the
    // enumeration does not have.
    EXPECT_EQ(widgetControlType(std::optional<int>(-3)), WidgetControlType::Unknown);
}

TEST_F(AnnotationFixture, AnUnknownTypeIsKeptAndDrawsNothing)
{
    auto a = annotation(QStringLiteral("/Sound"), {10, 10, 40, 40});
    EXPECT_EQ(annotationKind(*a), AnnotationKind::Unknown);
    EXPECT_EQ(a->type(), QStringLiteral("/Sound")) << "reading the kind changes nothing stored";
    // The picture leaves 10 units free around the record, so a mark beside it would be found as
    // well.
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawInContext(*a, painter, {});
    painter.end();
    // ASSERT ends the test at the first coloured pixel; EXPECT could report up to 3600 of them.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255));
}

// Builds the source that a fetch reads from and turns its result into record names, which are
// easier to compare than objects. A test that does not depend on the page can leave the frame
// empty.
class OverlayFetchTest : public AnnotationFixture {
public:
    OverlayFetchSource source(QRectF page = {})
    {
        OverlayFetchSource s;
        s.context = context.get();
        s.noteRecordName = noteName();
        // The frame is captured by value, since the callback is called after this method has
        // returned.
        s.currentPageFrame = [page] { return page; };
        return s;
    }
    static QStringList names(const QList<Moveable> &list)
    {
        QStringList out;
        // A record without a name still adds an entry, so it cannot vanish from a comparison.
        for (const auto &m : list)
            out << m->recordName().value_or(QString());
        return out;
    }
};

TEST_F(OverlayFetchTest, PageScopeTakesRecordsByTheirTopEdge)
{
    // Ends at -40, wholly above the page, and yet belongs to the first page.
    auto above = annotation(kinds::Square, {0, -50, 10, 10});
    // At 800 it starts 8 units below the first page's end at 792, so it is expected on the second
    // page.
    auto firstBottom = annotation(kinds::Square, {0, 800, 10, 10});
    // Starts exactly where the pages meet. A page takes in its top edge but not its bottom edge,
    // so a record is not fetched for both.
    auto secondTop = annotation(kinds::Square, {0, 792, 10, 10});
    const QStringList first = names(fetchMoveables(source({0, 0, 612, 792}), MoveableScope::TopLevelOnCurrentPage));
    EXPECT_TRUE(first.contains(*above->recordName())) << "the first page reaches up to -10000";
    EXPECT_FALSE(first.contains(*secondTop->recordName())) << "a record on the edge belongs to the lower page";
    const QStringList second
        = names(fetchMoveables(source({0, 792, 612, 792}), MoveableScope::TopLevelOnCurrentPage));
    EXPECT_TRUE(second.contains(*secondTop->recordName()));
    EXPECT_TRUE(second.contains(*firstBottom->recordName()));
    EXPECT_FALSE(second.contains(*above->recordName()));
}

TEST_F(OverlayFetchTest, DrawingOrderScopeSortsByClassBeforeOrder)
{
    // The order numbers run against the classes on purpose: the text has the lowest number and
    // must still come last. By class the result is marker 2, picture 3, shape 4, pen 5, text 6,
    // with orders 3, 2, 5, 4, 1.
    auto text = annotation(kinds::FreeText, {0, 0, 10, 10}, 1);
    auto image = annotation(kinds::Stamp, {0, 0, 10, 10}, 2);
    auto marker = annotation(kinds::BeautyInk, {0, 0, 10, 10}, 3);
    setBrushName(*marker, values::BrushName::HighlighterMarker);
    auto pen = annotation(kinds::BeautyInk, {0, 0, 10, 10}, 4);
    auto shape = annotation(kinds::Square, {0, 0, 10, 10}, 5);
    auto covered = annotation(kinds::Square, {0, 0, 10, 10}, 6);
    // A covered record is left out of the drawing order even though its hidden flag is off, which
    // is why it is missing from the expected list.
    covered->setIsCovered(true);
    covered->setIsCoveredHidden(false);
    EXPECT_EQ(names(fetchMoveables(source(), MoveableScope::VisibleInDrawingOrder)),
              (QStringList{*marker->recordName(), *image->recordName(), *shape->recordName(), *pen->recordName(),
                           *text->recordName()}));

    // A covering group is the case in which the two scopes differ: Visible returns it,
    // VisibleInDrawingOrder does not.
    auto cover = make<persistence::AnnotationGroup>();
    cover->setParent(note);
    cover->setIsGroup(true);
    cover->setIsCovering(true);
    cover->setIsCoveringHidden(false);
    cover->setIsCovered(false);
    EXPECT_TRUE(names(fetchMoveables(source(), MoveableScope::Visible)).contains(*cover->recordName()));
    EXPECT_FALSE(names(fetchMoveables(source(), MoveableScope::VisibleInDrawingOrder)).contains(*cover->recordName()));

    OverlayFetchSource closed = source();
    // The context stays in place, so the empty results come from the missing note name alone.
    closed.noteRecordName.clear();
    // Scopes are run through by number; a scope added after 5 needs a higher limit here.
    for (int scope = 0; scope <= 5; ++scope)
        EXPECT_TRUE(fetchMoveables(closed, MoveableScope(scope)).isEmpty()) << "no open note, scope " << scope;
}

TEST_F(AnnotationFixture, AWorkerClearsTheMainCopysOutlineCacheThroughTheMainQueue)
{
    auto a = annotation(kinds::Square, {0, 0, 10, 10});
    a->tempBoundPoints = {QPointF(1, 1)};
    // The worker gets the object's ID and a weak pointer to the context, not the record, which
    // belongs to the main thread.
    std::thread worker([id = a->objectID(), weak = std::weak_ptr(context)] {
        clearMainContextTempBoundPoints(id, weak);
    });
    // Joining first makes sure that the worker's call has returned. The check that follows then
    // shows that the change was merely queued.
    worker.join();
    EXPECT_FALSE(a->tempBoundPoints.isEmpty()) << "nothing changes off the main thread";
    // Runs the queued work on this thread; without it the cache would stay filled.
    QCoreApplication::processEvents();
    EXPECT_TRUE(a->tempBoundPoints.isEmpty());
}
