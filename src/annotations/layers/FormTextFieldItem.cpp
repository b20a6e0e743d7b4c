/*
 * Edits a form's text field in place: gaining focus copies the stored value into a FieldEditState,
 * keys and input methods change that copy, and commit offers it to the delegate. The new value
 * reaches m_look once the delegate returns a token, so a refused edit falls back to the old text.
 * Clearing the focus runs focusOutEvent, which commits again, so m_editing has to be false by then
 * for an edit to be stored once, or dropped on Escape. paint and boundingRect work from the same
 * frames and line rectangle and need to change together.
 */
#include "annotations/layers/FormTextFieldItem.h"

#include "annotations/FormFieldPainting.h"
#include "annotations/layers/FormWidgetDelegate.h"
#include "platform/text/PageTextDrawing.h"
#include "platform/text/PageTextLayout.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

namespace annotations {

FormTextFieldItem::FormTextFieldItem(bool comb, QGraphicsItem *parent) : FormWidgetItem(parent), m_comb(comb)
{
    setFlag(ItemIsFocusable);
    setFlag(ItemAcceptsInputMethod);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptedMouseButtons(Qt::LeftButton);
}

QString FormTextFieldItem::shownText() const
{
    return m_look.shownText(m_editing ? m_edit.text() : m_look.value);
}

void FormTextFieldItem::beginEditing()
{
    // The edit works on a copy, so the stored value survives until commit. A comb field is edited
    // as a single line even when the look says multiline.
    m_edit = FieldEditState(m_look.value, m_look.maximumLength, m_look.isMultiline && !m_comb);
    m_editing = true;
    update();
    if (delegate())
        delegate()->textWidgetBeganEditing(this);
}

void FormTextFieldItem::commit()
{
    if (!m_editing)
        return;
    // Cleared before anything else, so that a second commit, such as the one from the focus loss
    // that endEditing causes, returns at once.
    m_editing = false;
    const QString text = m_edit.text();
    update();
    // A value "abcdef" in a field capped at 4 is edited as "abcd", which differs from the stored
    // one; isEdited keeps merely entering and leaving from storing the cut text. Typing a letter
    // and deleting it again leaves equal texts and stores nothing either.
    if (!m_edit.isEdited() || text == m_look.value || !delegate())
        return;
    const auto token =
        delegate()->formTextWidgetDidChange(delegate()->widgetAnnotation(), text, m_look.fontSize);
    if (!token)
        return;
    applyToken(*token);
    m_look.value = text;
}

void FormTextFieldItem::endEditing()
{
    commit();
    if (hasFocus())
        clearFocus();
}

void FormTextFieldItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_look.isReadOnly || (delegate() && delegate()->askFloatingViewDelegate())) {
        event->ignore();
        return;
    }
    // Focus is what starts the edit: setFocus leads to focusInEvent, which calls beginEditing.
    setFocus(Qt::MouseFocusReason);
    event->accept();
}

void FormTextFieldItem::focusInEvent(QFocusEvent *event)
{
    QGraphicsWidget::focusInEvent(event);
    // An edit kept open across a window switch or popup is still running when focus returns;
    // starting anew would lose what was typed.
    if (!m_look.isReadOnly && !m_editing)
        beginEditing();
}

void FormTextFieldItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsWidget::focusOutEvent(event);
    // Switching windows or opening a popup does not end the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    commit();
}

bool FormTextFieldItem::focusNextPrevChild(bool next)
{
    if (!delegate())
        return false;
    // Committed before the focus moves, so this value is stored before the neighbouring field
    // begins its own edit.
    commit();
    if (next)
        delegate()->focusNextTextWidget(this);
    else
        delegate()->focusPreviousTextWidget(this);
    return true;
}

