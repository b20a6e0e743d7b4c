/*
 * Runs the in-place editing of a text box and reports it to the owner through callbacks. A user's
 * change passes first through documentWillReport, which notes whether it calls for saving, and
 * then through documentChanged, which calls the owner and renews the line count. Both handlers
 * stay silent while m_settingText is set or the box is not editing. Editing ends through
 * endEditing, which saves pending changes before it tells the owner. The host item fills the
 * background and passes its width on to the text.
 */
#include "annotations/layers/FreeTextBoxItem.h"

#include "platform/text/PageTextLayout.h"
#include "platform/text/TextDocument.h"
#include "textboxes/TextBoxMetrics.h"

#include <QAbstractTextDocumentLayout>

#include <algorithm>
#include <QFocusEvent>
#include <QGraphicsScene>
#include <QGraphicsSceneResizeEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>

namespace annotations {

FreeTextBoxItem::FreeTextBoxItem(QGraphicsItem *parent) : QGraphicsTextItem(parent)
{
    text::layOutInPageUnits(*document(), textboxes::freeTextBoxPadding);
    setTextInteractionFlags(Qt::NoTextInteraction);
    // Qt emits contentsChange before contentsChanged, so the flags set by the first handler are
    // ready when the second one reads them.
    QObject::connect(
        document(), &QTextDocument::contentsChange, this,
        [this](int position, int removed, int added) { documentWillReport(position, removed, added); });
    QObject::connect(document(), &QTextDocument::contentsChanged, this, [this] { documentChanged(); });
    m_lastLineCount = laidOutLineCount();
}

text::AttributedString FreeTextBoxItem::attributedText() const
{
    return text::documentText(*document());
}

void FreeTextBoxItem::setAttributedText(const text::AttributedString &string)
{
    m_settingText = true;
    text::setDocumentText(*document(), string, document()->defaultFont());
    text::layOutInPageUnits(*document(), textboxes::freeTextBoxPadding);
    m_settingText = false;
    // documentChanged was muted, so the line count that the next change is compared with has to be
    // renewed here.
    m_lastLineCount = laidOutLineCount();
}

void FreeTextBoxItem::replaceTextAsChange(const text::AttributedString &string, bool saveNow)
{
    if (!isEditing()) {
        setAttributedText(string);
        return;
    }
    const QTextCursor before = textCursor();
    const int anchor = before.anchor();
    const int position = before.position();
    m_lineCount = m_lastLineCount;
    // Muted during the swap, so that the owner hears of it once, through the direct call at the
    // end, when the selection is already back in place.
    m_settingText = true;
    // One step of the document's own undo, so that Undo while typing takes the whole restyle back.
    QTextCursor all(document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    QTextDocument styled;
    text::setDocumentText(styled, string, document()->defaultFont());
    all.insertFragment(QTextDocumentFragment(&styled));
    all.endEditBlock();
    m_settingText = false;
    QTextCursor restored(document());
    const int last = textLength();
    // The anchor goes first and the position follows with KeepAnchor, which preserves the
    // direction of the selection. Both are clamped to the new text: a selection from 3 to 10 in a
    // text now 6 characters long becomes 3 to 6.
    restored.setPosition(std::clamp(anchor, 0, last));
    restored.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    // Sends documentChanged down its saving branch, as a typed blank would.
    if (saveNow)
        m_temp = true;
    documentChanged();
}

int FreeTextBoxItem::textLength() const
{
    // The count includes the closing paragraph separator that even an empty document has, so an
    // empty box gives 1 - 1 = 0.
    return document()->characterCount() - 1;
}

void FreeTextBoxItem::setTypingAttributes(const std::optional<QFont> &font, const QColor &color)
{
    // A new default font lays the document out again, which must not be taken for typing.
    m_settingText = true;
    if (font)
        document()->setDefaultFont(text::pageFont(*font));
    setDefaultTextColor(color);
    m_settingText = false;
}

QFont FreeTextBoxItem::typingFont() const
{
    return document()->defaultFont();
}

QColor FreeTextBoxItem::typingColor() const
{
    return defaultTextColor();
}

int FreeTextBoxItem::laidOutLineCount() const
{
    // Called for its effect: asking for the size makes Qt finish the layout, without which the
    // blocks could still hold too few lines.
    document()->documentLayout()->documentSize();
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Wrapped lines count singly: a paragraph wrapped onto three lines adds 3.
        if (const QTextLayout *layout = block.layout())
            lines += layout->lineCount();
    }
    return lines;
}

std::unique_ptr<QTextDocument> FreeTextBoxItem::pageUnitCopy() const
{
    // Measuring sets another text width, which would rewrap the visible text if it were done on
    // the live document.
    std::unique_ptr<QTextDocument> copy(document()->clone());
    text::layOutInPageUnits(*copy, textboxes::freeTextBoxPadding);
    return copy;
}

QSizeF FreeTextBoxItem::naturalSize() const
{
    std::unique_ptr<QTextDocument> copy = pageUnitCopy();
    // A width of -1 turns wrapping off, so the longest paragraph decides the width.
    copy->setTextWidth(-1);
    return copy->size();
}

QSizeF FreeTextBoxItem::fittingSize(double width) const
{
    std::unique_ptr<QTextDocument> copy = pageUnitCopy();
    copy->setTextWidth(width);
    return copy->size();
}

void FreeTextBoxItem::beginEditing()
{
    m_editing = true;
    // Must come before setFocus, because a text item without interaction cannot take the focus.
    setTextInteractionFlags(Qt::TextEditorInteraction);
    setFocus(Qt::OtherFocusReason);
}

void FreeTextBoxItem::endEditing()
{
    // Switching interaction off takes the focus away, which ends editing again: once is enough.
    if (!m_editing)
        return;
    m_editing = false;
    // Either flag means there is text not yet stored. Both are cleared before the callback, so the
    // same change is not saved twice.
    if (m_temp1 || m_temp) {
        m_temp = m_temp1 = false;
        if (needSaveCallback)
            needSaveCallback();
    }
    // A selection would stay marked on the box that no longer takes typing: the caret keeps its place.
    QTextCursor caret = textCursor();
    if (caret.hasSelection()) {
        caret.clearSelection();
        setTextCursor(caret);
    }
    setTextInteractionFlags(Qt::NoTextInteraction);
    if (hasFocus())
        clearFocus();
    // Last: the owner may drop the box here.
    if (endEditingCallback)
        endEditingCallback();
}

void FreeTextBoxItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsTextItem::focusOutEvent(event);
    // Another window or a popup taking the keyboard does not end the edit.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (m_editing && !resignHold.canResign()) {
        // The focus is still moving: it is taken back once the move is over.
        QTimer::singleShot(0, this, [this] { takeFocusBack(); });
        return;
    }
    endEditing();
}

