/*
 * Lays out and paints a placeholder over an empty QTextEdit and swaps Qt's caret for a painted one
 * while it shows. The free functions turn typing attributes and a container width into attributes
 * and geometry; the widget feeds them its font, alignment and insets. Changes of font, typing
 * attributes, alignment or colour meet in rebuildPlaceholder(), which goes through
 * setAttributedPlaceholder() and so reaches a subclass's override. Text, placeholder and focus
 * changes end in updateCaretMode(), which decides who draws the caret; paintEvent() and the blink
 * timer follow that decision.
 */
#include "ui/components/textviews/QorPlaceholderTextView.h"

#include "platform/text/TextDocument.h"
#include "ui/components/textviews/TextContainerLayout.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include <cmath>

namespace components {

namespace placeholder_text {

text::TextAttributes placeholderAttributes(const text::TextAttributes &typingAttributes,
                                           const QFont &viewFont, Qt::Alignment alignment,
                                           QTextOption::WrapMode wrapMode, const QColor &color)
{
    text::TextAttributes attributes = typingAttributes;
    if (!attributes.font)
        attributes.font = text::Font::fromQFont(viewFont);
    // The style is filled in as a whole or not at all: a typing style that is present keeps its
    // own alignment and wrapping, even where the view's differ.
    if (!attributes.paragraphStyle) {
        text::ParagraphStyle style;
        style.alignment = text::textAlignment(alignment);
        style.wrapMode = text::wrapMode(wrapMode);
        attributes.paragraphStyle = style;
    }
    // Set without a check, so the colour of typed text does not carry over to the placeholder.
    attributes.foregroundColor = color;
    return attributes;
}

QRectF placeholderUsedRect(const text::AttributedString &placeholder, double containerWidth,
                           double lineFragmentPadding, const QFont &defaultFont)
{
    const textview::TextContainerLayout layout(placeholder, containerWidth, defaultFont, 0,
                                               lineFragmentPadding);
    return layout.usedRect();
}

double placeholderCaretX(const QRectF &usedRect, double lineFragmentPadding, Qt::LayoutDirection direction)
{
    // The used rectangle includes the padding, which is taken off to reach the text's edge: with a
    // rectangle from 0 to 120 and a padding of 5 the caret is at 5, or at 115 in a right-to-left
    // layout.
    return direction == Qt::RightToLeft ? usedRect.right() - lineFragmentPadding
                                        : usedRect.left() + lineFragmentPadding;
}

}  // namespace placeholder_text

QorPlaceholderTextView::QorPlaceholderTextView(QWidget *parent) : QTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    document()->setDocumentMargin(0);
    applyInsets();
    // Read before updateCaretMode() can set the width to 0; this is the value to go back to when
    // Qt draws the caret again.
    m_normalCursorWidth = cursorWidth();
    // The first character typed or the last one deleted changes both what is painted and who draws
    // the caret, so a text change repaints the whole viewport and chooses the caret again.
    connect(this, &QTextEdit::textChanged, this, [this] {
        textview::applyDocumentMargins(*document(), m_insets.documentMargins());
        viewport()->update();
        updateCaretMode();
    });
}

QorPlaceholderTextView::~QorPlaceholderTextView() = default;

std::optional<QString> QorPlaceholderTextView::placeholder() const
{
    if (!m_attributedPlaceholder)
        return std::nullopt;
    return m_attributedPlaceholder->string();
}

void QorPlaceholderTextView::setPlaceholder(const std::optional<QString> &placeholder)
{
    if (!placeholder)
        setAttributedPlaceholder(std::nullopt);
    else
        setAttributedPlaceholder(text::AttributedString(*placeholder, placeholderAttributes()));
}

void QorPlaceholderTextView::setAttributedPlaceholder(
    const std::optional<text::AttributedString> &placeholder)
{
    m_attributedPlaceholder = placeholder;
    if (isTextEmpty())
        viewport()->update();
    // A placeholder that appears, goes away or becomes empty can change who draws the caret
    // although the text stays the same.
    updateCaretMode();
}

void QorPlaceholderTextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    rebuildPlaceholder();
}

text::TextAttributes QorPlaceholderTextView::placeholderAttributes() const
{
    return placeholder_text::placeholderAttributes(m_typingAttributes, font(), m_textAlignment,
                                                   document()->defaultTextOption().wrapMode(),
                                                   m_placeholderColor);
}

QRectF QorPlaceholderTextView::placeholderUsedRect(const text::AttributedString &placeholder) const
{
    return placeholder_text::placeholderUsedRect(placeholder, textContainerWidth(),
                                                 m_insets.lineFragmentPadding, font());
}

bool QorPlaceholderTextView::isTextEmpty() const
{
    return document()->isEmpty();
}

void QorPlaceholderTextView::rebuildPlaceholder()
{
    // Just the characters are kept: attributes given through setAttributedPlaceholder() give way
    // to those of placeholderAttributes(). Without a placeholder nothing happens.
    if (const std::optional<QString> plain = placeholder())
        setAttributedPlaceholder(text::AttributedString(*plain, placeholderAttributes()));
}

void QorPlaceholderTextView::setTextAlignment(Qt::Alignment alignment)
{
    // Stored first, because rebuildPlaceholder() reads it through placeholderAttributes().
    m_textAlignment = alignment;
    textview::applyTextAlignment(document(), alignment);
    rebuildPlaceholder();
}

