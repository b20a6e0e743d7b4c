// Covering selected objects with cards and lifting the cards again, as the canvas menu's "Cover" and
// "Uncover" do; and the radio buttons "Select All Radios" gathers.

#include "overlay/OverlayStoreFixture.h"

#include "editor/ObjectCovers.h"
#include "editor/RadioButtonsOfField.h"

using namespace editor;
using persistence::AnnotationGroup;

class ObjectCoversTest : public OverlayStoreFixture {
public:
    // A card names the object it lies over by record name in coveringObjectID, so the way from an
    // object to its cards is a query. Deleted cards are dropped, so a size of 1 means one live
    // card; a lifted card is hidden, not deleted, and still counts.
    QList<std::shared_ptr<AnnotationGroup>> cardsOver(const QString &recordName)
    {
        QList<std::shared_ptr<AnnotationGroup>> cards;
        for (const auto &card : persistence::fetchObjects<AnnotationGroup>(
                 persistence::predicateFor(QStringLiteral("coveringObjectID = %@"), {recordName}), *main()))
            if (!card->isDeleted())
                cards.append(card);
        return cards;
    }
    static QRectF boundsOf(const AnnotationGroup &g)
    {
        // An unset bound reads as 0, so a card without bounds gives an empty rectangle and fails
        // the comparison with its object's rectangle.
        return QRectF(g.boundx1().value_or(0), g.boundy1().value_or(0), g.boundw().value_or(0), g.boundh().value_or(0));
    }
};

TEST_F(ObjectCoversTest, CoveringTwoObjectsLaysACardOverEachInOneStep)
{
    auto box = annotation(annotations::kinds::FreeText, QRectF(10, 20, 100, 40));
    auto square = annotation(annotations::kinds::Square, QRectF(200, 300, 50, 60));
    save(false);
    // Counted after the setup is saved, so a later difference comes from the covering alone.
    const int rows = historyRows();

    EXPECT_EQ(coverObjects(*manager, *editor, note->objectID(), {box->objectID(), square->objectID()}), 2);
    settle();

    EXPECT_EQ(historyRows(), rows + 1) << "one undo step for both";
    for (const auto &object : {box, square}) {
        const QString name = object->recordName().value();
        SCOPED_TRACE(name.toStdString());
        // The fallback of each flag below is the opposite of the value expected: a flag left unset
        // fails just as a wrong one does, so covering has to write false and not leave the field
        // empty.
        EXPECT_TRUE(stored(name)->isCovered().value_or(false));
        EXPECT_FALSE(stored(name)->isCoveredHidden().value_or(true));
        const auto cards = cardsOver(name);
        ASSERT_EQ(cards.size(), 1);
        const auto &card = cards.first();
        EXPECT_TRUE(card->isFlashCard());
        EXPECT_TRUE(card->isGroup().value_or(false));
        EXPECT_TRUE(card->isCovering().value_or(false));
        EXPECT_FALSE(card->isCoveringHidden().value_or(true));
        EXPECT_TRUE(card->isFrontShowing().value_or(false));
        EXPECT_EQ(boundsOf(*card), annotations::boundRect(*stored(name)));
        ASSERT_TRUE(card->parent());
        EXPECT_EQ(card->parent()->recordName(), note->recordName()) << "a card of the note";
    }
}

