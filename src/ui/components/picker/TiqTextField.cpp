/*
 * Lets an attached picker decide on focus whether the field may be edited, and marks that picker
 * as kept for as long as the field holds it.
 */
#include "ui/components/picker/TiqTextField.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace components {

TiqTextField::TiqTextField(QWidget *parent) : QLineEdit(parent)
{
}

TiqTextField::~TiqTextField()
{
    releasePicker();
}

void TiqTextField::releasePicker()
{
    if (!m_picker)
        return;
    // Without the kept mark, a picker still on screen can delete itself once finished.
    m_picker->setKeptAfterFinish(false);
    // A picker on screen finishes by itself and then goes; an idle one goes now.
    if (!m_picker->parentWidget())
        delete m_picker;
    m_picker = nullptr;
}

void TiqTextField::setInputViewTiqPicker(TiqPicker *picker)
{
    if (picker == m_picker)
        return;
    releasePicker();
    m_picker = picker;
    if (m_picker)
        m_picker->setKeptAfterFinish(true);
}

void TiqTextField::focusInEvent(QFocusEvent *event)
{
    if (m_picker && !m_picker->textFieldShouldBeginEditing(this)) {
        clearFocus();
        return;
    }
    QLineEdit::focusInEvent(event);
}

void TiqTextField::mousePressEvent(QMouseEvent *event)
{
    // Qt gives click focus before delivering the press, so a refused focus shows up here as no
    // focus.
    if (m_picker && !hasFocus()) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

}  // namespace components
