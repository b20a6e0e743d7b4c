#pragma once

#include "ui/components/textviews/TextViewInsets.h"
#include "ui/components/textviews/TextViewText.h"

#include <QBasicTimer>
#include <QTextEdit>

#include <memory>
#include <optional>

namespace components {

// The placeholder's own geometry, apart from the widget so it can be checked on its own.
namespace placeholder_text {

// The attributes of a placeholder built from plain text: the typing attributes, with the view's font and
// a paragraph style of the view's alignment and wrapping where they have none, and always `color`.
text::TextAttributes placeholderAttributes(const text::TextAttributes &typingAttributes,
                                           const QFont &viewFont, Qt::Alignment alignment,
                                           QTextOption::WrapMode wrapMode, const QColor &color);

// The rectangle the placeholder uses when laid out whole in a container of the given width, padding
// included, in container coordinates.
QRectF placeholderUsedRect(const text::AttributedString &placeholder, double containerWidth,
                           double lineFragmentPadding, const QFont &defaultFont);

// The caret's x while the placeholder shows: at the placeholder's start edge (its right edge in a
// right-to-left layout), in container coordinates.
double placeholderCaretX(const QRectF &usedRect, double lineFragmentPadding, Qt::LayoutDirection direction);

}  // namespace placeholder_text

// An editable text view that draws a placeholder of its own while its text is empty: laid out where the
// first line would start, in the text's alignment and wrapping, in a grey of its own, with the caret at the
// placeholder's start edge. Every placeholder change goes through setAttributedPlaceholder(), which
// subclasses may extend.
class QorPlaceholderTextView : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString placeholder READ placeholderString WRITE setPlaceholderString)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor)
public:
    explicit QorPlaceholderTextView(QWidget *parent = nullptr);
    ~QorPlaceholderTextView() override;

    std::optional<QString> placeholder() const;
    void setPlaceholder(const std::optional<QString> &placeholder);
    QString placeholderString() const { return placeholder().value_or(QString()); }
    void setPlaceholderString(const QString &placeholder) { setPlaceholder(placeholder); }
    const std::optional<text::AttributedString> &attributedPlaceholder() const
    {
        return m_attributedPlaceholder;
    }
    virtual void setAttributedPlaceholder(const std::optional<text::AttributedString> &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    text::TextAttributes placeholderAttributes() const;
    QMarginsF placeholderInsets() const { return m_insets.placeholderInsets(); }
    QRectF placeholderUsedRect(const text::AttributedString &placeholder) const;
    bool isTextEmpty() const;

    Qt::Alignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(Qt::Alignment alignment);
    const text::TextAttributes &typingAttributes() const { return m_typingAttributes; }
    void setTypingAttributes(const text::TextAttributes &attributes);
    text::AttributedString attributedText() const;
    virtual void setAttributedText(const text::AttributedString &text);

    QMarginsF contentInset() const { return m_insets.contentInset; }
    void setContentInset(const QMarginsF &inset);
    QMarginsF textContainerInset() const { return m_insets.textContainerInset; }
    void setTextContainerInset(const QMarginsF &inset);
    double lineFragmentPadding() const { return m_insets.lineFragmentPadding; }
    void setLineFragmentPadding(double padding);
    const textview::TextViewInsets &insets() const { return m_insets; }
    double textContainerWidth() const;

    // The caret rectangle for the cursor, in viewport coordinates. While the placeholder shows, the caret
    // sits at the placeholder's start edge on the first line.
    QRect caretRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void rebuildPlaceholder();
    void applyInsets();
    void updateCaretMode();
    bool caretFollowsPlaceholder() const;

    std::optional<text::AttributedString> m_attributedPlaceholder;
    QColor m_placeholderColor = QColor::fromRgbF(0.6f, 0.6f, 0.6f, 1.0f);
    Qt::Alignment m_textAlignment = Qt::AlignLeft;
    text::TextAttributes m_typingAttributes;
    textview::TextViewInsets m_insets;
    int m_normalCursorWidth = 1;
    bool m_caretBlinkOn = true;
    QBasicTimer m_caretBlink;
};

}  // namespace components
