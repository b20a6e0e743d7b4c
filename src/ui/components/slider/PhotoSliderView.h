#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace components {

class ImageThumbView;
class ScrollingPageControl;

// A row of image pages that the user swipes through one at a time, with page dots under it. The slider
// loads nothing itself: each time the row comes to rest it asks its owner, through the callback, to fill
// the current page and the next one (see sliderFillRequests), so images arrive lazily one page ahead.
// Pages are framed thumbnails with rounded corners. Drag, wheel and the arrow keys move a page at a time.
class PhotoSliderView : public QWidget {
    Q_OBJECT
public:
    // (current page, page to fill, the view to fill or nullptr when only the current page changed).
    // The owner sets the image now or later on the main thread.
    using ImageCallback = std::function<void(int currentPage, int pageToFill, ImageThumbView *view)>;

    static constexpr int kPageControlHeight = 24;
    static constexpr int kSettleMilliseconds = 220;

    explicit PhotoSliderView(QWidget *parent = nullptr);
    ~PhotoSliderView() override;

    // Builds `count` empty pages (removing everything the row held before, views the owner added to it
    // included), replaces the callback, and reports the page at the row's present offset as if it had
    // just come to rest. A negative count counts as 0.
    void configurePages(int count, ImageCallback callback);

    const QList<ImageThumbView *> &imageViews() const { return m_imageViews; }
    ScrollingPageControl *pageControl() const { return m_pageControl; }
    // The widget that holds the pages side by side (the scroll view's content).
    QWidget *scrollContent() const { return m_content; }
    // The clipping view the row scrolls in; it takes the drags and the wheel.
    QWidget *scrollView() const { return m_viewport; }

    int pageWidth() const;
    double contentOffset() const;
    // Moves the row, kept within its content, without settling (a settle follows the end of a gesture,
    // or pageSettled()).
    void setContentOffset(double x);
    int currentPage() const;

    // The row came to rest: selects the page under the offset and asks for the images it lacks.
    void pageSettled();
    // Glides (or jumps) to a page and settles there.
    void scrollToPage(int page, bool animated = true);

    // Places the pages for the present size.
    void layoutSubviews();

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeRow();
    void settleAfterDrag();

    QWidget *m_viewport = nullptr;
    QWidget *m_content = nullptr;
    ScrollingPageControl *m_pageControl = nullptr;
    QList<ImageThumbView *> m_imageViews;
    ImageCallback m_imageCallback;
    QPointer<QVariantAnimation> m_glide;
    bool m_dragging = false;
    double m_dragStartX = 0;
    double m_dragStartOffset = 0;
    double m_offset = 0;
    double m_wheelAccumulated = 0;
    int m_lastReportedPage = -1;
};

}  // namespace components
