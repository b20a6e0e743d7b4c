#pragma once

#include <QWidget>

namespace toolbars {

// One button of the compact toolbar's carousel: a rounded tile with a soft shadow, the tool's icon and
// its caption under it, filled blue when selected. The watermark button also shows a centre label.
// Painted; the carousel's taps go to the carousel, not to this view.
class RoundedButtonView final : public QWidget {
    Q_OBJECT
public:
    explicit RoundedButtonView(QWidget *parent = nullptr);

    // Shows entry `index` of the carousel's tools.
    void setTool(int index);
    int toolIndex() const { return m_index; }
    void setSelectedState(bool selected);
    bool isSelectedState() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index = 0;
    bool m_selected = false;
};

}  // namespace toolbars
