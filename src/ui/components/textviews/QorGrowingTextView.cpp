/*
 * Keeps a text view as tall as its content, between a minimum and a maximum number of lines.
 * Edits, document size changes, new limits and new content lead to refreshHeightIfNeeded(), which
 * measures, announces the change to the delegate, applies the height at once or by animation, then
 * scrolls to the caret and reports the end. How a height is applied depends on whether the widget
 * is pinned, held by a layout or free. While setAttributedText() runs, m_settingText holds back
 * the signal handlers so that one refresh follows at the end.
 */
#include "ui/components/textviews/QorGrowingTextView.h"

#include "platform/ui/Animation.h"
#include "ui/components/textviews/TextContainerLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

namespace components {

namespace {

// Descends into nested layouts, because a widget placed in an inner layout does not appear among
// the outer layout's own items.
bool layoutHolds(const QLayout *layout, const QWidget *widget)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget)
            return true;
        if (const QLayout *inner = item->layout(); inner && layoutHolds(inner, widget))
            return true;
    }
    return false;
}

}  // namespace

QorGrowingTextView::QorGrowingTextView(QWidget *parent) : QorPlaceholderTextView(parent)
{
    setContentInset(QMarginsF(0, 1, 0, 1));
    // Hiding the bar does not disable it: its value remains the scroll position that
    // scrollToCaret() reads and writes.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With a fixed vertical policy, a layout takes the height from sizeHint(), which is how
    // applyHeight() gets its value through.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_contentSize = document()->documentLayout()->documentSize();

    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!m_settingText)
            refreshHeightIfNeeded(m_animateHeightChange);
    });
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            [this](const QSizeF &size) {
                // The layout can report a size that is already known; without this test such a
                // signal would measure the content again for nothing.
                if (size == m_contentSize)
                    return;
                // Stored before the m_settingText test, so the remembered size stays current even
                // when the refresh is held back.
                m_contentSize = size;
                if (m_settingText)
                    return;
                // Animates only while the user can be typing here; a size change in an unfocused
                // or hidden view takes effect at once.
                const bool interactive = window()->isVisible() && hasFocus();
                refreshHeightIfNeeded(interactive && m_animateHeightChange);
            });
}

// A running height animation belongs to the view and ends silently with it.
QorGrowingTextView::~QorGrowingTextView() = default;

growing_text::LineMetrics QorGrowingTextView::lineMetrics() const
{
    growing_text::LineMetrics metrics;
    const QMarginsF content = contentInset();
    const QMarginsF container = textContainerInset();
    // Content insets of 1 and container insets of 8 at top and bottom, for example, add up to 18.
    metrics.verticalInsets = content.top() + content.bottom() + container.top() + container.bottom();
    metrics.typingLineHeight =
        QFontMetricsF(textview::drawingFont(typingAttributes().font, font())).lineSpacing();
    metrics.typingParagraphStyle = typingAttributes().paragraphStyle;
    return metrics;
}

// Measures in a separate layout at the text container's width rather than reading the document's
// size. The placeholder counts only while the text is empty, so a long one can make an empty view
// taller. With neither, the result is none and the height falls back to the minimum number of
// lines.
std::optional<growing_text::MeasuredContent> QorGrowingTextView::measureContent() const
{
    text::AttributedString measured;
    if (!isTextEmpty())
        measured = attributedText();
    else if (attributedPlaceholder() && !attributedPlaceholder()->isEmpty())
        measured = *attributedPlaceholder();
    else
        return std::nullopt;
    const textview::TextContainerLayout layout(measured, textContainerWidth(), font(), 0,
                                               lineFragmentPadding());
    return growing_text::MeasuredContent{layout.lineHeights(), layout.usedHeight()};
}

double QorGrowingTextView::calculatedHeight() const
{
    return growing_text::calculatedHeight(measureContent(), m_minimumNumberOfLines, m_maximumNumberOfLines,
                                          lineMetrics());
}

