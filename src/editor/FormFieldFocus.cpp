/*
 * Settles whether a press on the canvas goes to a form field, ends the typing in one, or stays
 * with the editor. pressAt gathers the facts from the scene, formFieldPress decides from those
 * facts alone, and the answer is kept for lastPress. Separately, the scene's focus changes are
 * watched to report where a newly focused text field lies.
 */
#include "editor/FormFieldFocus.h"

#include "annotations/layers/FormTextFieldItem.h"
#include "annotations/layers/FormWidgetItem.h"

#include <QGraphicsScene>
#include <QGraphicsView>

namespace editor {

FormFieldPress formFieldPress(const FormFieldPressQuery &query)
{
    // This test comes first so that a press on the typed field stays with it even in a mode where
    // fields take no clicks. A press on another field while typing gives ToField if
    // fieldsTakeClicks is set, else EndTyping.
    if (query.typing && query.onTypedField)
        return FormFieldPress::ToField;
    if (query.fieldsTakeClicks && query.onField)
        return FormFieldPress::ToField;
    return query.typing ? FormFieldPress::EndTyping : FormFieldPress::NotMine;
}

FormFieldFocus::FormFieldFocus(QGraphicsView &view, std::function<void(const QRectF &viewRect)> focused)
    : m_view(view)
{
    if (!view.scene())
        return;
    // This class is no QObject, so Qt cannot cut the connection when it goes. The lambda uses
    // `this`, so the destructor has to disconnect through the stored handle.
    m_focusChanges = QObject::connect(
        view.scene(), &QGraphicsScene::focusItemChanged,
        [this, focused = std::move(focused)](QGraphicsItem *now, QGraphicsItem *, Qt::FocusReason) {
            if (dynamic_cast<annotations::FormTextFieldItem *>(now) && focused)
                focused(m_view.mapFromScene(now->sceneBoundingRect()).boundingRect());
        });
}

FormFieldFocus::~FormFieldFocus()
{
    QObject::disconnect(m_focusChanges);
}

annotations::FormWidgetItem *FormFieldFocus::fieldAt(const QPointF &viewPoint) const
{
    // The view lists its items topmost first, so the first match is the one on top. Read-only,
    // hidden and disabled fields are passed over, and a usable field beneath them can still be
    // found.
    for (QGraphicsItem *item : m_view.items(viewPoint.toPoint())) {
        auto *field = dynamic_cast<annotations::FormWidgetItem *>(item);
        if (field && field->isVisible() && field->isEnabled() && !field->look().isReadOnly)
            return field;
    }
    return nullptr;
}

annotations::FormTextFieldItem *FormFieldFocus::typedField() const
{
    QGraphicsScene *scene = m_view.scene();
    auto *field = scene ? dynamic_cast<annotations::FormTextFieldItem *>(scene->focusItem()) : nullptr;
    // Keyboard focus alone is not typing: the field must be in its editing state too.
    return field && field->isEditing() ? field : nullptr;
}

void FormFieldFocus::endTyping()
{
    if (annotations::FormTextFieldItem *field = typedField())
        field->endEditing();
}

FormFieldPress FormFieldFocus::pressAt(const QPointF &viewPoint, bool fieldsTakeClicks)
{
    annotations::FormTextFieldItem *typed = typedField();
    annotations::FormWidgetItem *under = fieldAt(viewPoint);
    FormFieldPressQuery query;
    query.fieldsTakeClicks = fieldsTakeClicks;
    query.onField = under != nullptr;
    query.typing = typed != nullptr;
    // Without the test of `typed`, a press on empty canvas with no typing would compare two null
    // pointers and count as a hit.
    query.onTypedField = typed && under == typed;
    m_lastPress = formFieldPress(query);
    return m_lastPress;
}

}  // namespace editor
