#pragma once

#include "platform/foundation/WeakDelegate.h"
#include "ui/components/textviews/GrowingTextHeight.h"
#include "ui/components/textviews/QorPlaceholderTextView.h"

#include <QPointer>

#include <functional>

namespace ui {
class Animation;
}

namespace components {

class QorGrowingTextView;

// Hears of the growing text view's height changes; both operations are optional.
class QorGrowingTextViewDelegate {
public:
    virtual ~QorGrowingTextViewDelegate() = default;
    // Before a height change is applied.
    virtual void growingTextViewWillChangeHeight(QorGrowingTextView *view, double from, double to)
    {
        Q_UNUSED(view)
        Q_UNUSED(from)
        Q_UNUSED(to)
    }
    // After it is applied and the caret was scrolled into view; for an animated change, when the
    // animation ends, also when it was cut short.
    virtual void growingTextViewDidChangeHeight(QorGrowingTextView *view, double from, double to)
    {
        Q_UNUSED(view)
        Q_UNUSED(from)
        Q_UNUSED(to)
    }
};

// A placeholder text view whose height follows its content: it grows line by line from
// minimumNumberOfLines up to maximumNumberOfLines, then scrolls inside itself to keep the caret visible.
// The height is measured on a private copy of the text (or of the placeholder while the text is empty).
//
// A new height goes to the place that decides the view's height: a height the owner pinned with
// setFixedHeight() is pinned anew; in a layout the size hint changes; otherwise the view is resized with
// its top left corner kept.
class QorGrowingTextView : public QorPlaceholderTextView {
    Q_OBJECT
    Q_PROPERTY(bool animateHeightChange READ animateHeightChange WRITE setAnimateHeightChange)
    Q_PROPERTY(double heightChangeAnimationDuration READ heightChangeAnimationDuration WRITE
                   setHeightChangeAnimationDuration)
    Q_PROPERTY(int maximumNumberOfLines READ maximumNumberOfLines WRITE setMaximumNumberOfLines)
    Q_PROPERTY(int minimumNumberOfLines READ minimumNumberOfLines WRITE setMinimumNumberOfLines)
public:
    using HeightChangeBlock = std::function<void(double oldHeight, double newHeight)>;

    explicit QorGrowingTextView(QWidget *parent = nullptr);
    ~QorGrowingTextView() override;

    double calculatedHeight() const;
    double heightForNumberOfLines(int lines) const;
    // Line fragments the view's own layout holds now.
    int numberOfLines() const;

    bool animateHeightChange() const { return m_animateHeightChange; }
    void setAnimateHeightChange(bool animate) { m_animateHeightChange = animate; }
    double heightChangeAnimationDuration() const { return m_heightChangeAnimationDuration; }
    void setHeightChangeAnimationDuration(double seconds) { m_heightChangeAnimationDuration = seconds; }
    const HeightChangeBlock &heightChangeUserActionsBlock() const { return m_heightChangeUserActionsBlock; }
    void setHeightChangeUserActionsBlock(HeightChangeBlock block)
    {
        m_heightChangeUserActionsBlock = std::move(block);
    }
    // Held weakly when the delegate is a QObject; otherwise the owner clears it before the delegate goes.
    QorGrowingTextViewDelegate *growingTextViewDelegate() const;
    void setGrowingTextViewDelegate(QorGrowingTextViewDelegate *delegate);

    int maximumNumberOfLines() const { return m_maximumNumberOfLines; }
    void setMaximumNumberOfLines(int lines);
    int minimumNumberOfLines() const { return m_minimumNumberOfLines; }
    void setMinimumNumberOfLines(int lines);

    void setAttributedPlaceholder(const std::optional<text::AttributedString> &placeholder) override;
    void setAttributedText(const text::AttributedString &text) override;

    void refreshHeightIfNeeded(bool animated);
    // Scrolls so that `rect` (content coordinates) lies inside the insets, with twice their margin.
    void scrollRectToVisibleConsideringInsets(const QRectF &rect);
    void scrollToCaret();

    QSize sizeHint() const override;

private:
    enum class HeightTarget { Pinned, Layout, Frame };
    HeightTarget heightTarget() const;
    void updateHeight(double oldHeight, double newHeight);
    void applyHeight(double height);
    void finishHeightChange(double oldHeight, double newHeight);
    growing_text::LineMetrics lineMetrics() const;
    std::optional<growing_text::MeasuredContent> measureContent() const;

    bool m_animateHeightChange = true;
    double m_heightChangeAnimationDuration = 0.35;
    HeightChangeBlock m_heightChangeUserActionsBlock;
    foundation::WeakDelegate<QorGrowingTextViewDelegate> m_delegate;
    int m_maximumNumberOfLines = 5;
    int m_minimumNumberOfLines = 1;
    QSizeF m_contentSize;
    bool m_settingText = false;
    std::optional<double> m_animatedHeight;
    QPointer<ui::Animation> m_heightAnimation;
};

}  // namespace components
