/*
 * Builds a row of checkable buttons from a table and links it both ways: a click is passed on as a
 * signal, and a tool change in the pen input checks the matching button.
 */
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
        DrawingTool tool;
        const char *title;
        const char *name;
    } tools[] = {{DrawingTool::None, "Select", "toolSelect"},
                 {DrawingTool::Pen, "Pen", "toolPen"},
                 {DrawingTool::Highlighter, "Highlighter", "toolHighlighter"},
                 {DrawingTool::Eraser, "Eraser", "toolEraser"},
                 {DrawingTool::Connector, "Connector", "toolConnector"}};
    for (const auto &tool : tools) {
        auto *button = new QToolButton;
        button->setText(QString::fromLatin1(tool.title));
        button->setObjectName(QString::fromLatin1(tool.name));
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
        // The enum value is the button's id, so both connections convert by a cast. A tool the
        // input can report needs a row in the table, as its button is looked up by this id.
        m_group->addButton(button, int(tool.tool));
        layout->addWidget(button);
    }
    // setChecked() does not emit idClicked, so following the input's tool never comes back as a
    // click.
    m_group->button(int(input.tool()))->setChecked(true);
    // The owner chooses the editor's tool; the button checked follows the pen input's tool.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { emit toolClicked(DrawingTool(id)); });
    connect(&input, &NotePenInput::toolChanged, this,
            [this](DrawingTool tool) { m_group->button(int(tool))->setChecked(true); });
}

}  // namespace peninput
