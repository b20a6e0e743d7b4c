#include "peninput/PenToolButtons.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

namespace peninput {

PenToolButtons::PenToolButtons(NotePenInput &input, QWidget *parent) : QWidget(parent), m_group(new QButtonGroup(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    const struct {
        NotePenInput::Tool tool;
        const char *title;
        const char *name;
    } tools[] = {{NotePenInput::Tool::Select, "Select", "toolSelect"},
                 {NotePenInput::Tool::Pen, "Pen", "toolPen"},
                 {NotePenInput::Tool::Highlighter, "Highlighter", "toolHighlighter"},
                 {NotePenInput::Tool::Eraser, "Eraser", "toolEraser"},
                 {NotePenInput::Tool::Connector, "Connector", "toolConnector"}};
    for (const auto &tool : tools) {
        auto *button = new QToolButton;
        button->setText(QString::fromLatin1(tool.title));
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        m_group->addButton(button, int(tool.tool));
        layout->addWidget(button);
    }
    m_group->button(int(input.tool()))->setChecked(true);
    // The owner chooses the editor's tool; the button checked follows the pen input's tool.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { emit toolClicked(NotePenInput::Tool(id)); });
    connect(&input, &NotePenInput::toolChanged, this,
            [this](NotePenInput::Tool tool) { m_group->button(int(tool))->setChecked(true); });
}

}  // namespace peninput
