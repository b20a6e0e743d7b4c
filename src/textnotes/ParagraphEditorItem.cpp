/*
 * Edits one paragraph in place on the canvas and keeps the text list informed. bind loads the
 * paragraph; after that contentsChanged passes on text edits and sceneEvent leads to selection
 * reports. Return, Tab, Backspace at the start and pastes with line breaks or tabs are offered to
 * the list before the base class handles them. m_binding silences text reports while this class
 * rewrites the document itself, m_reported keeps the same caret from being reported twice, and
 * m_typing holds chosen attributes until the next selection report. With no paragraph bound,
 * neither text nor selection is reported.
 */
#include "textnotes/ParagraphEditorItem.h"

#include "platform/text/TextDocument.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ParagraphCellItem.h"
#include "textnotes/ParagraphMenu.h"
#include "textnotes/TextMeasurer.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGraphicsSceneMouseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QStyleOptionGraphicsItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace textnotes {

namespace {

// The fragment of the block that holds the character at `position` (an invalid one past its text).
QTextFragment fragmentAt(const QTextBlock &block, int position)
{
    // Positions count through the whole document, and a fragment's end is exclusive: one at 10
    // with length 5 holds 14 but not 15.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() <= position && position < fragment.position() + fragment.length())
            return fragment;
    }
    return {};
}

}  // namespace

ParagraphEditorItem::ParagraphEditorItem(ITextListViewController &list, QGraphicsItem *parent)
    : QGraphicsTextItem(parent), m_list(list)
{
    setTextInteractionFlags(Qt::TextEditorInteraction);
    // The same device the cells measure their lines on, so that the layout does not depend on the
    // screen's resolution.
    document()->documentLayout()->setPaintDevice(&pointPaintDevice());
    // Qt's default margin would push the text away from the place setFrame gives it.
    document()->setDocumentMargin(0);
    setDefaultTextColor(Qt::black);
    connect(document(), &QTextDocument::contentsChanged, this, &ParagraphEditorItem::contentsChanged);
    // The placeholder comes and goes with the first character.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { update(); });
    hide();
}

void ParagraphEditorItem::bind(const std::shared_ptr<persistence::TParagraph> &paragraph, const QRectF &cellFrame,
                               double toggleRoom, int caret)
{
    // Loading the text makes the document signal a change, which must not reach the list as an
    // edit by the user.
    m_binding = true;
    m_paragraph = paragraph;
    text::setDocumentText(*document(), paragraph->attributedText(), m_list.param().mainFont);
    // Undo must not lead back to the text of the paragraph that was edited before.
    document()->clearUndoRedoStacks();
    setFrame(cellFrame, toggleRoom);
    QTextCursor cursor(document());
    // characterCount includes the closing paragraph separator: "abc" counts 4, so the last caret
    // position is 3, and an empty text allows only 0.
    cursor.setPosition(std::clamp(caret, 0, document()->characterCount() - 1));
    setTextCursor(cursor);
    show();
    m_binding = false;
    // The stamp left from the previous paragraph could equal the new one and suppress the report.
    // The report also needs the item to be visible, so it comes after show().
    m_reported = {};
    reportSelection();
}

void ParagraphEditorItem::unbind()
{
    // Cleared before hiding, because hiding a focused item takes its focus away: editingEnded then
    // goes out with no paragraph bound.
    m_paragraph.reset();
    hide();
}

void ParagraphEditorItem::setFrame(const QRectF &cellFrame, double toggleRoom)
{
    // The same shift the cell uses when it draws the text, and the same minimum width below, so
    // the text keeps its place when editing starts.
    setPos(cellFrame.topLeft() + QPointF(toggleRoom, 0));
    const double width = std::max(10.0, cellFrame.width() - toggleRoom);
    // Setting a width lays the document out again, so an unchanged one is skipped.
    if (textWidth() != width)
        setTextWidth(width);
}

std::optional<int> ParagraphEditorItem::item() const
{
    // Looked up afresh at each call, since the paragraph's index changes with the snapshot. There
    // is none when nothing is bound or the snapshot does not hold the paragraph.
    return m_paragraph ? m_list.snapshot().indexOf(m_paragraph.get()) : std::nullopt;
}

