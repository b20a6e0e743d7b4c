/*
 * Checks what IAnnotLayer builds when a record is attached and what a later update or reload
 * changes. A test fills a record, passes it to attachMediaOrCoverView, then inspects layer() or
 * view(), since the kind of record decides which of the two carries the content. Expected geometry
 * is worked out from the record's stored bounds, scale and rotation. The fixture's host plays the
 * overlay and remembers the cards and videos it handed out, so its flags have to be set before the
 * attach they should affect.
 */
#include "LayerFixture.h"

#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "annotations/layers/FormWidgetItem.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/LayerGeometry.h"
#include "annotations/layers/ShapeLayerItem.h"
#include "annotations/layers/StampLayerItem.h"
#include "annotations/layers/TiledImageItem.h"
#include "platform/text/AttributedString.h"

using namespace annotations;

namespace {

// Builds the shape model from the record's current bounds, so those must be set first. The record
// is changed in place and returned, which lets the call wrap annotation().
std::shared_ptr<persistence::Annotation> withShape(std::shared_ptr<persistence::Annotation> a, ShapeType type)
{
    auto shape = MyCustomShape::initWithShapeType(type, boundRect(*a));
    setCustomShape(*a, shape);
    return a;
}

}  // namespace

using LayerSetupTest = LayerFixture;

// These kinds are refused: attaching returns false and leaves no layer, view or previous bounds
// behind. A record without a type is refused too, even though its bounds are usable.
TEST_F(LayerSetupTest, MarkupAndUntypedRecordsGetNoLayer)
{
    for (const QString &type : {kinds::Highlight, kinds::Underline, kinds::StrikeOut, kinds::Link}) {
        IAnnotLayer layer(environment());
        EXPECT_FALSE(layer.attachMediaOrCoverView(annotation(type, {0, 0, 10, 10}), false, 1))
            << type.toStdString();
        EXPECT_EQ(layer.layer(), nullptr);
        EXPECT_EQ(layer.view(), nullptr);
        EXPECT_FALSE(layer.prevBound().has_value()) << "nothing is built or kept";
    }
    auto untyped = annotation(kinds::Square, {0, 0, 10, 10});
    untyped->setType(std::nullopt);
    IAnnotLayer layer(environment());
    EXPECT_FALSE(layer.attachMediaOrCoverView(untyped, false, 1));
}

// The stored bounds already include the scale, so the layer's own size is the bounds divided by
// it: 100 / 2 = 50 wide and 40 / 0.5 = 80 high. The transform scales back up and rotates, leaving
// the record's origin (30, 40) fixed.
TEST_F(LayerSetupTest, AShapeIsScaledFromItsUnscaledBoundsAndTurnsAboutItsOrigin)
{
    auto square = withShape(annotation(kinds::Square, {30, 40, 100, 40}), ShapeType::kRectangle);
    square->setScalex(2);
    square->setScaley(0.5);
    square->setRotateAngle(30);
    square->setOpacity(0.25f);
    square->setOrder(7.5);
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(square, false, 2));
    ASSERT_NE(dynamic_cast<ShapeLayerItem *>(layer.layer()), nullptr);
    EXPECT_EQ(layer.layer()->layerBounds(), QRectF(0, 0, 50, 80));
    EXPECT_EQ(layer.layer()->pos(), QPointF(30, 40));
    EXPECT_DOUBLE_EQ(layer.layer()->opacity(), 0.25);
    EXPECT_DOUBLE_EQ(layer.layer()->zValue(), 7.5);
    EXPECT_EQ(layer.prevBound(), QRectF(30, 40, 100, 40));
    // The layer's origin stays on the record's origin, and its far corner lands where the rectangle's
    // far corner turns to.
    const QPointF farCorner = layer.layer()->mapToScene(QPointF(50, 80));
    // The layer corner (50, 80) scales to (100, 40); that offset is rotated by t and added to the
    // origin.
    const double t = layerRadians(30);
    EXPECT_NEAR(farCorner.x(), 30 + 100 * std::cos(t) - 40 * std::sin(t), 1e-4);
    EXPECT_NEAR(farCorner.y(), 40 + 100 * std::sin(t) + 40 * std::cos(t), 1e-4);
}