double QorGrowingTextView::heightForNumberOfLines(int lines) const
{
    // Outside a measurement the measuring layout holds no text, so every line is a typing-font line.
    return growing_text::heightForNumberOfLines(lines, {}, lineMetrics());
}

int QorGrowingTextView::numberOfLines() const
{
    if (isTextEmpty())
        return 0;
    document()->documentLayout()->documentSize();  // finishes a pending layout
    int lines = 0;
    // Sums the laid-out lines of each block, so a paragraph wrapped onto three lines counts as
    // three.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (const QTextLayout *layout = block.layout())
            lines += layout->lineCount();
    }
    return lines;
}

QorGrowingTextViewDelegate *QorGrowingTextView::growingTextViewDelegate() const
{
    return m_delegate.get();
}

void QorGrowingTextView::setGrowingTextViewDelegate(QorGrowingTextViewDelegate *delegate)
{
    m_delegate = delegate;
}

void QorGrowingTextView::setMaximumNumberOfLines(int lines)
{
    m_maximumNumberOfLines = growing_text::clampedMaximumLines(lines, m_minimumNumberOfLines);
    refreshHeightIfNeeded(false);
}

void QorGrowingTextView::setMinimumNumberOfLines(int lines)
{
    m_minimumNumberOfLines = growing_text::clampedMinimumLines(lines, m_maximumNumberOfLines);
    refreshHeightIfNeeded(false);
}

void QorGrowingTextView::setAttributedPlaceholder(const std::optional<text::AttributedString> &placeholder)
{
    QorPlaceholderTextView::setAttributedPlaceholder(placeholder);
    refreshHeightIfNeeded(false);
}

void QorGrowingTextView::setAttributedText(const text::AttributedString &text)
{
    m_settingText = true;
    QorPlaceholderTextView::setAttributedText(text);
    m_settingText = false;
    // Brings the remembered size up to date after the replacement, so a later signal with this
    // same size is ignored.
    m_contentSize = document()->documentLayout()->documentSize();
    refreshHeightIfNeeded(false);
}

void QorGrowingTextView::refreshHeightIfNeeded(bool animated)
{
    const double oldHeight = height();
    const double newHeight = calculatedHeight();
    // Exact comparison works because both are whole numbers: height() is an int and
    // calculatedHeight() rounds up.
    if (newHeight == oldHeight) {
        // The caret may have moved although the height stayed, for instance when typing goes on
        // beyond the maximum number of lines.
        scrollToCaret();
        return;
    }
    if (QorGrowingTextViewDelegate *delegate = growingTextViewDelegate())
        delegate->growingTextViewWillChangeHeight(this, oldHeight, newHeight);

    if (!animated) {
        updateHeight(oldHeight, newHeight);
        finishHeightChange(oldHeight, newHeight);
        return;
    }
    // A newer change starts from the height on screen; the one it interrupts still reports its end.
    if (m_heightAnimation)
        m_heightAnimation->stop();
    ui::AnimationOptions options;
    options.duration = m_heightChangeAnimationDuration;
    options.curve = ui::AnimationCurve::EaseInOut;
    // Here the block runs before the first animation step, whereas updateHeight() runs it after
    // the height has been applied.
    if (m_heightChangeUserActionsBlock)
        m_heightChangeUserActionsBlock(oldHeight, newHeight);
    m_heightAnimation = ui::Animation::animate(
        this, oldHeight, newHeight, options, [this](const QVariant &value) { applyHeight(value.toDouble()); },
        [this, oldHeight, newHeight](bool) {
            m_animatedHeight.reset();
            // Applies the exact target whatever value the last step had; the completion's bool
            // argument is ignored.
            applyHeight(newHeight);
            finishHeightChange(oldHeight, newHeight);
        });
}