void FormTextFieldItem::keyPressEvent(QKeyEvent *event)
{
    if (!m_editing) {
        QGraphicsWidget::keyPressEvent(event);
        return;
    }
    bool changed = false;
    switch (event->key()) {
    case Qt::Key_Tab:
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    case Qt::Key_Backtab:
        focusNextPrevChild(false);
        return;
    case Qt::Key_Escape:
        // Dropping the flag before clearFocus makes the commit in focusOutEvent do nothing, and
        // shownText goes back to the stored value.
        m_editing = false;
        update();
        clearFocus();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A multiline field takes Return as a line break; single-line and comb fields end the edit
        // with it.
        if (m_look.isMultiline && !m_comb) {
            changed = m_edit.insert(QStringLiteral("\n"));
            break;
        }
        endEditing();
        return;
    case Qt::Key_Backspace:
        changed = m_edit.backspace();
        break;
    case Qt::Key_Delete:
        changed = m_edit.deleteForward();
        break;
    case Qt::Key_Left:
        m_edit.moveLeft();
        break;
    case Qt::Key_Right:
        m_edit.moveRight();
        break;
    case Qt::Key_Home:
        m_edit.moveHome();
        break;
    case Qt::Key_End:
        m_edit.moveEnd();
        break;
    default:
        if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
            // Nothing of a field's text goes to the clipboard from here.
            event->accept();
            return;
        }
        // Keys without printable text, such as most shortcuts, are left to the base class instead
        // of being typed into the field.
        if (event->text().isEmpty() || !event->text().at(0).isPrint()) {
            QGraphicsWidget::keyPressEvent(event);
            return;
        }
        changed = m_edit.insert(event->text());
    }
    Q_UNUSED(changed);
    event->accept();
    // Repaints even when the text stayed the same, because the arrow, Home and End keys move the
    // caret.
    update();
}

void FormTextFieldItem::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_editing && !event->commitString().isEmpty()) {
        // Committed text takes the same path as typed keys, so the length cap and the line break
        // rule apply to it too.
        m_edit.insert(event->commitString());
        update();
    }
    event->accept();
}

QRectF FormTextFieldItem::boundingRect() const
{
    const QRectF R(QPointF(0, 0), size());
    // The other fields draw one line centred on the box, which may be taller than the item, so
    // their bounds have to grow or the overhang would leave traces when repainted.
    if (m_look.isMultiline && !(m_comb && m_look.maximumLength > 0))
        return R;
    const TextFieldFrames frames = textFieldFrames(m_look, R);
    const QRectF &F = frames.box;
    const double t = text::pageFontMetrics(m_look.font).height();
    // The line as drawn, the caret's (centred on the field) and the caption's line beside the field,
    // with a point for antialiased edges.
    const QRectF line = fieldLineRect(m_look, F);
    const QRectF caret(F.left(), F.top() + F.height() / 2 - t / 2, F.width(), t);
    return R.united(QRectF(R.left(), line.top(), R.width(), line.height()))
        .united(QRectF(R.left(), caret.top(), R.width(), caret.height()))
        .adjusted(0, -1, 0, 1);
}

void FormTextFieldItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF R(QPointF(0, 0), size());
    painter->setRenderHint(QPainter::Antialiasing);
    const TextFieldFrames frames = textFieldFrames(m_look, R);
    const QRectF &F = frames.box;
    paintTextFieldCaption(*painter, m_look, frames);
    paintFieldBox(*painter, m_look, F);
    if (m_editing) {
        painter->setPen(QPen(QColor(0, 122, 255), 1.5));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(F.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    const QString shown = shownText();
    paintTextFieldText(*painter, m_look, F, shown);
    if (!m_editing || !hasFocus())
        return;

    const QFontMetricsF metrics = text::pageFontMetrics(m_look.font);
    const double t = metrics.height();
    const int n = m_look.maximumLength;
    const QRectF line = fieldLineRect(m_look, F);
    double caretX = line.left();
    double caretY = F.top() + F.height() / 2 - t / 2;
    if (m_comb && n > 0) {
        const double cell = F.width() / n;
        // The caret stands in the middle of its cell. With 5 cells across a width of 100, cursor 2
        // gives 2 * 20 + 10 = 50 from the left; cursor 5, after the last character, stays in the
        // last cell at 90.
        caretX = F.left() + cell * std::min(m_edit.cursor(), std::max(0, n - 1)) + cell / 2;
    } else if (m_look.isMultiline) {
        const double inset = fieldTextInset(m_look);
        caretY = F.top() + inset;
        caretX =
            F.left() + inset +
            text::pageTextAdvance(m_look.font, shown.left(m_edit.cursor()).section(QLatin1Char('\n'), -1));
    } else {
        // Measured on the shown text, so the caret follows the glyphs as drawn. Alignment then
        // adds the free space: a text 40 wide on a line of 100 moves the caret by 30 when centred
        // and by 60 when right-aligned.
        caretX = line.left() + text::pageTextAdvance(m_look.font, shown.left(m_edit.cursor()));
        if (m_look.alignment & Qt::AlignHCenter)
            caretX += (line.width() - text::pageTextAdvance(m_look.font, shown)) / 2;
        else if (m_look.alignment & Qt::AlignRight)
            caretX += line.width() - text::pageTextAdvance(m_look.font, shown);
    }
    painter->setPen(QPen(m_look.textColor, 1));
    painter->drawLine(QPointF(caretX, caretY), QPointF(caretX, caretY + t));
}

}  // namespace annotations
