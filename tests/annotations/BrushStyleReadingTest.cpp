/*
 * Checks both directions between a stored brush preset and the brush used for drawing:
 * initWithBrushStyle reads a record into a new brush, and applyBrush writes a brush's settings
 * into an existing record. The tests share one record that the fixture inserts under a fixed name.
 * They pin down which values cross over, which stay with their side, and what replaces a missing
 * or unusable value. Numbers are single precision in the record and double in the brush, which
 * decides how the expected values are written.
 */
#include "annotations/BrushStyleReading.h"
#include "ink/BrushBase.h"
#include "persistence/entities/EntityModel.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/model/StoreLoader.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "RealStoresFixture.h"

using ink::BrushBase;
using ink::UseType;
using values::BrushName;

namespace {

// A brush preset record in the real schema's stores, in a temporary folder.
class BrushStyleFixture : public RealStoresFixture {
public:
    void SetUp() override
    {
        RealStoresFixture::SetUp();
        // Stops here when the base class could not set up its stores, since the insert below needs
        // the context.
        if (HasFatalFailure())
            return;
        style = context->insertNewObject<persistence::BrushStyle>();
        style->setRecordName(QStringLiteral("BrushStyle.red"));
    }
    void TearDown() override
    {
        // The record is released first, so the fixture no longer holds it while the base class
        // tears down.
        style.reset();
        RealStoresFixture::TearDown();
    }

    std::shared_ptr<persistence::BrushStyle> style;
};

}  // namespace

TEST_F(BrushStyleFixture, APresetRecordGivesItsValuesAndTheRecord)
{
    // The modes are stored as numbers. This test and the applying test together cover 1 for force,
    // 2 for altitude, 3 for azimuth, 4 for altitude with azimuth and 5 for force with altitude.
    style->setSizeMode(1);
    style->setOpacityMode(5);
    style->setFirstDirectionMode(3);
    style->setGoDirectionMode(4);
    style->setDefaultBrushSize(0.1f);
    style->setMinBrushSize(2.5f);
    style->setForceSensitivity(7.0f);
    style->setPlaneOpacity(0.3f);
    style->setBrushOpacity(0.9f);
    style->setPlusOpacity(0.05f);
    style->setBRound(false);
    style->setBNeedSmooth(false);
    style->setBUseCollased(false);
    style->setShouldHighlightText(true);
    style->setBrushName(values::BrushName::HighlighterText);
    style->setColor(QColor(255, 0, 0));
    // Two separators give three points, the pressure curve expected below.
    style->setSplinePointsString(QStringLiteral("{0, 0}b{0.5, 0.25}b{1, 1}"));
    style->setCustomname(QStringLiteral("Red text"));
    // The size 44 and the connector type 1 differ from the brush's own 20 and 0, so the checks
    // below would notice if either were read.
    style->setHighlighterSize(44.0f);
    style->setConnectorType(1);

    const auto brush = annotations::initWithBrushStyle(style);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->recordName, QStringLiteral("BrushStyle.red"));
    EXPECT_EQ(brush->sizeMode, UseType::UseForce);
    EXPECT_EQ(brush->opacityMode, UseType::UseForceAltitude);
    EXPECT_EQ(brush->firstDirectionMode, UseType::UseAzimuth);
    EXPECT_EQ(brush->goDirectionMode, UseType::UseAltitudeAzimuth);
    // 0.1f widened is about 0.1000000015, so a comparison with plain 0.1 would fail; 2.5 has an
    // exact float and needs no such care.
    EXPECT_EQ(brush->defaultBrushSize, double(0.1f)) << "read at single precision and widened";
    EXPECT_EQ(brush->minBrushSize, 2.5);
    EXPECT_EQ(brush->forceSensitivity, 7);
    EXPECT_EQ(brush->planeOpacity, double(0.3f));
    EXPECT_EQ(brush->brushOpacity, double(0.9f));
    EXPECT_EQ(brush->plusOpacity, double(0.05f));
    EXPECT_FALSE(brush->bRound);
    EXPECT_FALSE(brush->bNeedSmooth);
    EXPECT_FALSE(brush->bUseCollased);
    EXPECT_TRUE(brush->shouldHighlightText);
    EXPECT_EQ(brush->name, values::BrushName::HighlighterText);
    EXPECT_EQ(brush->color, QColor(255, 0, 0));
    EXPECT_EQ(brush->splinePoints, (QList<QPointF>{{0, 0}, {0.5, 0.25}, {1, 1}}));
    EXPECT_EQ(brush->customname, QStringLiteral("Red text"));
    // The brush keeps hold of the very record it was read from, not just its name.
    EXPECT_EQ(brush->mBrushStyle, style);
    EXPECT_EQ(brush->highlighterSize, 20) << "highlighter values are not read from the record";
    EXPECT_EQ(brush->connectorType, 0) << "nor connector values";

    // Two separate reads of an unchanged record have to be equal and hash alike, or a brush could
    // not be found again as a key in a hash.
    const BrushBase sameRecord = *annotations::initWithBrushStyle(style);
    EXPECT_TRUE(sameRecord == *brush);
    EXPECT_EQ(qHash(sameRecord), qHash(*brush));
    EXPECT_FALSE(BrushBase() == *brush);
}

