#pragma once

#include "persistence/entities/TextNoteEntities.h"
#include "textnotes/ParagraphTextView.h"
#include "platform/text/CaretStamp.h"

#include <QColor>
#include <QGraphicsTextItem>

#include <memory>

namespace textnotes {

class ITextListViewController;

// The one text editor of the text list: placed over the cell being edited, with a caret, selection,
// input methods and its own undo grouping. Line breaks, tabs, and Backspace at the start go to the text
// list's typing rules; every other change is the text view's own, reported to the text list.
class ParagraphEditorItem final : public QGraphicsTextItem, public ParagraphTextView {
    Q_OBJECT
public:
    ParagraphEditorItem(ITextListViewController &list, QGraphicsItem *parent = nullptr);

    // Shows the paragraph's stored text at the cell's frame, the caret at the position.
    void bind(const std::shared_ptr<persistence::TParagraph> &paragraph, const QRectF &cellFrame, double toggleRoom,
              int caret);
    void unbind();
    const std::shared_ptr<persistence::TParagraph> &paragraph() const { return m_paragraph; }
    void setFrame(const QRectF &cellFrame, double toggleRoom);
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Drawn over the empty paragraph while it is being typed into, in a 60 % grey.
    static constexpr char16_t kPlaceholder[] = u"Add Text. Add Image. Add Drawing.";
    static inline const QColor kPlaceholderColor = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    bool showsPlaceholder() const;

    text::AttributedString attributedText() const override;
    std::pair<int, int> selectedRange() const override;
    text::TextAttributes typingAttributes() const override;
    void setAttributedText(const text::AttributedString &text) override;
    void setTypingAttributes(const text::TextAttributes &attributes) override;
    void typingAttributesDidChange() override;

signals:
    void editingEnded();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // A double click selects the blank-separated word under it (wordRangeAround), not the text view's
    // own idea of a word; a triple click selects the whole paragraph (the text view's block).
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    // After every key, click, drag and input-method event: the text list hears of a moved caret.
    bool sceneEvent(QEvent *event) override;

private:
    std::optional<int> item() const;
    bool replaceSelection(const QString &replacement);
    // The same characters in new attributes, as one undoable step.
    void restyle(const text::AttributedString &text);
    void contentsChanged();
    // Tells the text list the caret, selection and text when any of them changed since it last heard.
    void reportSelection();
    // The paragraph's text as drawn: runs without a font carry the document's font.
    text::AttributedString drawnText() const;
    // The attributes of the character before the caret (the first one at the start), in the drawn font.
    text::TextAttributes attributesBeforeCaret(const text::AttributedString &drawn) const;

    ITextListViewController &m_list;
    std::shared_ptr<persistence::TParagraph> m_paragraph;
    bool m_binding = false;
    text::CaretStamp m_reported;
    // Typing attributes set from outside; they hold until the caret or the text changes.
    std::optional<text::TextAttributes> m_typing;
};

}  // namespace textnotes
