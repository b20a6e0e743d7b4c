#pragma once

#include "media/viewer/PaginatedScrollView.h"
#include "media/viewer/ViewableController.h"
#include "media/viewer/ViewerGeometry.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

namespace media {

class HeaderView;
class SlideshowView;
class Viewable;

// The items the viewer shows, one section of a grid.
class ViewerControllerDataSource {
public:
    virtual ~ViewerControllerDataSource() = default;
    virtual int itemCount() const = 0;
    virtual std::shared_ptr<Viewable> viewableAt(const GridIndex &index) = 0;
    // The record name of the item's annotation.
    virtual QString itemIdentifierAt(const GridIndex &index) const = 0;
};

// Told what the viewer does.
class ViewerControllerDelegate {
public:
    virtual ~ViewerControllerDelegate() = default;
    virtual void viewerDidFocus(const GridIndex &index) { (void)index; }
    virtual void viewerDidDismiss() {}
    virtual void viewerDidFailDisplaying(const GridIndex &index, const QString &message)
    {
        (void)index, (void)message;
    }
};

// The full-screen viewer: a black window showing a grid's items one at a time, paged sideways (or as a
// slideshow), with a header bar that a click on the picture shows and hides. Escape or "Close" closes
// it; "Show in Note" hands the item's identifier to whoever opened the viewer. Pages are made once per
// item and kept.
class ViewerController : public QWidget, private ViewableControllerContainerDataSource,
                         private ViewableControllerContainerDelegate, private ViewableControllerHost {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 64;

    ViewerController(const GridIndex &initialIndex, bool isSlideshow, ViewerControllerDataSource *dataSource,
                     ViewerControllerDelegate *delegate, QWidget *parent = nullptr);
    ~ViewerController() override;

    // "Show in Note": given the item's identifier, it opens the item's note and answers whether it
    // could (the viewer then closes; an item whose record is gone leaves it as it is). Without it the
    // button is left out.
    void setShowInNote(std::function<bool(const QString &identifier)> showInNote);
    // The options popover's "Slideshow" (opens a slideshow on the item); without it the choice is left out.
    void setStartSlideshow(std::function<void(const GridIndex &index)> startSlideshow);
    void setAutoplayVideos(bool autoplay) { m_autoplayVideos = autoplay; }
    // Sound through the desktop's output for video pages (off in tests: there may be no device).
    void setAudioEnabled(bool enabled) { m_audioEnabled = enabled; }

    bool isSlideshow() const { return m_isSlideshow; }
    const GridIndex &currentIndexPath() const { return m_currentIndex; }
    bool buttonsAreVisible() const { return m_buttonsAreVisible; }
    bool isPresented() const { return m_isPresented; }
    HeaderView *headerView() const { return m_header; }
    PaginatedScrollView *scrollView() const { return m_scrollView; }
    SlideshowView *slideshowView() const { return m_slideshowView; }

    // The page of an index, made on first request and then kept; it gets the item again every time.
    ViewableController *controllerForIndexPath(const GridIndex &index);
    ViewableController *currentController();

    // Shows the viewer on its initial item.
    void openItem();
    // Closes it; `viewerDidDismiss` and the completion follow once it is gone.
    void closeItem(std::function<void()> completion = {});
    void setBarsVisible(bool visible);
    // Shows the options popover ("Slideshow", "Show in Note") under the menu button.
    void showOptions();

signals:
    void dismissed();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // ViewableControllerContainerDataSource
    int pageCount() const override;
    ViewableController *controllerForPage(int page) override;
    // ViewableControllerContainerDelegate
    void pageBecameCurrent(int page) override;
    void pageStoppedBeingCurrent(int page) override;
    // ViewableControllerHost
    void pageTapped(ViewableController *page) override;
    void pageFailed(ViewableController *page, const QString &message) override;
    bool overlayIsVisible(const ViewableController *page) const override;
    bool pageIsCurrent(const ViewableController *page) const override;
    bool autoplaysVideos(const ViewableController *page) const override;

    void moveToPage(int page);
    void updateTitle();
    std::vector<int> sectionCounts() const;

    bool m_isSlideshow = false;
    ViewerControllerDataSource *m_dataSource = nullptr;
    ViewerControllerDelegate *m_delegate = nullptr;
    GridIndex m_initialIndex;
    GridIndex m_currentIndex;
    bool m_autoplayVideos = false;
    bool m_audioEnabled = false;
    bool m_buttonsAreVisible = true;
    bool m_isPresented = false;
    std::map<int, QPointer<ViewableController>> m_pages;
    PaginatedScrollView *m_scrollView = nullptr;
    SlideshowView *m_slideshowView = nullptr;
    HeaderView *m_header = nullptr;
    std::function<bool(const QString &)> m_showInNote;
    std::function<void(const GridIndex &)> m_startSlideshow;
};

}  // namespace media
