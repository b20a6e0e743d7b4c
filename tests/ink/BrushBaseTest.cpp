#include "ink/BrushBase.h"
#include "Screenshot.h"
#include "persistence/entities/EntityModel.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/model/StoreLoader.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <QCoreApplication>
#include <QSizeF>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using ink::BrushBase;
using ink::UseType;
using persistence::BrushName;

namespace {

// A brush preset record in the real schema's stores, in a temporary folder.
class BrushStyleFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto loaded = persistence::loadPersistentStores(persistence::persistenceModel(), dir.path());
        ASSERT_TRUE(loaded.ok()) << loaded.errorMessage().toStdString();
        stores = loaded.value();
        context = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                      stores.coordinator);
        style = context->insertNewObject<persistence::BrushStyle>();
        style->setRecordName(QStringLiteral("BrushStyle.red"));
    }
    void TearDown() override
    {
        style.reset();
        context.reset();
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    persistence::LoadedStores stores;
    std::shared_ptr<store::ManagedObjectContext> context;
    std::shared_ptr<persistence::BrushStyle> style;
};

bool isInk(QRgb pixel, const QColor &ink)
{
    return std::abs(qRed(pixel) - ink.red()) < 40 && std::abs(qGreen(pixel) - ink.green()) < 40 &&
           std::abs(qBlue(pixel) - ink.blue()) < 40 && qAlpha(pixel) > 200;
}

bool isLight(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qRed(pixel) > 200 && qGreen(pixel) > 200 && qBlue(pixel) > 200;
}

bool isDark(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qRed(pixel) < 60 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

// Pixels of the icon inside the square (x, y, side, side) of points that pass `test`.
int countIn(const QImage &icon, const QRectF &points, const std::function<bool(QRgb)> &test)
{
    const double scale = icon.devicePixelRatio();
    const QRect area = QRectF(points.topLeft() * scale, points.size() * scale).toAlignedRect() & icon.rect();
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(icon.pixel(x, y)) ? 1 : 0;
    return count;
}

}  // namespace

TEST(BrushBaseTest, DefaultsPresetsIdentityAndOpacity)
{
    const ink::BrushBase plain;
    EXPECT_EQ(plain.name, persistence::BrushName::FountainPen);
    EXPECT_EQ(plain.color.alpha(), 0);
    EXPECT_EQ(plain.defaultBrushSize, 10);
    EXPECT_TRUE(plain.splinePoints.isEmpty());
    EXPECT_EQ(ink::BrushBase::penPreset("_First")->customname, "Pen_First");
    EXPECT_EQ(ink::BrushBase::penPreset("")->customname, "Pen");

    ink::BrushBase named;
    named.recordName = "BrushStyle.1";
    ink::BrushBase other;
    other.defaultBrushSize = 99;
    EXPECT_TRUE(plain == other) << "two absent record names are equal";
    EXPECT_FALSE(plain == named);

    ink::BrushBase force;
    force.opacityMode = ink::UseType::UseForce;
    force.brushOpacity = 1;
    struct Row {
        bool stylus;
        ink::UseType mode;
        double force, opacity;
    } rows[] = {{true, ink::UseType::UseForce, 0.2, 0.1},
                {true, ink::UseType::UseForce, 6, 1.0},
                {true, ink::UseType::UseForce, 2.5, 0.5},
                {true, ink::UseType::Fixed, 2.5, 0.3},
                {false, ink::UseType::UseForce, 2.5, 0.3}};
    for (const Row &row : rows) {
        force.opacityMode = row.mode;
        EXPECT_NEAR(force.sampleOpacity(row.stylus, row.force), row.opacity, 1e-12);
    }
    EXPECT_FALSE(ink::useTypeFromRawValue(6));
}

TEST_F(BrushStyleFixture, APresetRecordGivesItsValuesAndTheRecord)
{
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
    style->setBrushName(BrushName::HighlighterText);
    style->setColor(QColor(255, 0, 0));
    style->setSplinePointsString(QStringLiteral("{0, 0}b{0.5, 0.25}b{1, 1}"));
    style->setCustomname(QStringLiteral("Red text"));
    style->setHighlighterSize(44.0f);
    style->setConnectorType(1);

    const auto brush = BrushBase::initWithBrushStyle(style);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->recordName, QStringLiteral("BrushStyle.red"));
    EXPECT_EQ(brush->sizeMode, UseType::UseForce);
    EXPECT_EQ(brush->opacityMode, UseType::UseForceAltitude);
    EXPECT_EQ(brush->firstDirectionMode, UseType::UseAzimuth);
    EXPECT_EQ(brush->goDirectionMode, UseType::UseAltitudeAzimuth);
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
    EXPECT_EQ(brush->name, BrushName::HighlighterText);
    EXPECT_EQ(brush->color, QColor(255, 0, 0));
    EXPECT_EQ(brush->splinePoints, (QList<QPointF>{{0, 0}, {0.5, 0.25}, {1, 1}}));
    EXPECT_EQ(brush->customname, QStringLiteral("Red text"));
    EXPECT_EQ(brush->mBrushStyle, style);
    EXPECT_EQ(brush->highlighterSize, 20) << "highlighter values are not read from the record";
    EXPECT_EQ(brush->connectorType, 0) << "nor connector values";

    const BrushBase sameRecord = *BrushBase::initWithBrushStyle(style);
    EXPECT_TRUE(sameRecord == *brush);
    EXPECT_EQ(qHash(sameRecord), qHash(*brush));
    EXPECT_FALSE(BrushBase() == *brush);
}