bool ParagraphEditorItem::replaceSelection(const QString &replacement)
{
    const std::optional<int> at = item();
    if (!at)
        return false;
    const QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int length = cursor.selectionEnd() - start;
    text::TextAttributes typing;
    const text::AttributedString current = text::documentText(*document());
    // The new text takes the attributes of the character before the selection: a start of 5 reads
    // character 4, and a start of 0 reads character 0. An empty document leaves them unset.
    if (current.length() > 0)
        typing = current.attributesAt(std::clamp(start - 1, 0, current.length() - 1));
    // True from the list means that the editor should make the change itself, so the result is
    // turned round: true here means the key or paste is already dealt with.
    return !m_list.shouldChangeText(*at, current, start, length, text::AttributedString(replacement, typing));
}

void ParagraphEditorItem::keyPressEvent(QKeyEvent *event)
{
    // Qt flags keys of the number pad with a modifier of their own, which would spoil the
    // comparison with NoModifier.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const std::optional<int> at = item();
    if (at) {
        // Shift+Return goes on to the base class, which puts a line break inside the paragraph. So
        // does a plain Return that the list leaves to the editor.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !(mods & Qt::ShiftModifier)) {
            if (replaceSelection(QStringLiteral("\n")))
                return event->accept();
        } else if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
            m_list.indentParagraph(1, *at);
            return event->accept();
        } else if (event->key() == Qt::Key_Backtab) {
            // Qt delivers Shift+Tab as Backtab, so no modifier is checked.
            m_list.indentParagraph(-1, *at);
            return event->accept();
        } else if (event->key() == Qt::Key_Backspace && textCursor().selectionStart() == 0) {
            // A selection that starts at 0 comes here as well, with its length; a bare caret gives
            // 0. If the list declines, the base class deletes as usual.
            if (m_list.deleteKeyOnFirstCharacter(*at, textCursor().selectionEnd() - textCursor().selectionStart()))
                return event->accept();
        } else if (event->matches(QKeySequence::Paste)) {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData();
            // A clipboard without text gives an empty string, which fails the test below and
            // leaves the paste to the base class.
            const QString pasted = data && data->hasText() ? data->text() : QString();
            if (pasted.contains(QLatin1Char('\n')) || pasted.contains(QLatin1Char('\t')) ||
                pasted.contains(QLatin1Char('\r'))) {
                QString normalised = pasted;
                // The pair has to be replaced first, or each "\r\n" would become two breaks:
                // "a\r\nb\rc" turns into "a\nb\nc".
                normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
                if (replaceSelection(normalised))
                    return event->accept();
                // Reached when the list leaves the paste to the editor. Tabs are taken out here,
                // so "a\tb" goes in as "ab", while the list was offered the text with its tabs.
                textCursor().insertText(normalised.remove(QLatin1Char('\t')));
                return event->accept();
            }
        }
    }
    QGraphicsTextItem::keyPressEvent(event);
}

void ParagraphEditorItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    // The caret shows where typing goes; no focus frame around the paragraph.
    QStyleOptionGraphicsItem plain(*option);
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QGraphicsTextItem::paint(painter, &plain, widget);
    if (!showsPlaceholder())
        return;
    // Where the text will start: the caret stands at the placeholder's first character.
    painter->save();
    painter->setFont(pointSizedFont(m_list.param().mainFont, *painter));
    painter->setPen(kPlaceholderColor);
    const QRectF room = boundingRect();
    painter->drawText(room, Qt::AlignLeft | Qt::AlignTop,
                      QFontMetricsF(painter->font()).elidedText(QString::fromUtf16(kPlaceholder), Qt::ElideRight,
                                                                room.width()));
    painter->restore();
}

bool ParagraphEditorItem::showsPlaceholder() const
{
    return m_paragraph && hasFocus() && document()->isEmpty();
}

void ParagraphEditorItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class selects a word by its own rule first; the range from wordRangeAround then
    // replaces that selection.
    QGraphicsTextItem::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton || !m_paragraph)
        return;
    // A fuzzy hit takes the nearest position, so a click beside the text still finds a word; -1
    // means there was no hit.
    const int at = document()->documentLayout()->hitTest(event->pos(), Qt::FuzzyHit);
    if (at < 0)
        return;
    const QString plain = document()->toPlainText();
    const auto [location, length] = wordRangeAround(plain, at);
    QTextCursor cursor(document());
    cursor.setPosition(location);
    // The first call set the anchor and this one extends from it: location 4 with length 3 selects
    // 4 to 7.
    cursor.setPosition(location + length, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

bool ParagraphEditorItem::sceneEvent(QEvent *event)
{
    // The base class goes first, so that the report below sees the caret where the event has left
    // it. Events that did not move it are filtered out by the stamp in reportSelection.
    const bool handled = QGraphicsTextItem::sceneEvent(event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseMove:
    case QEvent::GraphicsSceneMouseRelease:
    case QEvent::GraphicsSceneMouseDoubleClick:
        reportSelection();
        break;
    default:
        break;
    }
    return handled;
}

text::AttributedString ParagraphEditorItem::drawnText() const
{
    const text::Font shown = text::Font::fromQFont(document()->defaultFont());
    const text::AttributedString stored = text::documentText(*document());
    QList<text::AttributedString::Run> runs = stored.runs();
    // Runs with no font of their own are drawn in the document's default font. Filling it in shows
    // the list the font on screen instead of a gap.
    for (text::AttributedString::Run &run : runs)
        if (!run.attributes.font)
            run.attributes.font = shown;
    return text::AttributedString::fromRuns(stored.string(), runs).value_or(stored);
}

text::TextAttributes ParagraphEditorItem::attributesBeforeCaret(const text::AttributedString &drawn) const
{
    text::TextAttributes typing;
    // Follows the rule of replaceSelection: the character before the caret counts, or the first
    // one when the caret is at 0. An empty text gives just the default font.
    if (drawn.length() > 0)
        typing = drawn.attributesAt(std::clamp(textCursor().selectionStart() - 1, 0, drawn.length() - 1));
    if (!typing.font)
        typing.font = text::Font::fromQFont(document()->defaultFont());
    return typing;
}

void ParagraphEditorItem::reportSelection()
{
    if (!m_paragraph || !isVisible())
        return;
    const QTextCursor cursor = textCursor();
    const text::CaretStamp now = text::CaretStamp::of(cursor);
    if (now == m_reported)
        return;
    // Stored before the list is called, so that a report triggered from within that call stops at
    // the comparison above.
    m_reported = now;
    // Attributes chosen for typing end here, once the caret or the text has moved on.
    m_typing.reset();
    const text::AttributedString drawn = drawnText();
    m_list.textSelectionDidChange(drawn, cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(),
                                  attributesBeforeCaret(drawn));
}

text::AttributedString ParagraphEditorItem::attributedText() const
{
    return text::documentText(*document());
}

std::pair<int, int> ParagraphEditorItem::selectedRange() const
{
    const QTextCursor cursor = textCursor();
    return {cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
}

text::TextAttributes ParagraphEditorItem::typingAttributes() const
{
    // Chosen attributes win over those of the text around the caret.
    return m_typing ? *m_typing : attributesBeforeCaret(drawnText());
}

void ParagraphEditorItem::setAttributedText(const text::AttributedString &text)
{
    if (!m_paragraph)
        return;
    // With the same characters only formats can differ, so restyle changes them in place and the
    // caret is left alone.
    if (text.string() == text::documentText(*document()).string()) {
        restyle(text);
        return;
    }
    const QTextCursor before = textCursor();
    // Anchor and position are kept instead of start and end, so a selection made backwards keeps
    // its direction.
    const int anchor = before.anchor(), position = before.position();
    // The text list hears of the new text once, when it is all in place.
    m_binding = true;
    text::setDocumentText(*document(), text, m_list.param().mainFont);
    m_binding = false;
    const int last = document()->characterCount() - 1;
    QTextCursor cursor(document());
    // In a new text of 5 characters last is 5, so an old anchor at 8 moves to the end.
    cursor.setPosition(std::clamp(anchor, 0, last));
    cursor.setPosition(std::clamp(position, 0, last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    contentsChanged();
}

void ParagraphEditorItem::restyle(const text::AttributedString &text)
{
    // The new formats are read from a document built the way every paragraph text is, and copied over
    // where they differ, so that the change is one step of the editor's own undo history.
    QTextDocument styled;
    text::setDocumentText(styled, text, m_list.param().mainFont);
    m_binding = true;
    QTextCursor cursor(document());
    cursor.beginEditBlock();
    // Both documents hold the same characters, as setAttributedText checks before calling, so
    // blocks and positions can be walked in step.
    for (QTextBlock from = styled.begin(), to = document()->begin(); from.isValid() && to.isValid();
         from = from.next(), to = to.next()) {
        if (from.charFormat() != to.charFormat()) {
            cursor.setPosition(to.position());
            cursor.setBlockCharFormat(from.charFormat());
        }
        for (auto it = from.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position(), end = start + fragment.length();
            // The editor's fragments over the same characters, each given the new format where it differs.
            for (int at = start; at < end;) {
                // Looked up again on each round, because setting a format can split or join the
                // editor's fragments. A new fragment over 0 to 10 that meets editor fragments 0 to
                // 4 and 4 to 10 is handled in two steps. Without a valid fragment the rest goes in
                // one step.
                const QTextFragment mine = fragmentAt(to, at);
                const int upTo = mine.isValid() ? std::min(end, mine.position() + mine.length()) : end;
                if (!mine.isValid() || mine.charFormat() != fragment.charFormat()) {
                    cursor.setPosition(at);
                    cursor.setPosition(upTo, QTextCursor::KeepAnchor);
                    cursor.setCharFormat(fragment.charFormat());
                }
                at = upTo;
            }
        }
    }
    // Closing the edit block makes the document signal its change, so m_binding must still be set
    // here; the list then gets the single report below.
    cursor.endEditBlock();
    m_binding = false;
    contentsChanged();
}

void ParagraphEditorItem::setTypingAttributes(const text::TextAttributes &attributes)
{
    m_typing = attributes;
    QTextCursor cursor = textCursor();
    // With a selection, the attributes are only remembered and the document is left as it is.
    if (!cursor.hasSelection()) {
        // Text typed at the caret takes the attributes: the caret's own character format, read back from a
        // one-character document built the way every paragraph text is.
        QTextDocument scratch;
        text::setDocumentText(scratch, text::AttributedString(QStringLiteral("x"), attributes), document()->defaultFont());
        QTextCursor probe(&scratch);
        // A cursor's character format is that of the character before it, so the probe stands just
        // after the "x".
        probe.setPosition(1);
        cursor.setCharFormat(probe.charFormat());
        setTextCursor(cursor);
    }
    // What the text list last heard stays current: the attributes hold until the caret or the text moves.
    m_reported = text::CaretStamp::of(cursor);
}

void ParagraphEditorItem::typingAttributesDidChange()
{
    // Hands over the full current text even if no character has changed. Nothing happens when the
    // paragraph is not in the snapshot.
    if (const std::optional<int> at = item())
        m_list.commitPendingEdit(*at, text::documentText(*document()));
}

void ParagraphEditorItem::focusInEvent(QFocusEvent *event)
{
    QGraphicsTextItem::focusInEvent(event);
    update();  // the placeholder shows only while typing goes here
}

void ParagraphEditorItem::focusOutEvent(QFocusEvent *event)
{
    QGraphicsTextItem::focusOutEvent(event);
    update();
    // Comes last, as a listener may unbind this item or bind it to another paragraph.
    emit editingEnded();
}

void ParagraphEditorItem::contentsChanged()
{
    // setAttributedText and restyle call this method themselves once their guarded changes are
    // complete; bind does not, since loading is no edit.
    if (m_binding)
        return;
    // The list gets the whole text, not the difference, with the paragraph's present index.
    if (const std::optional<int> at = item())
        m_list.textDidChange(*at, text::documentText(*document()));
}

}  // namespace textnotes
