/*
 * Checks the conversions between a paragraph's optional, narrow stored numbers and the values
 * callers read, and what a snapshot may overwrite. Missing or unknown numbers must read as usable
 * defaults, while the stored number itself stays as it was.
 */
#include "EntityFixture.h"

#include "persistence/entities/TParagraphCodable.h"

using namespace persistence;

namespace {

using ParagraphValuesTest = EntityFixture;

TEST_F(ParagraphValuesTest, InlineBoundsKeepXWidthAndHeightInSinglePrecisionAndNoY)
{
    auto paragraph = make<TParagraph>();
    EXPECT_EQ(paragraph->inlineBounds(), QRectF()) << "nothing stored reads as an empty rectangle";

    // The y of 35 has no stored counterpart and reads back as 0. The width goes through single
    // precision, so 0.1 returns as about 0.1000000015, while 12.5 and 80 are exact in a float and
    // return unchanged.
    paragraph->setInlineBounds(QRectF(12.5, 35, 0.1, 80));
    const QRectF bounds = paragraph->inlineBounds();
    EXPECT_EQ(bounds.y(), 0);
    EXPECT_EQ(bounds.x(), 12.5);
    EXPECT_EQ(bounds.width(), double(0.1f));
    EXPECT_NE(bounds.width(), 0.1) << "not exactly 0.1 after the narrowing";
    EXPECT_EQ(bounds.height(), 80);
    EXPECT_EQ(paragraph->inlineboundwidth(), 0.1f);
}

TEST_F(ParagraphValuesTest, StoredNumbersReadAsValuesCallersCanUse)
{
    const struct {
        std::optional<qint16> stored;
        TToggleType expected;
    } toggles[] = {{std::nullopt, TToggleType::Nothing},
                   {0, TToggleType::Nothing},
                   {1, TToggleType::Toggle},
                   {2, TToggleType::Number},
                   {3, TToggleType::Alphabet},
                   {4, TToggleType::Check},
                   {5, TToggleType::Bullet},
                   {6, TToggleType::Nothing},
                   {-1, TToggleType::Nothing}};
    // One paragraph is reused for all rows, so each row also shows that the value before it is
    // replaced.
    auto paragraph = make<TParagraph>();
    for (const auto &c : toggles) {
        paragraph->setToggleType(c.stored);
        // The -100 only labels the row without a stored value in failure output; no row stores
        // that number.
        EXPECT_EQ(paragraph->toggleTypeValue(), c.expected) << c.stored.value_or(-100);
    }
    // The plain conversion reports an unknown number as no value. The fallback to Nothing seen
    // above is added by toggleTypeValue.
    EXPECT_FALSE(toggleTypeFromRawValue(6));
    EXPECT_FALSE(toggleTypeFromRawValue(-1));
    EXPECT_EQ(paragraphTypeFromRawValue(1), TParagraphType::Inline);
    EXPECT_FALSE(paragraphTypeFromRawValue(2));

    EXPECT_EQ(paragraph->indentLevelValue(), 0);
    paragraph->setIndentLevel(3);
    EXPECT_EQ(paragraph->indentLevelValue(), 3);

    EXPECT_TRUE(paragraph->isExpandedValue()) << "a missing flag hides nothing";
    paragraph->setIsExpandedValue(false);
    EXPECT_EQ(paragraph->isExpanded(), false);
    EXPECT_FALSE(paragraph->isExpandedValue());
}

TEST_F(ParagraphValuesTest, ASnapshotFillsANewParagraphAndLeavesItsIdentityPlaceAndCaches)
{
    auto group = make<TParagraphGroup>();
    auto paragraph = make<TParagraph>();
    // Parent, order and the covered flag are set to recognisable values that the snapshot must
    // leave alone, and so is the paragraph's own record name, although the snapshot brings
    // another.
    paragraph->setParent(group);
    paragraph->setOrder(4.5);
    paragraph->setIsCovered(true);
    const QString ownName = *paragraph->recordName();

    TParagraphCodable snapshot;
    snapshot.textData = QByteArray("archived text");
    snapshot.indentLevel = 2;
    snapshot.isExpanded = false;
    snapshot.toggleType = 9;  // carried as it is; readers fall back to no list style
    snapshot.paragraphType = 1;
    snapshot.recordName = QStringLiteral("TParagraph.elsewhere");
    snapshot.inlineObjectID = QString();
    snapshot.inlineboundx = 1.5f;
    snapshot.inlineboundwidth = 100;
    snapshot.inlineboundheight = 50;
    paragraph->applySnapshot(snapshot);

    EXPECT_EQ(paragraph->textData(), QByteArray("archived text"));
    EXPECT_EQ(paragraph->indentLevel(), 2);
    EXPECT_EQ(paragraph->isExpanded(), false);
    EXPECT_EQ(paragraph->toggleType(), 9);
    EXPECT_EQ(paragraph->toggleTypeValue(), TToggleType::Nothing);
    EXPECT_EQ(paragraph->paragraphType(), 1);
    save();
    // Drops the values in memory, so the checks that follow read what the store returns. The save
    // has to come first, or the refresh would throw the snapshot's values away.
    context->refreshObject(paragraph, false);
    EXPECT_EQ(paragraph->inlineObjectID(), QString(""))
        << "an empty name stays empty, not absent, when stored";
    EXPECT_EQ(paragraph->inlineBounds(), QRectF(1.5, 0, 100, 50));

    EXPECT_EQ(paragraph->recordName(), ownName);
    EXPECT_EQ(paragraph->order(), 4.5);
    EXPECT_EQ(paragraph->isCovered(), true);
    EXPECT_EQ(paragraph->parent(), group);
    EXPECT_FALSE(paragraph->textTemp.has_value());
    EXPECT_EQ(paragraph->tempWidth, 0);

    // A default snapshot is applied in full, not merged: it removes the text and turns isExpanded
    // from false back to true.
    paragraph->applySnapshot(TParagraphCodable());
    EXPECT_EQ(paragraph->textData(), std::nullopt) << "a snapshot without text clears the text";
    EXPECT_EQ(paragraph->isExpanded(), true);
}

}  // namespace
