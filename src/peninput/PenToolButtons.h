#pragma once

#include "peninput/NotePenInput.h"

#include <QWidget>

class QButtonGroup;

namespace peninput {

// The note pane's tool buttons: "Select", "Pen", "Highlighter", "Eraser", "Connector", one checked, kept in step with
// the pen input's tool.
class PenToolButtons final : public QWidget {
    Q_OBJECT
public:
    explicit PenToolButtons(NotePenInput &input, QWidget *parent = nullptr);

private:
    QButtonGroup *m_group;
};

}  // namespace peninput