void FreeTextBoxItem::takeFocusBack()
{
    // By the time the timer fires, editing may have ended or the focus may have returned.
    if (!m_editing || hasFocus())
        return;
    if (QGraphicsScene *owner = scene()) {
        for (QGraphicsView *view : owner->views()) {
            // Only a view in the active window gets the keyboard, so another window keeps its own.
            if (view->isActiveWindow() && !view->hasFocus())
                view->setFocus(Qt::OtherFocusReason);
        }
    }
    setFocus(Qt::OtherFocusReason);
}

void FreeTextBoxItem::documentWillReport(int position, int, int added)
{
    // Only the user changes the text, and only while editing; relayouts and text set by the owner
    // are not reported.
    if (m_settingText || !isEditing())
        return;
    const QString all = document()->toPlainText();
    // The text just inserted, which can be longer than one key press: pasting "two words" contains
    // a blank and asks for a save, while typing "a" does not. A deletion adds nothing and leaves
    // m_temp as it was.
    const QString typed = all.mid(position, added);
    if (typed.contains(QLatin1Char(' ')) || typed.contains(QLatin1Char('\n')))
        m_temp = true;
    if (!m_lineCount)
        m_lineCount = m_lastLineCount;
}

void FreeTextBoxItem::documentChanged()
{
    if (m_settingText || !isEditing())
        return;
    if (!m_lineCount)
        m_lineCount = m_lastLineCount;
    // The owner must be called before the reset below, while lineCount() still holds the old
    // number. The new count is taken after the call, since the owner may resize the box there and
    // so rewrap the text.
    if (changedCallback)
        changedCallback();
    m_lineCount.reset();
    m_lastLineCount = laidOutLineCount();
    if (m_temp) {
        m_temp = m_temp1 = false;
        if (needSaveCallback)
            needSaveCallback();
    } else {
        // Remembered until a later change saves or endEditing does.
        m_temp1 = true;
    }
}

FreeTextHostItem::FreeTextHostItem(QGraphicsItem *parent)
    : QGraphicsWidget(parent), m_box(new FreeTextBoxItem(this))
{
    m_box->setPos(0, 0);
}

void FreeTextHostItem::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

void FreeTextHostItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_background.alpha() > 0)
        painter->fillRect(QRectF(QPointF(0, 0), size()), m_background);
}

void FreeTextHostItem::resizeEvent(QGraphicsSceneResizeEvent *event)
{
    QGraphicsWidget::resizeEvent(event);
    // Only the width is passed on; the text wraps to it and its height follows from the content.
    m_box->setTextWidth(event->newSize().width());
}

}  // namespace annotations