// Both stored scales are ignored, so the width stays 200, while the height comes from laying out
// the text at that width. Attaching therefore writes to the record: boundh becomes the fitted
// height, with 10 as the floor.
TEST_F(LayerSetupTest, ATextBoxIsNeverScaledAndTakesTheHeightItsTextNeeds)
{
    auto box = annotation(kinds::FreeText, {10, 20, 200, 40});
    box->setScalex(2);
    box->setScaley(2);
    box->setRotateAngle(90);
    box->setContents(archivedAttributedText(text::AttributedString(QStringLiteral("one line"))));
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(box, false, 1));
    ASSERT_NE(layer.freeTextBox(), nullptr);
    EXPECT_EQ(layer.layer(), nullptr) << "a text box is a view";
    const double needed = std::max(10.0, layer.freeTextBox()->fittingSize(200).height());
    EXPECT_NEAR(box->boundh().value(), needed, 1e-4) << "the record takes its text's height";
    EXPECT_EQ(layer.view()->size(), QSizeF(200, *box->boundh())) << "stored scale 2 is not applied";
    // Rotation still applies although scaling does not. It turns about the top-left corner, which
    // is why the local origin is expected at (10, 20).
    EXPECT_NEAR(layer.view()->transform().m11(), std::cos(layerRadians(90)), 1e-9);
    const QPointF origin = layer.view()->mapToScene(QPointF(0, 0));
    EXPECT_NEAR(origin.x(), 10, 1e-4);
    EXPECT_NEAR(origin.y(), 20, 1e-4);
    EXPECT_EQ(layer.freeTextBox()->attributedText().string(), QStringLiteral("one line"));
}

// Both records store page coordinates, and the layer's position is their difference: 110 - 100 =
// 10 and 230 - 200 = 30. Creating the annotation with the card as its first argument is what ties
// the two together.
TEST_F(LayerSetupTest, AnAnnotationOnAFlashCardIsPlacedRelativeToTheCard)
{
    auto card = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    card->setIsFlashCard(true);
    card->setBoundx1(100);
    card->setBoundy1(200);
    card->setBoundw(300);
    card->setBoundh(200);
    auto onCard = manager->factories().createAnnotation(card, *main(), false);
    onCard->setType(kinds::Ink);
    onCard->setBoundx1(110);
    onCard->setBoundy1(230);
    onCard->setBoundw(20);
    onCard->setBoundh(10);
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(onCard, false, 1));
    EXPECT_EQ(layer.layer()->pos(), QPointF(10, 30)) << "from the card's top-left corner";
}

// The card's view gets its page rectangle through layout calls that the host's card records, while
// the layer built on attaching keeps its position and transform. Moving the record must reach the
// view alone.
TEST_F(LayerSetupTest, AFlashCardLaysOutItsCardAndNothingElse)
{
    auto card = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    card->setIsFlashCard(true);
    card->setBoundx1(100);
    card->setBoundy1(200);
    card->setBoundw(300);
    card->setBoundh(200);
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(card, false, 1));
    ASSERT_NE(host.lastFlashCard, nullptr);
    EXPECT_EQ(layer.viewForFlashCard(), host.lastFlashCard);
    EXPECT_EQ(host.lastFlashCard->background, QColor(250, 250, 250));
    ASSERT_NE(layer.layer(), nullptr);
    const QPointF layerPos = layer.layer()->pos();
    const QTransform layerTransform = layer.layer()->transform();

    card->setBoundx1(150);
    // Attaching may already have laid out the card, so the list is emptied to count the calls of
    // this one update.
    host.lastFlashCard->layouts.clear();
    layer.update(true);
    ASSERT_EQ(host.lastFlashCard->layouts.size(), 1);
    EXPECT_EQ(host.lastFlashCard->layouts[0].first, QRectF(150, 200, 300, 200));
    EXPECT_TRUE(host.lastFlashCard->layouts[0].second) << "animated";
    EXPECT_EQ(layer.layer()->pos(), layerPos) << "the card's layer is not moved";
    EXPECT_EQ(layer.layer()->transform(), layerTransform);

    layer.update(false);
    EXPECT_FALSE(host.lastFlashCard->layouts.last().second);

    // Without an overlay the card is still accepted, so the return value does not tell whether a
    // card view exists.
    IAnnotLayer withoutOverlay(environment(false));
    ASSERT_TRUE(withoutOverlay.attachMediaOrCoverView(card, false, 1));
    EXPECT_EQ(withoutOverlay.viewForFlashCard(), nullptr) << "no overlay, no card view";
}

