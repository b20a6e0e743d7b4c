/*
 * Draws the process-wide pressure curve, lets its control points be dragged, and keeps a brush's
 * splinePoints in step with it. The curve lives in PressureCurveState::shared(); the view holds
 * only a path in widget coordinates and the page a copy of the samples in the brush. A drag runs
 * from press to move, replaces the point in the shared state, rebuilds the path and then reports
 * through the delegate, which refreshes the brush. A preset button saves the current control
 * points or loads stored ones, and loading refreshes path and brush itself because it does not
 * pass through the delegate.
 */
#include "inkpanels/PressureCurvePage.h"

#include "ink/BrushBase.h"
#include "inkpanels/PressureCurve.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ColorAssets.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace inkpanels {

IApplePencilCurveView::IApplePencilCurveView(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(160, 160);
}

// Painting and pressing both call this first, so whichever happens earlier sets up the geometry.
// An engaged optional marks the work as done, even when the path in it is empty, and later calls
// return at once.
void IApplePencilCurveView::ensureSplinePath()
{
    if (splinePath)
        return;
    rt = PressureCurveGeometry::plottingRect(size());
    // Must precede the rebuild, which only reads the samples and never computes them.
    PressureCurveState::shared().computePressureCurveSamples();
    rebuildSplinePath();
}

void IApplePencilCurveView::resizeEvent(QResizeEvent *event)
{
    // The plotting area follows the view, so a page laid out again never draws a stale rectangle.
    if (splinePath) {
        // Before the first build there is nothing to adjust: ensureSplinePath() will take whatever
        // size the view has by then.
        rt = PressureCurveGeometry::plottingRect(size());
        rebuildSplinePath();
    }
    QWidget::resizeEvent(event);
}