void QorPlaceholderTextView::setTypingAttributes(const text::TextAttributes &attributes)
{
    m_typingAttributes = attributes;
    QTextCharFormat format;
    if (attributes.font)
        format.setFont(attributes.font->toQFont(), QTextCharFormat::FontPropertiesSpecifiedOnly);
    if (attributes.foregroundColor)
        format.setForeground(*attributes.foregroundColor);
    // Merging leaves alone what the format does not name, so an absent font or colour keeps the
    // one the cursor has now.
    mergeCurrentCharFormat(format);
    rebuildPlaceholder();
}

text::AttributedString QorPlaceholderTextView::attributedText() const
{
    return text::documentText(*document());
}

void QorPlaceholderTextView::setAttributedText(const text::AttributedString &text)
{
    text::setDocumentText(*document(), text, font());
    applyInsets();
    viewport()->update();
}

void QorPlaceholderTextView::setContentInset(const QMarginsF &inset)
{
    m_insets.contentInset = inset;
    applyInsets();
}

void QorPlaceholderTextView::setTextContainerInset(const QMarginsF &inset)
{
    m_insets.textContainerInset = inset;
    applyInsets();
}

void QorPlaceholderTextView::setLineFragmentPadding(double padding)
{
    m_insets.lineFragmentPadding = padding;
    applyInsets();
}

void QorPlaceholderTextView::applyInsets()
{
    textview::applyDocumentMargins(*document(), m_insets.documentMargins());
    viewport()->update();
}

double QorPlaceholderTextView::textContainerWidth() const
{
    // The viewport spans the whole view (no frame, no scroll bars); its own size lags until the view is
    // shown.
    return m_insets.containerWidth(width() - 2 * frameWidth());
}

bool QorPlaceholderTextView::caretFollowsPlaceholder() const
{
    return isTextEmpty() && m_attributedPlaceholder && !m_attributedPlaceholder->isEmpty();
}

QRect QorPlaceholderTextView::caretRect() const
{
    const QRect base = cursorRect();
    if (!caretFollowsPlaceholder())
        return base;
    // Qt gives an empty document's cursor no line to sit on, so the caret takes the first line's place:
    // the top of the text area, one line of the typing font high.
    const QFont typingFont = textview::drawingFont(m_typingAttributes.font, font());
    // The scroll offsets are subtracted here and for x below, so that the result is in viewport
    // coordinates like that of cursorRect().
    const double top = m_insets.documentMargins().top() - verticalScrollBar()->value();
    QRect caret(0, int(std::lround(top)), m_normalCursorWidth,
                int(std::ceil(QFontMetricsF(typingFont).height())));
    const QRectF used = placeholderUsedRect(*m_attributedPlaceholder);
    const double x =
        placeholder_text::placeholderCaretX(used, m_insets.lineFragmentPadding, layoutDirection()) +
        m_insets.containerLeft() - horizontalScrollBar()->value();
    caret.moveLeft(int(std::lround(x)));
    return caret;
}

void QorPlaceholderTextView::updateCaretMode()
{
    const bool custom = caretFollowsPlaceholder();
    // A width of 0 makes Qt's own caret invisible, so it does not show beside the painted one.
    const int width = custom ? 0 : m_normalCursorWidth;
    if (cursorWidth() != width)
        setCursorWidth(width);
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers a whole on-and-off cycle: 1000 ms gives a toggle every 500 ms. With a
    // flash time of 0 or less the timer stays off and the caret is steady.
    if (custom && hasFocus() && flash > 0) {
        if (!m_caretBlink.isActive())
            m_caretBlink.start(flash / 2, this);
    } else {
        m_caretBlink.stop();
    }
    // The caret starts visible after a change, and stays visible while no timer toggles it.
    m_caretBlinkOn = true;
}

void QorPlaceholderTextView::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the placeholder and the caret lie on top of its output.
    QTextEdit::paintEvent(event);
    if (!isTextEmpty() || !m_attributedPlaceholder)
        return;
    QPainter painter(viewport());
    const QRectF area = QRectF(viewport()->rect()).marginsRemoved(placeholderInsets());
    textview::drawAttributedString(painter, *m_attributedPlaceholder, area, font());
    if (caretFollowsPlaceholder() && hasFocus() && m_caretBlinkOn && !isReadOnly())
        painter.fillRect(caretRect(), palette().color(QPalette::Text));
}

void QorPlaceholderTextView::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // The view's font stands in where the typing attributes have none, and it is stored inside the
    // placeholder, so a new font needs a new placeholder.
    if (event->type() == QEvent::FontChange)
        rebuildPlaceholder();
    else if (event->type() == QEvent::LayoutDirectionChange)
        viewport()->update();
}

void QorPlaceholderTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // The placeholder wraps at the view's width, so a resize can move all of its lines.
    viewport()->update();
}

void QorPlaceholderTextView::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    updateCaretMode();
}

void QorPlaceholderTextView::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    updateCaretMode();
}

void QorPlaceholderTextView::timerEvent(QTimerEvent *event)
{
    // QTextEdit runs timers of its own through this handler; without the forwarding they would
    // have no effect.
    if (event->timerId() != m_caretBlink.timerId()) {
        QTextEdit::timerEvent(event);
        return;
    }
    m_caretBlinkOn = !m_caretBlinkOn;
    viewport()->update(caretRect().adjusted(-1, -1, 1, 1));
}

}  // namespace components