void QorGrowingTextView::finishHeightChange(double oldHeight, double newHeight)
{
    // Has to precede scrollToCaret(), which depends on the caret's position in the new layout.
    document()->documentLayout()->documentSize();  // lays the text out at the new size
    scrollToCaret();
    // Looked up again instead of being kept from the first notification, since an animation may
    // have run in between.
    if (QorGrowingTextViewDelegate *delegate = growingTextViewDelegate())
        delegate->growingTextViewDidChangeHeight(this, oldHeight, newHeight);
}

// Decided afresh on each call, so an animation step follows a change of constraints or layout.
// Equal minimum and maximum heights take precedence over membership in a layout.
QorGrowingTextView::HeightTarget QorGrowingTextView::heightTarget() const
{
    if (minimumHeight() == maximumHeight())
        return HeightTarget::Pinned;
    const QWidget *parent = parentWidget();
    if (parent && parent->layout() && layoutHolds(parent->layout(), this))
        return HeightTarget::Layout;
    return HeightTarget::Frame;
}

void QorGrowingTextView::updateHeight(double oldHeight, double newHeight)
{
    applyHeight(newHeight);
    if (m_heightChangeUserActionsBlock)
        m_heightChangeUserActionsBlock(oldHeight, newHeight);
}

void QorGrowingTextView::applyHeight(double height)
{
    // Animation steps can be fractional, while widget sizes are whole pixels.
    const int pixels = int(std::lround(height));
    switch (heightTarget()) {
    case HeightTarget::Pinned:
        // Moves minimum and maximum together, so the widget still counts as pinned at the next
        // step.
        setFixedHeight(pixels);
        break;
    case HeightTarget::Layout:
        // A layout would override a direct resize, so the height is stored for sizeHint() and
        // updateGeometry() makes the layout ask for it.
        m_animatedHeight = height;
        updateGeometry();
        break;
    case HeightTarget::Frame:
        resize(width(), pixels);
        break;
    }
}

QSize QorGrowingTextView::sizeHint() const
{
    const int width = QorPlaceholderTextView::sizeHint().width();
    // A pinned height is already fixed by the size constraints, so -1 leaves the hint's height
    // unset.
    if (minimumHeight() == maximumHeight())
        return QSize(width, -1);
    // The height stored by applyHeight() comes first, which during an animation is the current
    // step; without one the height is calculated from the content.
    return QSize(width, int(std::ceil(m_animatedHeight.value_or(calculatedHeight()))));
}

void QorGrowingTextView::scrollToCaret()
{
    // Leaves the position alone while the user drags the slider.
    if (verticalScrollBar()->isSliderDown())
        return;
    const QRect caret = caretRect();
    // Adding the scroll values turns viewport coordinates into content coordinates: a caret at y
    // 40, 16 high, with the view scrolled by 30, has its centre at 78.
    const QPointF centre(caret.x() + caret.width() / 2.0 + horizontalScrollBar()->value(),
                         caret.y() + caret.height() / 2.0 + verticalScrollBar()->value());
    // The target has no size, so the caret counts as visible once its centre is inside the inset
    // area.
    scrollRectToVisibleConsideringInsets(QRectF(centre, QSizeF(0, 0)));
}

void QorGrowingTextView::scrollRectToVisibleConsideringInsets(const QRectF &rect)
{
    const QMarginsF content = contentInset();
    const QMarginsF container = textContainerInset();
    const QMarginsF insets(content.left() + container.left() + lineFragmentPadding(),
                           content.top() + container.top(), content.right() + container.right(),
                           content.bottom() + container.bottom());
    // The visible part in content coordinates, the same system as rect; its origin is the scroll
    // position.
    const QRectF bounds(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                        viewport()->height());
    // Nothing moves when the target is already visible. The scroll bar limits the value to its own
    // range, so a negative offset near the top ends at the bar's minimum.
    if (const std::optional<double> offset = growing_text::offsetRevealing(rect, bounds, insets))
        verticalScrollBar()->setValue(int(std::lround(*offset)));
}

}  // namespace components
