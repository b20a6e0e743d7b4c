/*
 * Lays a child label over the text viewport as the placeholder and keeps it in step with the
 * editor. The setters store their value and pass it on to the label, the document or both.
 * Geometry flows from the insets through the stored constraints to placeLabel(), which runs again
 * whenever the label's text, font or available width may have changed. Text changes decide whether
 * the label is hidden.
 */
#include "ui/components/textviews/JovPlaceholderTextView.h"

#include "platform/ui/ColorAssets.h"
#include "ui/components/textviews/TextViewInsets.h"
#include "ui/components/textviews/TextViewText.h"

#include <QEvent>
#include <QLabel>
#include <QTextCursor>

#include <algorithm>
#include <cmath>

namespace components {

// With insets of 0 at the sides and 8 at the top, and a padding of 5, the label starts at (5, 8)
// and is 10 narrower than the view.
PlaceholderLabelConstraints PlaceholderLabelConstraints::forInsets(const QMarginsF &textContainerInset,
                                                                   double lineFragmentPadding)
{
    return {textContainerInset.left() + lineFragmentPadding, textContainerInset.top(),
            textContainerInset.left() + textContainerInset.right() + 2 * lineFragmentPadding};
}

QRectF PlaceholderLabelConstraints::frame(double viewWidth, double labelHeight) const
{
    // A view narrower than the reduction gets a label of width 0 instead of a negative one.
    return QRectF(leading, top, std::max(0.0, viewWidth - widthReduction), labelHeight);
}

// The label is a child of the viewport, which owns and deletes it, and its geometry is in viewport
// coordinates.
JovPlaceholderTextView::JovPlaceholderTextView(QWidget *parent)
    : QTextEdit(parent), m_placeholderLabel(new QLabel(viewport())),
      m_placeholderColor(defaultPlaceholderColor())
{
    setFrameShape(QFrame::NoFrame);
    setLineWrapMode(QTextEdit::WidgetWidth);
    // Clears Qt's default document margin before the container inset and padding are applied.
    document()->setDocumentMargin(0);
    applyDocumentMargins();
    connect(this, &QTextEdit::textChanged, this, &JovPlaceholderTextView::textDidChange);

    m_placeholderLabel->setFont(font());
    m_placeholderLabel->setForegroundRole(QPalette::WindowText);  // not the viewport's text role
    setPlaceholderColor(m_placeholderColor);
    m_placeholderLabel->setAlignment(m_textAlignment | Qt::AlignTop);
    m_placeholderLabel->setText(m_placeholder);
    m_placeholderLabel->setWordWrap(true);
    m_placeholderLabel->setAutoFillBackground(false);
    // Clicks on the placeholder go through to the text area beneath, so they can still place the
    // caret.
    m_placeholderLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes last because placing the label measures it, and its height depends on the font, text
    // and word wrap set above.
    updateConstraintsForPlaceholderLabel();
}

JovPlaceholderTextView::~JovPlaceholderTextView() = default;

// The two colours are built once, but the appearance is read on each call. The constructor stores
// the result as the view's starting colour.
QColor JovPlaceholderTextView::defaultPlaceholderColor()
{
    // The light value is a faint near-black; on a dark background it would vanish, so the dark
    // appearance takes the same faintness of a near-white.
    static const QColor light = QColor::fromRgbF(0.0f, 0.0f, 0.0980392f, 0.22f);
    static const QColor dark = QColor::fromRgbF(0.921569f, 0.921569f, 0.960784f, 0.3f);
    return ui::currentAppearance() == ui::Appearance::Dark ? dark : light;
}

void JovPlaceholderTextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    m_placeholderLabel->setText(placeholder);
    // The new text may wrap to a different number of lines, so the label's height is worked out
    // again.
    placeLabel();
}

void JovPlaceholderTextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    QPalette palette = m_placeholderLabel->palette();
    // Must be the role chosen with setForegroundRole() in the constructor, or the label would not
    // show this colour.
    palette.setColor(QPalette::WindowText, color);
    m_placeholderLabel->setPalette(palette);
}

// Passing no font makes the label use the view's font again, and changeEvent() then resumes
// following it.
void JovPlaceholderTextView::setPlaceholderFont(const std::optional<QFont> &font)
{
    m_placeholderFont = font;
    m_placeholderLabel->setFont(font.value_or(this->font()));
    placeLabel();
}

void JovPlaceholderTextView::setTextAlignment(Qt::Alignment alignment)
{
    m_textAlignment = alignment;
    textview::applyTextAlignment(document(), alignment);
    m_placeholderLabel->setAlignment(alignment | Qt::AlignTop);
}

void JovPlaceholderTextView::setTextContainerInset(const QMarginsF &inset)
{
    m_textContainerInset = inset;
    applyDocumentMargins();
    updateConstraintsForPlaceholderLabel();
}

// The new padding reaches the document at once, but the label's constraints take it up only with
// the next setTextContainerInset().
void JovPlaceholderTextView::setLineFragmentPadding(double padding)
{
    m_lineFragmentPadding = padding;
    applyDocumentMargins();
}

void JovPlaceholderTextView::applyDocumentMargins()
{
    textview::TextViewInsets insets;
    insets.textContainerInset = m_textContainerInset;
    insets.lineFragmentPadding = m_lineFragmentPadding;
    textview::applyDocumentMargins(*document(), insets.documentMargins());
}

void JovPlaceholderTextView::textDidChange()
{
    applyDocumentMargins();
    m_placeholderLabel->setHidden(!document()->isEmpty());
}

void JovPlaceholderTextView::updateConstraintsForPlaceholderLabel()
{
    m_constraints = PlaceholderLabelConstraints::forInsets(m_textContainerInset, m_lineFragmentPadding);
    placeLabel();
}

// Works in two passes: the first frame only supplies the width, from which the wrapped label tells
// its height, and the second is the real one. heightForWidth() can return -1, hence the lower
// bound of 0. Rounding to the aligned rectangle goes outwards, so fractional insets do not cut the
// label.
void JovPlaceholderTextView::placeLabel()
{
    const double width = m_constraints.frame(viewport()->width(), 0).width();
    const int labelHeight = m_placeholderLabel->heightForWidth(int(width));
    const QRectF frame = m_constraints.frame(viewport()->width(), std::max(labelHeight, 0));
    m_placeholderLabel->setGeometry(frame.toAlignedRect());
}

void JovPlaceholderTextView::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // A new width can change the wrapping, so the height has to be found again along with the
    // width.
    placeLabel();
}

void JovPlaceholderTextView::changeEvent(QEvent *event)
{
    QTextEdit::changeEvent(event);
    // A placeholder font set explicitly takes precedence, so the label then ignores changes of the
    // view's font.
    if (event->type() == QEvent::FontChange && !m_placeholderFont) {
        m_placeholderLabel->setFont(font());
        placeLabel();
    }
}

}  // namespace components
