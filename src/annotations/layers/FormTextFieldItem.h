#pragma once

#include "annotations/layers/FieldEditState.h"
#include "annotations/layers/FormWidgetItem.h"

namespace annotations {

// A text field, or a comb field (one box per character) when `comb` is set. A click starts editing
// unless the field is read-only or selected in the overlay; typing edits the text in place (a password
// field shows bullets, also while typing, and never hands its text to the clipboard). The text is
// reported when editing ends: focus leaves the field, Return in a single-line field, Tab or Shift-Tab
// (which then move to the next or previous field). Escape drops the edit.
class FormTextFieldItem : public FormWidgetItem {
public:
    explicit FormTextFieldItem(bool comb, QGraphicsItem *parent = nullptr);

    bool isComb() const { return m_comb; }
    bool isEditing() const { return m_editing; }
    // What the field shows now: the text being edited or the stored value, masked for passwords.
    QString shownText() const;
    // Ends editing, reporting a changed text.
    void endEditing();

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
    // The field and its line of text: the line sits half the font's descender below the field's centre,
    // so in a field no higher than its font the descenders (and the caret) reach beyond the field. The
    // view reports and repaints all of it, so the text typed is drawn whole.
    QRectF boundingRect() const override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void beginEditing();
    void commit();

    bool m_comb = false;
    bool m_editing = false;
    FieldEditState m_edit;
};

}  // namespace annotations
