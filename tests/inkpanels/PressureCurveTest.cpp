/*
 * Covers the pressure curve from its arithmetic up to the page that edits it. Control points in
 * the unit square are turned into samples, a drag is mapped from view coordinates to a limited
 * control point, and the page writes the resulting samples to its brush. Control points live in a
 * shared singleton, while presets are kept in user defaults under a temporary directory. Because
 * that singleton outlasts pages and tests, the fixture resets it both before and after each test.
 */
#include "inkpanels/PressureCurve.h"
#include "inkpanels/PressureCurvePage.h"

#include "ink/BrushBase.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace inkpanels;

// The directory is declared before the defaults, so it is removed only after the object that uses
// it has been destroyed.
class PressureCurveTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("curvepresets"), dir.path());
        PressureCurveState::shared().reset();
    }
    void TearDown() override { PressureCurveState::shared().reset(); }

    QTemporaryDir dir;
    std::unique_ptr<foundation::UserDefaults> defaults;
};

TEST_F(PressureCurveTest, TheDefaultCurveRunsAlongTheDiagonal)
{
    const auto samples = pressureCurveSamplesFor(PressureCurveState::defaultControlPoints());
    ASSERT_GT(samples.size(), 3);
    EXPECT_EQ(samples.first(), QPointF(0, 0));
    EXPECT_EQ(samples.last(), QPointF(1, 1));
    // Starts below the range so that the first sample, at 0, passes the strict comparison. Being
    // strict, the check also rejects a sample repeated where two segments meet.
    double previous = -1;
    for (const QPointF &point : samples) {
        EXPECT_NEAR(point.x(), point.y(), 1e-9);
        EXPECT_GT(point.x(), previous) << "samples advance along the curve";
        previous = point.x();
    }
}

TEST_F(PressureCurveTest, SamplesStayInTheUnitSquareAndStepsAreEven)
{
    // An overshooting curve: the spline leaves the square and is clamped back.
    const QList<QPointF> points = {{0, 0}, {0.1, 1}, {0.9, 0}, {1, 1}};
    const auto samples = pressureCurveSamplesFor(points);
    for (const QPointF &point : samples) {
        EXPECT_GE(point.x(), 0);
        EXPECT_LE(point.x(), 1);
        EXPECT_GE(point.y(), 0);
        EXPECT_LE(point.y(), 1);
    }
    // First segment: D = 10 × (0 + |Q2 − Q1| + |Q3 − Q2|) → N = 2 × ⌊⌊D⌋ / 2⌋ + 2 steps.
    const double d = 10 * (std::hypot(0.1, 1.0) + std::hypot(0.8, 1.0));
    const int steps = 2 * (static_cast<int>(std::floor(d)) / 2) + 2;
    EXPECT_EQ(samples[steps], QPointF(0.1, 1)) << "the segment ends on its control point";
    // Too few points to form a segment: a single point comes back as it is, and an empty list
    // stays empty.
    EXPECT_EQ(pressureCurveSamplesFor({{0.3, 0.7}}), QList<QPointF>({{0.3, 0.7}}));
    EXPECT_TRUE(pressureCurveSamplesFor({}).isEmpty());
}

TEST_F(PressureCurveTest, DraggingKeepsTheEndsOnTheirEdgesAndTheMiddleInsideItsBand)
{
    // A margin of 8 on each side leaves 200 of the 216, so one unit of the curve is 200 view units
    // here.
    const QRectF rt = PressureCurveGeometry::plottingRect(QSizeF(216, 216));
    ASSERT_EQ(rt, QRectF(8, 8, 200, 200));
    struct Row {
        const char *why;
        int index;
        QPointF touch;
        QPointF expected;
    };
    // View y grows downwards while curve y grows upwards: x = (touch.x − 8) / 200 and y = (208 −
    // touch.y) / 200. A touch at (400, 108) gives (1.96, 0.5), and the middle point's band from
    // 0.1 to 0.9 turns that into (0.9, 0.5). A touch at y = −50 gives 1.29, clamped to 1.
    const Row rows[] = {
        {"the first point keeps x 0", 0, {108, 108}, {0, 0.5}},
        {"the last point keeps x 1", 2, {20, 8}, {1, 1}},
        {"the middle point is held off the left edge", 1, {0, 108}, {0.1, 0.5}},
        {"the middle point is held off the right edge", 1, {400, 108}, {0.9, 0.5}},
        {"y is clamped above", 1, {108, -50}, {0.5, 1}},
        {"y is clamped below", 1, {108, 500}, {0.5, 0}},
    };
    for (const Row &row : rows) {
        const QPointF got = PressureCurveGeometry::draggedPoint(rt, row.index, 3, row.touch);
        EXPECT_NEAR(got.x(), row.expected.x(), 1e-9) << row.why;
        EXPECT_NEAR(got.y(), row.expected.y(), 1e-9) << row.why;
    }
}

TEST_F(PressureCurveTest, ATouchGrabsTheLastPointWithinTwelvePoints)
{
    const QRectF rt(8, 8, 200, 200);
    const QList<QPointF> points = {{0, 0}, {0.05, 0.05}, {1, 1}};
    // (0, 0) shows at (8, 208), (0.05, 0.05) at (18, 198): both within reach of (12, 204).
    EXPECT_EQ(PressureCurveGeometry::grabbedIndex(rt, points, {12, 204}), 1);
    // The limit is inclusive: (8, 220) lies exactly 12 below the point shown at (8, 208).
    EXPECT_EQ(PressureCurveGeometry::grabbedIndex(rt, points, {8, 220}), 0) << "12 points away still grabs";
    // With no point in reach the answer is -1, which must be checked before it is used as an
    // index.
    EXPECT_EQ(PressureCurveGeometry::grabbedIndex(rt, points, {100, 50}), -1);
}

