#pragma once

#include <QPointer>
#include <QWidget>

class QVariantAnimation;

namespace media {

class ViewableController;

// Supplies a page container (the pager or the slideshow) with its pages.
class ViewableControllerContainerDataSource {
public:
    virtual ~ViewableControllerContainerDataSource() = default;
    virtual int pageCount() const = 0;
    virtual ViewableController *controllerForPage(int page) = 0;
};

// Told when the page in view changes.
class ViewableControllerContainerDelegate {
public:
    virtual ~ViewableControllerContainerDelegate() = default;
    virtual void pageBecameCurrent(int page) = 0;
    virtual void pageStoppedBeingCurrent(int page) = 0;
};

// The viewer's horizontal pager: one page per item, each the full width of the view, made lazily (the
// current page and its neighbours). A drag, the wheel or the arrow keys turn a page, gliding to rest;
// only such user moves change the current page and reach the delegate (new page first, then old).
class PaginatedScrollView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kGlideMilliseconds = 200;

    PaginatedScrollView(int currentPage, QWidget *parent = nullptr);
    ~PaginatedScrollView() override;

    void setDataSource(ViewableControllerContainerDataSource *source) { m_dataSource = source; }
    void setDelegate(ViewableControllerContainerDelegate *delegate) { m_delegate = delegate; }

    int currentPage() const { return m_currentPage; }
    // Places the pages for the present size and count and shows the current page (no delegate call).
    void reloadPages();
    // Makes sure the page's controller is in place (pages outside the count are ignored).
    void loadPage(int page);
    bool isPageLoaded(int page) const;

    double contentOffset() const { return m_offset; }
    int contentWidth() const;
    // A user move of the row to `x`, then coming to rest there as after a drag.
    void dragTo(double x);
    // Turns to the page as the user would (animated glide, then the delegate hears of it).
    void turnToPage(int page, bool animated = true);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setOffset(double x);
    void userScrolled();
    void settleAfterDrag();

    ViewableControllerContainerDataSource *m_dataSource = nullptr;
    ViewableControllerContainerDelegate *m_delegate = nullptr;
    QWidget *m_content = nullptr;
    int m_currentPage = 0;
    double m_offset = 0;
    bool m_shouldEvaluate = false;
    bool m_dragging = false;
    bool m_pressed = false;
    double m_pressX = 0;
    double m_pressOffset = 0;
    double m_wheel = 0;
    QPointer<QVariantAnimation> m_glide;
};

}  // namespace media