// The picture sits in a plain layer whose bounds start at zero and take the group's size.
TEST_F(LayerSetupTest, ACoveredGroupShowsTheCoverPicture)
{
    auto covered = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
    covered->setIsCovered(true);
    covered->setBoundw(120);
    covered->setBoundh(80);
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(covered, false, 1));
    auto *plain = dynamic_cast<PlainLayerItem *>(layer.layer());
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->picture().isNull());
    EXPECT_EQ(plain->layerBounds(), QRectF(0, 0, 120, 80));
}

// Two layers show the image and must stay aligned: the tiled one in front and a back layer at a
// coarser scale. With 3 passed on attaching, the tiled layer reports 6 and the back layer 2. An
// update that moved one without the other would pull them apart on screen.
TEST_F(LayerSetupTest, AnImageGetsATiledLayerAndABackLayerJustBehindIt)
{
    auto image = annotation(kinds::Stamp, {20, 30, 200, 100});
    image->setOrder(12);
    image->setOpacity(0.5f);
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(image, false, 3));
    auto *tiled = dynamic_cast<TiledImageItem *>(layer.layer());
    ASSERT_NE(tiled, nullptr);
    EXPECT_DOUBLE_EQ(tiled->contentsScale(), 6);
    EXPECT_DOUBLE_EQ(tiled->tileEdgePixels(), 3024);
    ASSERT_NE(layer.backlayer(), nullptr);
    EXPECT_EQ(layer.backlayer()->annotation(), image);
    EXPECT_DOUBLE_EQ(layer.backlayer()->contentsScale(), 2);
    EXPECT_DOUBLE_EQ(layer.backlayer()->opacity(), 0.5);

    image->setBoundx1(60);
    image->setBoundw(300);
    image->setRotateAngle(20);
    image->setScalex(1.5);
    layer.update(false);
    const IBackLayer &back = *layer.backlayer();
    EXPECT_EQ(back.layerBounds(), tiled->layerBounds());
    EXPECT_EQ(back.pos(), tiled->pos());
    EXPECT_EQ(back.transform(), tiled->transform());
    // Exact equality works because both sides do the same subtraction in doubles. Near 12 a step
    // of 1e-6 is far above rounding error, so the order stays strict.
    EXPECT_EQ(back.zValue(), tiled->zValue() - 1e-6) << "exactly 1e-6 lower";
    EXPECT_LT(back.zValue(), tiled->zValue());
}

TEST_F(LayerSetupTest, UpdateAndReloadWithoutARecordDoNothing)
{
    IAnnotLayer layer(environment());
    layer.update(false);
    layer.reload(true, false);
    layer.buildVectorLayer(false, false);
    EXPECT_EQ(layer.layer(), nullptr);
    EXPECT_EQ(layer.showInkProgress({0}, {ink::LinePoint()}, -1, 1), 0);
}