void IApplePencilCurveView::rebuildSplinePath()
{
    // Loading a preset can reach this before the view was ever painted or pressed, with the
    // rectangle still empty.
    if (rt.isEmpty())
        rt = PressureCurveGeometry::plottingRect(size());
    const auto &samples = PressureCurveState::shared().pressureCurveSamples();
    QPainterPath path;
    for (int i = 0; i < samples.size(); ++i) {
        const QPointF point = PressureCurveGeometry::toView(rt, samples[i]);
        // The first sample only places the pen; without samples the path stays empty but still
        // counts as built.
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    splinePath = path;
    update();
}

void IApplePencilCurveView::paintEvent(QPaintEvent *)
{
    ensureSplinePath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = ui::namedColor(QStringLiteral("mydarkgray"));
    painter.setPen(QPen(ink, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rt);
    painter.setPen(QPen(ink, 2));
    painter.drawPath(*splinePath);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    const double radius = PressureCurveGeometry::kHandleDiameter / 2;
    for (const QPointF &point : PressureCurveState::shared().pressureCurveControlPoints())
        painter.drawEllipse(PressureCurveGeometry::toView(rt, point), radius, radius);
}

void IApplePencilCurveView::mousePressEvent(QMouseEvent *event)
{
    ensureSplinePath();
    // A negative index means no point is held, and mouseMoveEvent() then ignores the movement. The
    // rectangle has to be set up before, since the hit test works in view coordinates.
    movingidx = PressureCurveGeometry::grabbedIndex(rt, PressureCurveState::shared().pressureCurveControlPoints(),
                                                    event->position());
}

void IApplePencilCurveView::mouseMoveEvent(QMouseEvent *event)
{
    if (movingidx < 0)
        return;
    auto &state = PressureCurveState::shared();
    const int count = static_cast<int>(state.pressureCurveControlPoints().size());
    // The path and then the delegate read the samples right after this, with no recomputation
    // here, so both rely on replaceControlPoint() leaving them current.
    state.replaceControlPoint(movingidx, PressureCurveGeometry::draggedPoint(rt, movingidx, count, event->position()));
    rebuildSplinePath();
    if (delegate)
        delegate->curveChanged();
}

void IApplePencilCurveView::mouseReleaseEvent(QMouseEvent *)
{
    movingidx = -1;
}

// A null brush is replaced by a default one, so the other methods use m_selectedBrush without
// checking it. The defaults are held by reference and must outlive the page.
INewPenView4Controller::INewPenView4Controller(std::shared_ptr<ink::BrushBase> brush,
                                               foundation::UserDefaults &defaults, QWidget *parent)
    : QWidget(parent), m_selectedBrush(brush ? std::move(brush) : std::make_shared<ink::BrushBase>()),
      m_defaults(defaults)
{
    setObjectName(QStringLiteral("newpenview4controller"));
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto *back = new QPushButton(QStringLiteral("Back"));
    back->setObjectName(QStringLiteral("pressureCurveBack"));
    connect(back, &QPushButton::clicked, this, [this] {
        if (closePage)
            closePage();
    });
    auto *title = new QLabel(QStringLiteral("Pressure Curve"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    bar->addWidget(back);
    bar->addWidget(title, 1, Qt::AlignCenter);
    layout->addLayout(bar);
    m_curveView = new IApplePencilCurveView;
    layout->addWidget(m_curveView, 1);
    auto *presets = new QHBoxLayout;
    // Pointers to the members let one loop both create the buttons and fill m_btnA, m_btnB and
    // m_btnC.
    const std::pair<QPushButton **, const char *> buttons[] = {{&m_btnA, "A"}, {&m_btnB, "B"}, {&m_btnC, "C"}};
    for (const auto &[button, label] : buttons) {
        *button = new QPushButton(QString::fromLatin1(label));
        (*button)->setObjectName(QStringLiteral("curvePreset") + QString::fromLatin1(label));
        (*button)->setToolTip(QStringLiteral("Save or load curve preset %1").arg(QString::fromLatin1(label)));
        // The click handler outlives the loop, so it captures the widget pointer by value rather
        // than the address of the member.
        QPushButton *self = *button;
        connect(self, &QPushButton::clicked, this, [this, self] { presetButtonTapped(self); });
        presets->addWidget(self);
    }
    layout->addLayout(presets);

    // The brush takes the curve currently held process-wide.
    auto &state = PressureCurveState::shared();
    state.computePressureCurveSamples();
    m_selectedBrush->splinePoints = state.pressureCurveSamples();
    m_curveView->delegate = this;
    // Needs all three buttons to exist, as it sets properties on each of them.
    refreshPresetButtons();
}

void INewPenView4Controller::curveChanged()
{
    m_selectedBrush->splinePoints = PressureCurveState::shared().pressureCurveSamples();
}

// Any button that is neither b nor c, a null one included, maps to preset A.
static QString presetKeyFor(const QPushButton *button, const QPushButton *b, const QPushButton *c)
{
    if (button == b)
        return PressureCurvePresets::kPresetB;
    if (button == c)
        return PressureCurvePresets::kPresetC;
    return PressureCurvePresets::kPresetA;
}

void INewPenView4Controller::refreshPresetButtons()
{
    const PressureCurvePresets presets(m_defaults);
    for (QPushButton *button : {m_btnA, m_btnB, m_btnC}) {
        const bool stored = presets.hasPreset(presetKeyFor(button, m_btnB, m_btnC));
        // isPresetShown() reads this property back, so the shown state does not have to be derived
        // from the style sheet.
        button->setProperty("presetStored", stored);
        if (stored) {
            const QColor tint = ui::namedColor(QStringLiteral("HighlighterText_Fifth"));
            button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: black; }").arg(tint.name()));
        }
    }
}

bool INewPenView4Controller::isPresetShown(const QPushButton *button) const
{
    return button && button->property("presetStored").toBool();
}

// Returns true for saving and false for loading. An installed askSaveOrLoad answers in place of
// the message box.
bool INewPenView4Controller::askWithAlert()
{
    if (askSaveOrLoad)
        return askSaveOrLoad();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Question"),
                    QStringLiteral("Are you going to save preset or load preset?"), QMessageBox::NoButton, this);
    auto *save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    // As the only button with the reject role, this becomes the box's escape button: dismissing
    // the box counts as Load.
    box.addButton(QStringLiteral("Load"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    return box.clickedButton() == save;
}

void INewPenView4Controller::presetButtonTapped(QPushButton *button)
{
    const QString key = presetKeyFor(button, m_btnB, m_btnC);
    PressureCurvePresets presets(m_defaults);
    const auto &points = PressureCurveState::shared().pressureCurveControlPoints();
    // An empty slot is saved to without a question. A filled one asks first, and only the answer
    // "Load" leaves the stored preset untouched.
    if (presets.hasPreset(key) && !askWithAlert()) {
        loadCurvePreset(key);
        return;
    }
    presets.save(key, points);
    refreshPresetButtons();
}

void INewPenView4Controller::loadCurvePreset(const QString &key)
{
    const auto points = PressureCurvePresets(m_defaults).load(key);
    // Returning before the shared state is touched keeps the current curve when the preset cannot
    // be read.
    if (!points) {
        qWarning().noquote() << QStringLiteral("Pressure curve preset %1 holds no curve; nothing loaded").arg(key);
        return;
    }
    auto &state = PressureCurveState::shared();
    state.setControlPoints(*points);
    m_curveView->rebuildSplinePath();
    // setControlPoints() does not lead to curveChanged() here, so the brush gets the new samples
    // directly; with the delegate cleared, it keeps its old ones.
    if (m_curveView->delegate)
        m_selectedBrush->splinePoints = state.pressureCurveSamples();
}

}  // namespace inkpanels