TEST_F(ObjectCoversTest, LiftingACardAndCoveringAgainReusesTheCardAtTheObjectsNewPlace)
{
    auto box = annotation(annotations::kinds::FreeText, QRectF(10, 20, 100, 40));
    save(false);
    const QString name = box->recordName().value();
    coverObjects(*manager, *editor, note->objectID(), {box->objectID()});
    settle();
    ASSERT_EQ(cardsOver(name).size(), 1);
    const auto card = cardsOver(name).first();

    // Uncover skips what is no card and lifts the card; the object shows again.
    const int rows = historyRows();
    EXPECT_EQ(uncoverCards(*editor, {box->objectID(), card->objectID()}), 1);
    settle();
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_TRUE(card->isCoveringHidden().value_or(false));
    EXPECT_TRUE(stored(name)->isCoveredHidden().value_or(false));
    EXPECT_EQ(cardsOver(name).size(), 1) << "a lifted card stays stored";

    // The object moved; covering it again shows the same card, front up, over its new rectangle.
    annotations::writeBounds(*stored(name), QRectF(300, 400, 80, 30));
    // Turned face down, with the object at another place and size, so that the front side and the
    // rectangle checked below can come only from the second covering.
    card->setIsFrontShowing(false);
    save(false);
    EXPECT_EQ(coverObjects(*manager, *editor, note->objectID(), {box->objectID()}), 1);
    settle();
    const auto cards = cardsOver(name);
    ASSERT_EQ(cards.size(), 1) << "no second card";
    EXPECT_FALSE(cards.first()->isCoveringHidden().value_or(true));
    EXPECT_TRUE(cards.first()->isFrontShowing().value_or(false));
    EXPECT_EQ(boundsOf(*cards.first()), QRectF(300, 400, 80, 30));
    EXPECT_FALSE(stored(name)->isCoveredHidden().value_or(true));
}

// The two flags describe an object whose card was lifted, the state in which covering reuses the
// card, but no card is stored. Covering must not go by the flags alone, or it would show nothing
// and leave the count at 0.
TEST_F(ObjectCoversTest, AnObjectMarkedCoveredWhoseCardIsGoneGetsANewOne)
{
    auto box = annotation(annotations::kinds::FreeText, QRectF(10, 20, 100, 40));
    box->setIsCovered(true);
    box->setIsCoveredHidden(true);
    save(false);
    EXPECT_EQ(coverObjects(*manager, *editor, note->objectID(), {box->objectID()}), 1);
    settle();
    EXPECT_EQ(cardsOver(box->recordName().value()).size(), 1);
    EXPECT_FALSE(stored(box->recordName().value())->isCoveredHidden().value_or(true));
}

TEST(RadioButtonsOfFieldTest, TheRadiosOfTheSameFieldInOrder)
{
    const auto widget = [](const QString &name, const QString &fieldType, int control, const QString &field, double order) {
        overlay::IndexedRecord r;
        r.recordName = name;
        r.kind = annotations::AnnotationKind::Widget;
        r.widgetFieldType = fieldType;
        r.widgetControlType = control;
        r.fieldName = field;
        r.order = order;
        return r;
    };
    const QString button = annotations::kinds::WidgetButton;
    QHash<QString, overlay::IndexedRecord> records;
    // The radios are listed as a3, a1, a2 and a QHash keeps no order, so the sorted result has to
    // come from the order values. Apart from name and order, the four others differ from a radio
    // of F in one respect each: field, control type or field type. Their order is 0, so one let in
    // by mistake would head the list.
    for (const overlay::IndexedRecord &r :
         {widget("a3", button, 1, "F", 3), widget("a1", button, 1, "F", 1), widget("a2", button, 1, "F", 2),
          widget("other field", button, 1, "G", 0), widget("check box", button, 2, "F", 0),
          widget("push button", button, 0, "F", 0), widget("text field", QStringLiteral("/Tx"), 1, "F", 0)})
        records.insert(r.recordName, r);
    // Starting from the middle radio, the result has to reach both ways and include the one it
    // started from.
    EXPECT_EQ(radioButtonsOfField(records, records.value("a2")), (QStringList{"a1", "a2", "a3"}))
        << "check boxes, push buttons and other fields stay out";
    EXPECT_TRUE(radioButtonsOfField(records, records.value("check box")).isEmpty()) << "not a radio button";
    // This record stays out of the hash and is passed just as the starting point, a radio button
    // in all but its missing field name.
    overlay::IndexedRecord unnamed = widget("unnamed", button, 1, QString(), 0);
    EXPECT_TRUE(radioButtonsOfField(records, unnamed).isEmpty()) << "no field: the selection stays";
}
