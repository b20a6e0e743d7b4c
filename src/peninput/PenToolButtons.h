#pragma once

#include "peninput/NotePenInput.h"

#include <QWidget>

class QButtonGroup;

namespace peninput {

// The note pane's tool buttons: "Select", "Pen", "Highlighter", "Eraser", "Connector", one checked, kept in
// step with the pen input's tool. A click only tells toolClicked: the owner chooses the editor's tool (its
// one tool value), which the pen input then follows.
class PenToolButtons final : public QWidget {
    Q_OBJECT
public:
    explicit PenToolButtons(NotePenInput &input, QWidget *parent = nullptr);

signals:
    // "Select" is DrawingTool::None.
    void toolClicked(peninput::DrawingTool tool);

private:
    QButtonGroup *m_group;
};

}  // namespace peninput
