#pragma once

#include <QMetaObject>
#include <QPointF>
#include <QRectF>

#include <functional>

class QGraphicsView;

namespace annotations {
class FormTextFieldItem;
class FormWidgetItem;
}  // namespace annotations

namespace editor {

// What a left press (or a finger's tap) on the canvas does about the note's form fields.
enum class FormFieldPress {
    NotMine,    // the editor's own handling of the press
    ToField,    // the field under it has the press (a button toggles, a text field takes typing)
    EndTyping,  // the field being typed in stores its text; the press does nothing else
};

struct FormFieldPressQuery {
    bool fieldsTakeClicks = false;  // the mode lets form fields take presses (waiting)
    bool onField = false;           // a field that takes presses lies under the press
    bool typing = false;            // a text field is being typed in
    bool onTypedField = false;      // the press lies on that text field
};

// Fields take presses only where the mode lets them. While a text field is typed in, a press on it stays
// with it and a press on another field moves there (storing the typed text); any other press only ends
// the typing: it neither selects, nor opens a menu, nor selects page text.
FormFieldPress formFieldPress(const FormFieldPressQuery &query);

// The note's form fields on the canvas's scene as the editor's presses and keys meet them. Main thread;
// the view outlives it.
class FormFieldFocus {
public:
    // `focused` is told the view rectangle of a text field that has just taken the keyboard (a click, a
    // finger's tap, Tab), for the editor to scroll into view.
    FormFieldFocus(QGraphicsView &view, std::function<void(const QRectF &viewRect)> focused);
    ~FormFieldFocus();
    FormFieldFocus(const FormFieldFocus &) = delete;
    FormFieldFocus &operator=(const FormFieldFocus &) = delete;

    // The topmost field under a view point that takes presses (not read-only), if any.
    annotations::FormWidgetItem *fieldAt(const QPointF &viewPoint) const;
    // The text field being typed in, if any.
    annotations::FormTextFieldItem *typedField() const;
    bool isTyping() const { return typedField() != nullptr; }
    // Stores the typed field's text and takes the keyboard from it.
    void endTyping();
    // What a press at a view point does about the fields; kept as the last press's answer.
    FormFieldPress pressAt(const QPointF &viewPoint, bool fieldsTakeClicks);
    // The answer for the last press (a finger's tap asks after its click was handled).
    FormFieldPress lastPress() const { return m_lastPress; }

private:
    QGraphicsView &m_view;
    QMetaObject::Connection m_focusChanges;
    FormFieldPress m_lastPress = FormFieldPress::NotMine;
};

}  // namespace editor
