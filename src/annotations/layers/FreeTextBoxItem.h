#pragma once

#include "platform/text/AttributedString.h"
#include "textboxes/ResignHold.h"

#include <QGraphicsTextItem>
#include <QGraphicsWidget>

#include <functional>
#include <memory>
#include <optional>

namespace persistence {
class Annotation;
}

namespace annotations {

// The live text of a free-text box: rich text in page units (a 12-point font is 12 units high), inset by
// the box padding, edited in place once editing
// begins. It tells its owner of three moments through callbacks, on the main thread:
//   changedCallback   after every change of the text by the user, while lineCount() still gives the
//                     number of lines before that change;
//   needSaveCallback  when the text should be stored: right after a change that typed a blank or a line
//                     break, and when editing ends after unsaved changes;
//   endEditingCallback once editing has ended (the box then takes no input until editing begins again).
// Text set by the owner (setAttributedText) calls none of them.
// Losing the focus ends editing, except while `resignHold` holds the typing: the box then keeps editing and
// takes the focus back.
class FreeTextBoxItem : public QGraphicsTextItem {
public:
    explicit FreeTextBoxItem(QGraphicsItem *parent = nullptr);

    std::shared_ptr<persistence::Annotation> annot;
    std::function<void()> changedCallback;
    std::function<void()> needSaveCallback;
    std::function<void()> endEditingCallback;
    textboxes::ResignHold resignHold;

    text::AttributedString attributedText() const;
    void setAttributedText(const text::AttributedString &text);
    // Replaces the text while editing as the user's own change (a restyle from the font editor or a
    // preset), keeping the selection; the owner hears of it as of typing, and with `saveNow` is asked to
    // save at once. Not editing: as setAttributedText.
    void replaceTextAsChange(const text::AttributedString &text, bool saveNow);
    int textLength() const;
    // The font and colour new text gets in an empty box; no font keeps the box's own.
    void setTypingAttributes(const std::optional<QFont> &font, const QColor &color);
    QFont typingFont() const;
    QColor typingColor() const;

    // The lines laid out before the change being reported; nothing outside changedCallback.
    std::optional<int> lineCount() const { return m_lineCount; }
    int laidOutLineCount() const;
    // The size the text needs unwrapped, and at a width, padding included.
    QSizeF naturalSize() const;
    QSizeF fittingSize(double width) const;

    bool isEditing() const { return m_editing; }
    void beginEditing();
    // Ends editing as losing the focus does (a hold does not stop this).
    void endEditing();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    // A copy of the text to measure, laid out as the box lays its own out.
    std::unique_ptr<QTextDocument> pageUnitCopy() const;
    void documentWillReport(int position, int removed, int added);
    void documentChanged();
    // Gives the box the focus again, and its view the keyboard when its window is active.
    void takeFocusBack();

    bool m_settingText = false;
    bool m_editing = false;
    bool m_temp = false;   // a blank or line break was typed: store at once
    bool m_temp1 = false;  // changes not yet stored
    std::optional<int> m_lineCount;
    int m_lastLineCount = 0;
};

// The host of a text box: a plain view of the record's size, filled with its background colour, whose
// only child is the text box laid over all of it.
class FreeTextHostItem : public QGraphicsWidget {
public:
    explicit FreeTextHostItem(QGraphicsItem *parent = nullptr);

    FreeTextBoxItem *textBox() const { return m_box; }
    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void resizeEvent(QGraphicsSceneResizeEvent *event) override;

private:
    FreeTextBoxItem *m_box;
    QColor m_background = Qt::transparent;
};

}  // namespace annotations
