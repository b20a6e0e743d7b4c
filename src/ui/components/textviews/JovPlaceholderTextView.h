#pragma once

#include <QMarginsF>
#include <QRectF>
#include <QTextEdit>

#include <optional>

class QLabel;

namespace components {

// Where the placeholder label sits: pinned at the text's own start (left inset plus padding, top inset)
// and as wide as the view less both side insets and twice the padding. Fixed whenever the container inset
// is written; later padding or font changes do not move it.
struct PlaceholderLabelConstraints {
    double leading = 0;
    double top = 0;
    double widthReduction = 0;

    static PlaceholderLabelConstraints forInsets(const QMarginsF &textContainerInset,
                                                 double lineFragmentPadding);
    // The label's frame in a view of the given width, for a label of the given height.
    QRectF frame(double viewWidth, double labelHeight) const;

    friend bool operator==(const PlaceholderLabelConstraints &,
                           const PlaceholderLabelConstraints &) = default;
};

// An editable text view whose placeholder is a real label laid over it where the first line of text
// starts. The label wraps, follows the view's font (unless a placeholder font is set) and alignment, and is
// hidden while the view holds text.
class JovPlaceholderTextView : public QTextEdit {
    Q_OBJECT
    Q_PROPERTY(QString placeholder READ placeholder WRITE setPlaceholder)
    Q_PROPERTY(QColor placeholderColor READ placeholderColor WRITE setPlaceholderColor)
public:
    explicit JovPlaceholderTextView(QWidget *parent = nullptr);
    ~JovPlaceholderTextView() override;

    // The placeholder's colour unless one is set, for the current appearance.
    static QColor defaultPlaceholderColor();

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    QColor placeholderColor() const { return m_placeholderColor; }
    void setPlaceholderColor(const QColor &color);
    std::optional<QFont> placeholderFont() const { return m_placeholderFont; }
    void setPlaceholderFont(const std::optional<QFont> &font);

    Qt::Alignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(Qt::Alignment alignment);

    QMarginsF textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(const QMarginsF &inset);
    double lineFragmentPadding() const { return m_lineFragmentPadding; }
    void setLineFragmentPadding(double padding);

    QLabel *placeholderLabel() const { return m_placeholderLabel; }
    const PlaceholderLabelConstraints &placeholderLabelConstraints() const { return m_constraints; }

    // Shows the label while this view's text is empty, hides it otherwise. Runs on every text change.
    void textDidChange();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateConstraintsForPlaceholderLabel();
    void placeLabel();
    void applyDocumentMargins();

    QLabel *m_placeholderLabel = nullptr;
    PlaceholderLabelConstraints m_constraints;
    QString m_placeholder;
    QColor m_placeholderColor;
    std::optional<QFont> m_placeholderFont;
    Qt::Alignment m_textAlignment = Qt::AlignLeft;
    QMarginsF m_textContainerInset{0, 8, 0, 8};
    double m_lineFragmentPadding = 5;
};

}  // namespace components