TEST_F(BrushStyleFixture, ANewRecordReadsAsTheDefaultBrush)
{
    // Nothing but the record name has been set, so these values come from the schema's defaults.
    const auto brush = annotations::initWithBrushStyle(style);
    ASSERT_TRUE(brush);
    const BrushBase plain;
    EXPECT_EQ(brush->name, values::BrushName::FountainPen);
    EXPECT_EQ(brush->defaultBrushSize, plain.defaultBrushSize);
    EXPECT_EQ(brush->minBrushSize, plain.minBrushSize);
    EXPECT_EQ(brush->brushOpacity, double(0.7f));
    // The colour of an untouched record is fully clear, so it shows no ink until a colour is set.
    EXPECT_EQ(brush->color.alpha(), 0);
    EXPECT_TRUE(brush->splinePoints.isEmpty()) << "an empty text gives no points";
    EXPECT_EQ(brush->customname, QString());
}

TEST_F(BrushStyleFixture, ValuesARecordCannotGiveKeepTheDefaults)
{
    // What a damaged preset from another device may hold.
    style->setOpacityMode(6);
    style->setSizeMode(-1);
    // An empty QVariant removes the stored value, which is different from storing 0 or false.
    ASSERT_TRUE(style->setValue(QStringLiteral("defaultBrushSize"), QVariant()).ok());
    ASSERT_TRUE(style->setValue(QStringLiteral("bRound"), QVariant()).ok());
    // The name goes in as raw text, because setBrushName takes the enumeration and could not
    // express an unknown brush.
    style->setName(QStringLiteral("Crayon"));
    style->setSplinePointsString(std::nullopt);
    style->setCustomname(std::nullopt);

    const auto brush = annotations::initWithBrushStyle(style);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->opacityMode, UseType::Fixed);
    EXPECT_EQ(brush->sizeMode, UseType::Fixed);
    // A missing number must not turn into 0, nor a missing flag into false: the brush's own 10 and
    // true remain.
    EXPECT_EQ(brush->defaultBrushSize, 10);
    EXPECT_TRUE(brush->bRound);
    EXPECT_EQ(brush->name, values::BrushName::FountainPen);
    EXPECT_TRUE(brush->splinePoints.isEmpty());
    EXPECT_EQ(brush->customname, QString());
    EXPECT_EQ(brush->recordName, QStringLiteral("BrushStyle.red"));

    // No record gives no brush, so callers have to test the result before they use it.
    EXPECT_EQ(annotations::initWithBrushStyle(nullptr), nullptr);
}
TEST_F(BrushStyleFixture, ApplyingABrushWritesItsSettingsAndKeepsTheHighlighterAndConnector)
{
    // These values are set before applying and checked again afterwards; applyBrush must leave all
    // of them alone.
    style->setIsHighlighterIncluded(true);
    style->setHighlighterColor(QColor(0, 0, 255));
    style->setHighlighterSize(33.0f);
    style->setHighlighterOpacity(0.4f);
    style->setConnectorType(1);
    style->setConnectorEndType(3);
    style->setMaxBrushSize(50.0f);
    style->setIndex(7);

    BrushBase brush;
    // A brush read from another preset brings that preset's name along; writing it here would give
    // two records one identity.
    brush.recordName = QStringLiteral("BrushStyle.other");
    brush.sizeMode = UseType::UseForce;
    brush.opacityMode = UseType::UseAltitude;
    brush.firstDirectionMode = UseType::UseAzimuth;
    brush.goDirectionMode = UseType::UseForceAltitude;
    brush.defaultBrushSize = 0.1;
    brush.minBrushSize = 1.5;
    brush.forceSensitivity = 2;
    brush.name = BrushName::Pencil;
    brush.planeOpacity = 0.2;
    brush.brushOpacity = 0.6;
    brush.plusOpacity = 0.1;
    brush.bRound = false;
    brush.bNeedSmooth = false;
    brush.bUseCollased = false;
    brush.shouldHighlightText = true;
    brush.color = QColor(0, 128, 0);
    brush.splinePoints = {{0, 0}, {0.5, 0.75}, {1, 1}};
    brush.customname = QStringLiteral("Green pencil");
    // Both differ from the record's 33 and 1, so the checks below would reveal a write.
    brush.highlighterSize = 99;
    brush.connectorType = 0;

    annotations::applyBrush(*style, brush);

    EXPECT_EQ(style->sizeMode(), 1);
    EXPECT_EQ(style->opacityMode(), 2);
    EXPECT_EQ(style->firstDirectionMode(), 3);
    EXPECT_EQ(style->goDirectionMode(), 5);
    EXPECT_EQ(style->defaultBrushSize(), 0.1f) << "the nearest single-precision value";
    // The double 0.1 is narrowed when stored, so reading the record back does not give exactly the
    // number the brush had.
    EXPECT_NE(double(style->defaultBrushSize()), 0.1);
    EXPECT_EQ(style->minBrushSize(), 1.5f);
    EXPECT_EQ(style->forceSensitivity(), 2.0f);
    EXPECT_EQ(style->name(), QStringLiteral("Pencil"));
    EXPECT_EQ(style->planeOpacity(), 0.2f);
    EXPECT_EQ(style->brushOpacity(), 0.6f);
    EXPECT_EQ(style->plusOpacity(), 0.1f);
    EXPECT_FALSE(style->bRound());
    EXPECT_FALSE(style->bNeedSmooth());
    EXPECT_FALSE(style->bUseCollased());
    EXPECT_TRUE(style->shouldHighlightText());
    EXPECT_EQ(style->color(), QColor(0, 128, 0));
    EXPECT_EQ(style->customname(), QStringLiteral("Green pencil"));

    EXPECT_EQ(style->recordName(), QStringLiteral("BrushStyle.red")) << "the record keeps its identity";
    EXPECT_TRUE(style->isHighlighterIncluded());
    EXPECT_EQ(style->highlighterColor(), QColor(0, 0, 255));
    EXPECT_EQ(style->highlighterSize(), 33.0f);
    EXPECT_EQ(style->highlighterOpacity(), 0.4f);
    EXPECT_EQ(style->connectorType(), 1);
    EXPECT_EQ(style->connectorEndType(), 3);
    EXPECT_EQ(style->maxBrushSize(), 50.0f);
    EXPECT_EQ(style->index(), 7);

    const auto readBack = annotations::initWithBrushStyle(style);
    // Coordinates are written with as many digits as needed to read back the same double, so the
    // points can be compared exactly.
    EXPECT_EQ(readBack->splinePoints, brush.splinePoints) << "the pressure curve as point-list text";
    EXPECT_EQ(readBack->name, brush.name);
    EXPECT_EQ(readBack->goDirectionMode, brush.goDirectionMode);

    // A default QColor is invalid yet reports black components; writing it would replace the green
    // with black.
    brush.color = QColor();
    annotations::applyBrush(*style, brush);
    EXPECT_EQ(style->color(), QColor(0, 128, 0)) << "a colour without components leaves the ink colour";
}