TEST_F(BrushStyleFixture, ANewRecordReadsAsTheDefaultBrush)
{
    const auto brush = BrushBase::initWithBrushStyle(style);
    ASSERT_TRUE(brush);
    const BrushBase plain;
    EXPECT_EQ(brush->name, BrushName::FountainPen);
    EXPECT_EQ(brush->defaultBrushSize, plain.defaultBrushSize);
    EXPECT_EQ(brush->minBrushSize, plain.minBrushSize);
    EXPECT_EQ(brush->brushOpacity, double(0.7f));
    EXPECT_EQ(brush->color.alpha(), 0);
    EXPECT_TRUE(brush->splinePoints.isEmpty()) << "an empty text gives no points";
    EXPECT_EQ(brush->customname, QString());
}

TEST_F(BrushStyleFixture, ValuesARecordCannotGiveKeepTheDefaults)
{
    // What a damaged preset from another device may hold.
    style->setOpacityMode(6);
    style->setSizeMode(-1);
    ASSERT_TRUE(style->setValue(QStringLiteral("defaultBrushSize"), QVariant()).ok());
    ASSERT_TRUE(style->setValue(QStringLiteral("bRound"), QVariant()).ok());
    style->setName(QStringLiteral("Crayon"));
    style->setSplinePointsString(std::nullopt);
    style->setCustomname(std::nullopt);

    const auto brush = BrushBase::initWithBrushStyle(style);
    ASSERT_TRUE(brush);
    EXPECT_EQ(brush->opacityMode, UseType::Fixed);
    EXPECT_EQ(brush->sizeMode, UseType::Fixed);
    EXPECT_EQ(brush->defaultBrushSize, 10);
    EXPECT_TRUE(brush->bRound);
    EXPECT_EQ(brush->name, BrushName::FountainPen);
    EXPECT_TRUE(brush->splinePoints.isEmpty());
    EXPECT_EQ(brush->customname, QString());
    EXPECT_EQ(brush->recordName, QStringLiteral("BrushStyle.red"));

    EXPECT_EQ(BrushBase::initWithBrushStyle(nullptr), nullptr);
}

TEST_F(BrushStyleFixture, ApplyingABrushWritesItsSettingsAndKeepsTheHighlighterAndConnector)
{
    style->setIsHighlighterIncluded(true);
    style->setHighlighterColor(QColor(0, 0, 255));
    style->setHighlighterSize(33.0f);
    style->setHighlighterOpacity(0.4f);
    style->setConnectorType(1);
    style->setConnectorEndType(3);
    style->setMaxBrushSize(50.0f);
    style->setIndex(7);

    BrushBase brush;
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
    brush.highlighterSize = 99;
    brush.connectorType = 0;

    ink::applyBrush(*style, brush);

    EXPECT_EQ(style->sizeMode(), 1);
    EXPECT_EQ(style->opacityMode(), 2);
    EXPECT_EQ(style->firstDirectionMode(), 3);
    EXPECT_EQ(style->goDirectionMode(), 5);
    EXPECT_EQ(style->defaultBrushSize(), 0.1f) << "the nearest single-precision value";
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

    const auto readBack = BrushBase::initWithBrushStyle(style);
    EXPECT_EQ(readBack->splinePoints, brush.splinePoints) << "the pressure curve as point-list text";
    EXPECT_EQ(readBack->name, brush.name);
    EXPECT_EQ(readBack->goDirectionMode, brush.goDirectionMode);

    brush.color = QColor();
    ink::applyBrush(*style, brush);
    EXPECT_EQ(style->color(), QColor(0, 128, 0)) << "a colour without components leaves the ink colour";
}

TEST(BrushPreviewIconTest, IsASquareOfTheSmallerSideAtTheScale)
{
    const QImage icon = BrushBase::penPreset(QString())->previewIcon(QSizeF(40, 30), 2);
    EXPECT_EQ(icon.size(), QSize(60, 60));
    EXPECT_EQ(icon.devicePixelRatio(), 2);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << "outside the ring stays clear";
    EXPECT_TRUE(BrushBase().previewIcon(QSizeF(0, 30), 2).isNull());
    EXPECT_TRUE(BrushBase().previewIcon(QSizeF(30, 30), 0).isNull());
    EXPECT_TRUE(BrushBase().previewIcon(QSizeF(1e12, 1e12), 2).isNull()) << "no side beyond 4096 pixels";
}

