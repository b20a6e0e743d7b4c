#pragma once

#include "ui/components/picker/TiqPicker.h"

#include <QLineEdit>
#include <QPointer>

namespace components {

// A text field that opens its picker instead of taking typed text. The owner's Done callback sets the
// field's text.
class TiqTextField : public QLineEdit {
    Q_OBJECT
public:
    explicit TiqTextField(QWidget *parent = nullptr);
    ~TiqTextField() override;

    TiqPicker::DoneHandler doneHandler = [](const TiqPicker::Selection &) {};
    TiqPicker::CancelHandler cancelHandler;
    TiqPicker::SelectionChangedHandler selectionChangedHandler;
    // Called with the picker's current selection just before it opens.
    std::function<void(const TiqPicker::Selection &)> textFieldWillBeginEditingHandler;

    TiqPicker *inputViewTiqPicker() const { return m_picker; }
    // Takes the picker over (null clears it); the picker becomes the field's delegate.
    void setInputViewTiqPicker(TiqPicker *picker);
    TiqPicker *delegate() const { return m_picker; }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void releasePicker();

    QPointer<TiqPicker> m_picker;
};

}  // namespace components
