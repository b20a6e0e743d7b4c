/*
 * Writes brush and text presets into style records and checks when a record is reused and when a
 * new one is made. The preset's recordName decides: if it names an existing record, that record is
 * updated and renamed, and otherwise a new one is inserted. A caller therefore has to take over
 * the name of the returned style before its next write.
 */
#include "LibraryFixture.h"

#include "persistence/entities/PresetEntities.h"
#include "persistence/library/StylePresets.h"

using namespace persistence;

namespace {

class StylePresetsTest : public LibraryFixture {
public:
    // The preset has no recordName, so writing it unchanged makes a new record each time.
    BrushPresetValues brush()
    {
        BrushPresetValues preset;
        preset.sizeMode = 2;
        preset.defaultBrushSize = 7.5f;
        preset.name = values::BrushName::Pencil;
        preset.color = QColor(255, 0, 0);
        preset.splinePoints = {{0, 0}, {1, 1}};
        preset.customname = QStringLiteral("Red");
        return preset;
    }
};

}  // namespace

TEST_F(StylePresetsTest, AWriteWithTheReturnedNameReusesTheRecordUnderANewIdentity)
{
    BrushPresetValues preset = brush();
    auto first = replaceBrushStyle(preset, 999, *context, false);
    // A copy of the name, since the next write renames this same object and the old name could no
    // longer be read from it.
    const QString firstName = *first->recordName();
    // These two values have no part in the preset; they are set on the record to show that a later
    // write leaves them alone.
    first->setHighlighterSize(33);
    first->setConnectorType(4);

    preset.recordName = firstName;
    preset.defaultBrushSize = 9;
    auto second = replaceBrushStyle(preset, 1, *context, false);

    // The same object comes back under another name, so firstName is stale from here on and would
    // no longer find it.
    EXPECT_EQ(second, first);
    EXPECT_NE(second->recordName(), firstName);
    EXPECT_TRUE(second->recordName()->startsWith(QStringLiteral("BrushStyle.")));
    EXPECT_EQ(second->cloudKitRecordID(false).recordName, *second->recordName());
    EXPECT_EQ(second->defaultBrushSize(), 9.f);
    EXPECT_EQ(second->highlighterSize(), 33.f) << "highlighter values are not the preset's to write";
    EXPECT_EQ(second->connectorType(), 4);
    EXPECT_EQ(second->brushName(), values::BrushName::Pencil);
    EXPECT_EQ(second->color(), QColor(255, 0, 0));
    EXPECT_EQ(countOf<BrushStyle>(), 1);
}

TEST_F(StylePresetsTest, APresetWithoutOrWithAStaleNameMakesANewRecord)
{
    BrushPresetValues preset = brush();
    auto first = replaceBrushStyle(preset, 999, *context, false);
    EXPECT_EQ(first->index(), 999);
    replaceBrushStyle(preset, 0, *context, false);
    preset.recordName = QStringLiteral("BrushStyle.gone");
    replaceBrushStyle(preset, 0, *context, false);
    // Three writes and three records: twice no name was given, and the third time the name matched
    // nothing. A stale name is not an error.
    EXPECT_EQ(countOf<BrushStyle>(), 3);
}

TEST_F(StylePresetsTest, TextStylesAreWrittenTheSameWay)
{
    FontPresetValues preset;
    preset.fontName = QStringLiteral("Serif");
    preset.isUnderline = true;
    preset.color = QColor(0, 0, 255);
    preset.fontSize = 14;
    preset.paragraphType = 3;
    auto style = replaceFontStyle(preset, 2, *context, false);
    // Without this line the second write would insert another record and the count at the end
    // would be 2.
    preset.recordName = style->recordName();
    auto again = replaceFontStyle(preset, 2, *context, true);
    EXPECT_EQ(again, style);
    EXPECT_EQ(again->fontname(), QStringLiteral("Serif"));
    EXPECT_EQ(again->isUnderline(), true);
    EXPECT_EQ(again->color(), QColor(0, 0, 255));
    EXPECT_EQ(again->paragraphType(), 3);
    EXPECT_EQ(again->ownername(), QString::fromLatin1(cloud::kCurrentUserOwnerName));
    EXPECT_EQ(countOf<FontStyle>(), 1);
}