TEST(BrushPreviewIconTest, ShowsADotOfTheWidthAndTheWidthOnceItFillsTheIcon)
{
    // Icons of side 30: the dot is at most 28 points wide, and the number shows from a width of 25.
    const QColor red(220, 0, 0);
    struct Row {
        const char *why;
        double width;
        QList<double> inkAt;    // distances left of the centre, along the middle row, in points
        QList<double> clearAt;  // white fill there
        bool number;
    } rows[] = {{"a thin pen shows its width as a dot", 10, {4}, {6.5, 11}, false},
                {"a dot of the icon's inner size carries the number", 28, {11, 13}, {}, true},
                {"a wider brush keeps the dot at s - 2 and shows its true width", 60, {11, 13}, {}, true}};
    for (const Row &row : rows) {
        auto pen = BrushBase::penPreset(QString());
        pen->color = red;
        pen->defaultBrushSize = row.width;
        const QImage icon = pen->previewIcon(QSizeF(40, 30), 4);
        testsupport::saveImage(icon, QStringLiteral("brush-icon-pen-%1").arg(row.width));
        for (double d : row.inkAt)
            EXPECT_TRUE(isInk(icon.pixel(int((15 - d) * 4), 60), red)) << row.why << ", at " << d;
        for (double d : row.clearAt)
            EXPECT_TRUE(isLight(icon.pixel(int((15 - d) * 4), 60))) << row.why << ", at " << d;
        // The number is written in white (red is dark) over the dot's middle.
        if (row.number)
            EXPECT_GT(countIn(icon, QRectF(9, 9, 12, 12), isLight), 20) << row.why;
        else
            EXPECT_EQ(countIn(icon, QRectF(12, 12, 6, 6), isLight), 0) << row.why;
    }
}

TEST(BrushPreviewIconTest, TextHighlighterLabelContrastsWithItsInk)
{
    auto highlighter = BrushBase::highlighterTextPreset(QString());
    const QRectF middle(7, 10, 16, 10);
    const QImage yellow = highlighter->previewIcon(QSizeF(30, 30), 4);
    testsupport::saveImage(yellow, QStringLiteral("brush-icon-text-highlighter"));
    EXPECT_GT(countIn(yellow, middle, isDark), 10) << "black text on yellow";
    EXPECT_GT(countIn(yellow, QRectF(3, 14, 2, 2), [](QRgb p) { return isInk(p, QColor(255, 255, 100)); }), 0)
        << "a highlighter's ring is filled with its ink";

    highlighter->color = QColor(0, 0, 120);
    const QImage blue = highlighter->previewIcon(QSizeF(30, 30), 4);
    EXPECT_GT(countIn(blue, middle, isLight), 10) << "white text on dark blue";
    EXPECT_EQ(countIn(blue, middle, isDark), 0);
}

TEST(BrushPreviewIconTest, ConnectorShowsItsSampleLineAndEndMarks)
{
    BrushBase connector;
    connector.name = BrushName::Connector;
    connector.color = QColor(0, 0, 200);
    const auto inkIn = [&](const QImage &icon, const QRectF &area) {
        return countIn(icon, area, [&](QRgb p) { return isInk(p, connector.color); });
    };
    const QImage solid = connector.previewIcon(QSizeF(40, 40), 2);
    EXPECT_GT(inkIn(solid, QRectF(8, 18.5, 24, 3)), 24 * 2 * 4) << "a solid line through the middle";
    EXPECT_EQ(inkIn(solid, QRectF(3, 13, 3, 3)), 0) << "no end mark";

    connector.connectorType = 1;
    const QImage dashed = connector.previewIcon(QSizeF(40, 40), 2);
    EXPECT_LT(inkIn(dashed, QRectF(8, 19.5, 24, 1)), inkIn(solid, QRectF(8, 19.5, 24, 1)) * 3 / 4)
        << "dashes leave gaps";

    connector.connectorType = 0;
    connector.connectorEndType = 3;
    const QImage marked = connector.previewIcon(QSizeF(40, 40), 2);
    testsupport::saveImage(dashed, QStringLiteral("brush-icon-dashed-connector"));
    testsupport::saveImage(marked, QStringLiteral("brush-icon-connector-ends"));
    EXPECT_GT(inkIn(marked, QRectF(5, 15.5, 6, 2)), 0) << "a mark at the start, 5 points above the line";
    EXPECT_GT(inkIn(marked, QRectF(29, 22.5, 6, 2)), 0) << "and one at the end, below it";
}
