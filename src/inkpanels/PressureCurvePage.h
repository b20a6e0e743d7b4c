#pragma once

#include <QPainterPath>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QPushButton;

namespace foundation {
class UserDefaults;
}
namespace ink {
class BrushBase;
}

namespace inkpanels {

class IApplePencilCurveViewDelegate {
public:
    virtual ~IApplePencilCurveViewDelegate() = default;
    // After every change the user makes by dragging.
    virtual void curveChanged() = 0;
};

// Draws the process-wide pressure curve (PressureCurveState) and lets the user drag its control points.
class IApplePencilCurveView : public QWidget {
    Q_OBJECT
public:
    explicit IApplePencilCurveView(QWidget *parent = nullptr);

    IApplePencilCurveViewDelegate *delegate = nullptr;
    // The plotting area, fixed at the first drawing; empty until then.
    const QRectF &plottingRect() const { return rt; }
    int movingIndex() const { return movingidx; }
    bool hasSplinePath() const { return splinePath.has_value(); }

    // Rebuilds the drawn curve from the current samples (after a preset was loaded) and redraws.
    void rebuildSplinePath();

    QSize sizeHint() const override { return {300, 300}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ensureSplinePath();

    std::optional<QPainterPath> splinePath;
    QRectF rt;
    int movingidx = -1;
};

// The pressure curve page of the draw tool panel: the curve view, three preset buttons A, B and C kept
// in the user defaults, and a way back to the panel.
class INewPenView4Controller : public QWidget, private IApplePencilCurveViewDelegate {
    Q_OBJECT
public:
    // `defaults` holds the presets (the standard suite in the application).
    INewPenView4Controller(std::shared_ptr<ink::BrushBase> brush, foundation::UserDefaults &defaults,
                           QWidget *parent = nullptr);

    // Asked when the user leaves the page (the panel slides it out).
    std::function<void()> closePage;
    // Asks "Save" (true) or "Load" (false) for a preset already stored; the alert in the application.
    std::function<bool()> askSaveOrLoad;

    IApplePencilCurveView *curveView() const { return m_curveView; }
    QPushButton *btnA() const { return m_btnA; }
    QPushButton *btnB() const { return m_btnB; }
    QPushButton *btnC() const { return m_btnC; }
    const std::shared_ptr<ink::BrushBase> &selectedBrush() const { return m_selectedBrush; }

    void presetButtonTapped(QPushButton *button);
    void refreshPresetButtons();
    void loadCurvePreset(const QString &key);
    // Whether a button shows a stored preset (tinted).
    bool isPresetShown(const QPushButton *button) const;

private:
    void curveChanged() override;
    bool askWithAlert();

    std::shared_ptr<ink::BrushBase> m_selectedBrush;
    foundation::UserDefaults &m_defaults;
    IApplePencilCurveView *m_curveView = nullptr;
    QPushButton *m_btnA = nullptr;
    QPushButton *m_btnB = nullptr;
    QPushButton *m_btnC = nullptr;
};

}  // namespace inkpanels