// The refit follows a size change seen by update, not attaching. The field doubles from 100 by 20
// to 200 by 40, which brings a larger font and a new image token.
TEST_F(LayerSetupTest, AFormFieldResizedInAnotherContextGetsAFittingFontOnce)
{
    auto field = annotation(kinds::Widget, {0, 0, 100, 20});
    field->setWidgetFieldType(kinds::WidgetText);
    field->setWidgetStringValue(QStringLiteral("Hello"));
    field->setFontSize(12);
    field->setImagetoken(QStringLiteral("first"));
    // Saved before the gesture's context looks the record up by its object ID.
    save();
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(field, false, 1));
    auto *view = dynamic_cast<FormWidgetItem *>(layer.view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(field->fontSize(), 12.0f) << "the overlay's own records never refit";

    // The transform gestures hand in the record of their own context, resized.
    auto gesture = manager->newWritingContext();
    std::shared_ptr<persistence::Annotation> moving;
    // This record belongs to the gesture's context, so it is changed here, and read later, inside
    // that context's performAndWait. It is not saved before the layer sees it.
    gesture->performAndWait([&] {
        moving = std::dynamic_pointer_cast<persistence::Annotation>(
            gesture->existingObjectWithID(field->objectID()).value());
        moving->setBoundw(200);
        moving->setBoundh(40);
    });
    layer.setAnnotation(moving);
    layer.update(false);
    std::optional<float> size;
    std::optional<QString> token;
    gesture->performAndWait([&] {
        size = moving->fontSize();
        token = moving->imagetoken();
    });
    ASSERT_TRUE(size.has_value());
    EXPECT_GT(*size, 12.0f) << "a larger field gets a larger font";
    ASSERT_TRUE(token.has_value());
    EXPECT_NE(*token, QStringLiteral("first"));
    EXPECT_NEAR(view->look().fontSize, *size, 1e-4) << "the view redrew from the record";

    layer.update(false);
    gesture->performAndWait([&] {
        EXPECT_EQ(moving->fontSize(), size) << "same size: not asked again";
        EXPECT_EQ(moving->imagetoken(), token) << "and not redrawn";
    });
}

// Attaching returns true whether or not the host offers a view, so true does not mean that
// something is shown. An offered view takes the stored bounds as they are: a scale of 3 leaves it
// at 320 by 180.
TEST_F(LayerSetupTest, AVideoShowsTheOverlaysViewUnscaledOrNothing)
{
    auto video = annotation(kinds::YoutubeVideo, {50, 60, 320, 180});
    video->setScalex(3);
    IAnnotLayer without(environment());
    EXPECT_TRUE(without.attachMediaOrCoverView(video, false, 1));
    EXPECT_EQ(without.view(), nullptr) << "no view offered: the record shows nothing";
    EXPECT_EQ(without.layer(), nullptr);

    host.offersVideo = true;
    IAnnotLayer with(environment());
    ASSERT_TRUE(with.attachMediaOrCoverView(video, false, 1));
    ASSERT_NE(host.lastVideo, nullptr);
    EXPECT_EQ(with.view(), host.lastVideo);
    EXPECT_EQ(with.view()->size(), QSizeF(320, 180));
    const QPointF origin = with.view()->mapToScene(QPointF(0, 0));
    EXPECT_NEAR(origin.x(), 50, 1e-4);
    EXPECT_NEAR(origin.y(), 60, 1e-4);
    EXPECT_EQ(with.layer(), nullptr);
}

// A reload moves a custom stamp but leaves its drawn caption alone; buildVectorLayer redraws it.
// Both work on the same item, so the pointer taken after attaching keeps showing the current
// state.
TEST_F(LayerSetupTest, ReloadRebuildsOnlyKindsWithDrawnContent)
{
    auto stamp = annotation(kinds::CustomStamp, {0, 0, 80, 30});
    stamp->setCaption(QStringLiteral("first"));
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(stamp, false, 1));
    auto *item = dynamic_cast<StampLayerItem *>(layer.layer());
    ASSERT_NE(item, nullptr);
    stamp->setCaption(QStringLiteral("second"));
    stamp->setBoundx1(40);
    layer.reload(true, false);
    EXPECT_EQ(item->pos(), QPointF(40, 0)) << "placed again";
    EXPECT_EQ(item->shownCaption(), QStringLiteral("FIRST")) << "custom stamps are not rebuilt by a reload";
    layer.buildVectorLayer(true, false);
    EXPECT_EQ(item->shownCaption(), QStringLiteral("SECOND"));
}
