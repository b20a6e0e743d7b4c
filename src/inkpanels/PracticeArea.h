#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace ink {
class BrushBase;
}

namespace inkpanels {

// The practice area of the draw tool panel, where the user tries the brush under edit. The ink canvas
// plugs in through a factory; until one is given the panel shows PracticePlaceholder.
class PracticeArea {
public:
    virtual ~PracticeArea() = default;
    virtual QWidget *widget() = 0;
    // The brush under edit; replaced when a preset is chosen.
    virtual void setSelectedBrush(std::shared_ptr<ink::BrushBase> brush) = 0;
    virtual void clearCanvas() = 0;
};

// Makes the practice area for a panel (the widget is given `parent`).
using PracticeAreaFactory = std::function<std::unique_ptr<PracticeArea>(QWidget *parent)>;

// A plain area that says where the practice canvas goes; it shows the brush's preview icon.
class PracticePlaceholder final : public QWidget, public PracticeArea {
public:
    explicit PracticePlaceholder(QWidget *parent = nullptr);
    QWidget *widget() override { return this; }
    void setSelectedBrush(std::shared_ptr<ink::BrushBase> brush) override;
    void clearCanvas() override { update(); }
    const std::shared_ptr<ink::BrushBase> &selectedBrush() const { return m_brush; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<ink::BrushBase> m_brush;
};

}  // namespace inkpanels