TEST_F(PressureCurveTest, TheCurveViewDragsAPointAndTellsItsPage)
{
    auto brush = ink::BrushBase::penPreset(QStringLiteral("x"));
    INewPenView4Controller page(brush, *defaults);
    page.resize(300, 400);
    auto *view = page.curveView();
    // Sizing the view by hand fixes its plotting rectangle, and the spline path is rebuilt for
    // that size before any event is sent.
    view->resize(216, 216);
    view->rebuildSplinePath();
    const QPointF middle = PressureCurveGeometry::toView(view->plottingRect(), {0.5, 0.5});
    QMouseEvent press(QEvent::MouseButtonPress, middle, view->mapToGlobal(middle), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view, &press);
    ASSERT_EQ(view->movingIndex(), 1);
    const QPointF target = PressureCurveGeometry::toView(view->plottingRect(), {0.5, 0.8});
    // In a move event no button is the cause, but the left one is listed as held, which is how Qt
    // describes a drag.
    QMouseEvent move(QEvent::MouseMove, target, view->mapToGlobal(target), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    // The view's y went from 0.5 to 0.8 and had to be turned back into curve coordinates, hence a
    // comparison with a tolerance.
    EXPECT_NEAR(PressureCurveState::shared().pressureCurveControlPoints()[1].y(), 0.8, 1e-9);
    EXPECT_EQ(brush->splinePoints, PressureCurveState::shared().pressureCurveSamples()) << "the brush follows the drag";
}

TEST_F(PressureCurveTest, APresetIsSavedAtOnceThenOffersSaveOrLoad)
{
    auto brush = ink::BrushBase::penPreset(QStringLiteral("x"));
    INewPenView4Controller page(brush, *defaults);
    int asked = 0;
    bool answerSave = true;
    // The hook replaces the question to the user. It captures answerSave by reference, so changing
    // that variable later changes the next answer.
    page.askSaveOrLoad = [&] {
        ++asked;
        return answerSave;
    };
    EXPECT_FALSE(page.isPresetShown(page.btnB()));
    page.presetButtonTapped(page.btnB());
    EXPECT_EQ(asked, 0) << "nothing stored yet: saved without a question";
    // The stored form is the control points, each as "{x, y}", joined by the letter b. The samples
    // are not stored, so loading has to compute them again.
    EXPECT_EQ(defaults->string(PressureCurvePresets::kPresetB), QStringLiteral("{0, 0}b{0.5, 0.5}b{1, 1}"));
    EXPECT_TRUE(page.isPresetShown(page.btnB()));
    EXPECT_FALSE(page.isPresetShown(page.btnA()));

    // Change the curve, then load B back.
    PressureCurveState::shared().replaceControlPoint(1, {0.5, 0.9});
    answerSave = false;
    page.presetButtonTapped(page.btnB());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(PressureCurveState::shared().pressureCurveControlPoints()[1], QPointF(0.5, 0.5));
    // Loading must reach the brush too, and not just the shared control points.
    EXPECT_EQ(brush->splinePoints, PressureCurveState::shared().pressureCurveSamples());

    // "Save" overwrites.
    PressureCurveState::shared().replaceControlPoint(1, {0.4, 0.2});
    answerSave = true;
    page.presetButtonTapped(page.btnB());
    EXPECT_EQ(defaults->string(PressureCurvePresets::kPresetB), QStringLiteral("{0, 0}b{0.4, 0.2}b{1, 1}"));
}

TEST_F(PressureCurveTest, AnUnreadablePresetLoadsNothing)
{
    auto brush = ink::BrushBase::penPreset(QStringLiteral("x"));
    INewPenView4Controller page(brush, *defaults);
    // Stores a number where the curve text is expected. Loading it has to leave the current
    // control points as they were.
    defaults->setInteger(PressureCurvePresets::kPresetA, 7);
    defaults->setString(PressureCurvePresets::kPresetC, QString());
    const auto before = PressureCurveState::shared().pressureCurveControlPoints();
    page.loadCurvePreset(PressureCurvePresets::kPresetA);
    page.loadCurvePreset(PressureCurvePresets::kPresetC);
    EXPECT_EQ(PressureCurveState::shared().pressureCurveControlPoints(), before);
    page.refreshPresetButtons();
    EXPECT_TRUE(page.isPresetShown(page.btnA())) << "a value of another type still occupies the button";
}

TEST_F(PressureCurveTest, ASecondBrushTakesTheCurveLastEditedForTheFirst)
{
    auto first = ink::BrushBase::penPreset(QStringLiteral("1"));
    {
        INewPenView4Controller page(first, *defaults);
        // Edits the shared curve while the first page exists. The page then goes out of scope, but
        // the control points stay in the singleton.
        PressureCurveState::shared().replaceControlPoint(1, {0.3, 0.7});
    }
    auto second = ink::BrushBase::fountainPenPreset(QStringLiteral("2"));
    // Constructing the page is enough to overwrite the brush's own curve with the shared one, so
    // opening it for a brush is not a read-only act.
    INewPenView4Controller page(second, *defaults);
    EXPECT_EQ(second->splinePoints, pressureCurveSamplesFor({{0, 0}, {0.3, 0.7}, {1, 1}}));
}

}  // namespace
