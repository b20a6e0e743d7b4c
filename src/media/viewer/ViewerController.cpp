/*
 * Runs the viewer window over the items of a data source. It makes pages on demand, keeps them by
 * flat index and serves them to a paged view or a slideshow, whichever the constructor made.
 * m_currentIndex ties the parts together: moveToPage sets it, and the title, the delegate calls
 * and the space key work from it. When the container reports a page change, the old page gets
 * endDisplay and the new one beginDisplay. closeItem has an effect only after openItem has marked
 * the viewer as presented.
 */
#include "media/viewer/ViewerController.h"

#include "media/viewer/HeaderView.h"
#include "media/viewer/SlideshowView.h"
#include "media/viewer/VideoView.h"
#include "media/viewer/Viewable.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace media {

namespace {
// The close completes after the window is gone, as a closing animation would let it.
constexpr int kDismissDelayMs = 100;
}  // namespace

ViewerController::ViewerController(const GridIndex &initialIndex, bool isSlideshow,
                                   ViewerControllerDataSource *dataSource, ViewerControllerDelegate *delegate,
                                   QWidget *parent)
    : QWidget(parent), m_isSlideshow(isSlideshow), m_dataSource(dataSource), m_delegate(delegate),
      m_initialIndex(initialIndex), m_currentIndex(initialIndex)
{
    setWindowTitle(tr("Photos"));
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);
    const int flat = flatIndexOfIndexPath(sectionCounts(), initialIndex);
    // Exactly one of the two containers is made and the other pointer stays null, which is why
    // later code tests them before use.
    if (isSlideshow) {
        m_slideshowView = new SlideshowView(flat, this);
        m_slideshowView->setDataSource(this);
        m_slideshowView->setDelegate(this);
    } else {
        m_scrollView = new PaginatedScrollView(flat, this);
        m_scrollView->setDataSource(this);
        m_scrollView->setDelegate(this);
    }
    m_header = new HeaderView(this);
    m_header->showInNoteButton()->hide();
    connect(m_header, &HeaderView::clearTapped, this, [this] { closeItem(); });
    connect(m_header, &HeaderView::menuTapped, this, [this] { showOptions(); });
    connect(m_header, &HeaderView::showInNoteTapped, this, [this] {
        if (!m_showInNote || !m_dataSource)
            return;
        // The viewer closes only when the callback answers true.
        if (m_showInNote(m_dataSource->itemIdentifierAt(m_currentIndex)))
            closeItem();
    });
}

ViewerController::~ViewerController()
{
    // Child widgets are destroyed after this destructor body, so the slideshow is stopped while
    // its data source and delegate, this object, is still whole.
    if (m_slideshowView)
        m_slideshowView->stop();
}

void ViewerController::setShowInNote(std::function<bool(const QString &)> showInNote)
{
    m_showInNote = std::move(showInNote);
    m_header->showInNoteButton()->setVisible(bool(m_showInNote));
    m_header->setGeometry(0, 0, width(), kHeaderHeight);
}

void ViewerController::setStartSlideshow(std::function<void(const GridIndex &)> startSlideshow)
{
    m_startSlideshow = std::move(startSlideshow);
}

std::vector<int> ViewerController::sectionCounts() const
{
    // One section holding all items; without a data source it is a section of 0.
    return {m_dataSource ? m_dataSource->itemCount() : 0};
}

ViewableController *ViewerController::controllerForIndexPath(const GridIndex &index)
{
    if (!m_dataSource)
        return nullptr;
    const int flat = flatIndexOfIndexPath(sectionCounts(), index);
    // The lookup adds an empty entry for a new index. A QPointer turns null when its page is
    // deleted, so such a page is made anew.
    QPointer<ViewableController> &page = m_pages[flat];
    if (!page) {
        page = new ViewableController(this);
        page->hide();
        page->setHost(this);
        // Read once, when the page is made: a later setAudioEnabled reaches only pages made after
        // it.
        page->videoView()->setAudioEnabled(m_audioEnabled);
    }
    // Runs for kept pages too, where the page ignores an index it already shows. The returned page
    // is null only without a data source.
    page->assignItem(m_dataSource->viewableAt(index), index);
    return page;
}

ViewableController *ViewerController::currentController()
{
    return controllerForIndexPath(m_currentIndex);
}

int ViewerController::pageCount() const
{
    return m_dataSource ? m_dataSource->itemCount() : 0;
}

ViewableController *ViewerController::controllerForPage(int page)
{
    const auto index = indexPathForFlatIndex(sectionCounts(), page);
    // A page number with no matching index gives null.
    return index ? controllerForIndexPath(*index) : nullptr;
}

void ViewerController::openItem()
{
    if (m_scrollView)
        m_scrollView->reloadPages();
    m_isPresented = true;
    updateTitle();
    setBarsVisible(true);
    if (m_slideshowView) {
        // A slideshow opens with its bars hidden: the pictures have the whole window.
        setBarsVisible(false);
        m_slideshowView->start();
    }
    // With no items there is no page to begin, and the delegate is not told of a focus.
    if (pageCount() > 0) {
        currentController()->beginDisplay();
        if (m_delegate)
            m_delegate->viewerDidFocus(m_currentIndex);
    }
    setFocus(Qt::OtherFocusReason);
    if (m_scrollView)
        m_scrollView->setFocus(Qt::OtherFocusReason);
}

void ViewerController::closeItem(std::function<void()> completion)
{
    // On a viewer that is not presented the completion is dropped, not called.
    if (!m_isPresented)
        return;
    if (m_slideshowView)
        m_slideshowView->stop();
    // The page ends its display before the window hides, so a playing video stops at once and not
    // after the delay.
    if (pageCount() > 0)
        currentController()->endDisplay();
    hide();
    // The viewer is the timer's context: if it is destroyed within the delay, neither the delegate
    // nor the completion is called. Otherwise the order is the delegate, the completion, then the
    // dismissed signal, all with m_isPresented already false.
    QTimer::singleShot(kDismissDelayMs, this, [this, completion = std::move(completion)] {
        m_isPresented = false;
        if (m_delegate)
            m_delegate->viewerDidDismiss();
        if (completion)
            completion();
        emit dismissed();
    });
}

void ViewerController::setBarsVisible(bool visible)
{
    m_buttonsAreVisible = visible;
    m_header->setVisible(visible);
}

void ViewerController::showOptions()
{
    QMenu menu(this);
    if (m_startSlideshow && !m_isSlideshow) {
        menu.addAction(tr("Slideshow"), this, [this] {
            // The index and the function are copied because the completion runs later, after the
            // menu and this call are done.
            const GridIndex index = m_currentIndex;
            auto start = m_startSlideshow;
            closeItem([start, index] { start(index); });
        });
    }
    // The action clicks the header's own button, so both ways in share one path.
    if (m_showInNote)
        menu.addAction(tr("Show in Note"), m_header->showInNoteButton(), &QPushButton::click);
    menu.addAction(tr("Close Viewer"), this, [this] { closeItem(); });
    QPushButton *anchor = m_header->menuButton();
    // Lines up the menu's right edge with the button's: a button 40 wide and a menu 180 wide give
    // an offset of -140. exec returns once the menu is closed.
    menu.exec(anchor->mapToGlobal(QPoint(anchor->width() - menu.sizeHint().width(), anchor->height())));
}

void ViewerController::pageBecameCurrent(int page)
{
    moveToPage(page);
}

void ViewerController::pageStoppedBeingCurrent(int page)
{
    if (ViewableController *old = controllerForPage(page))
        old->endDisplay();
}

void ViewerController::moveToPage(int page)
{
    const auto index = indexPathForFlatIndex(sectionCounts(), page);
    if (!index)
        return;
    // Set before beginDisplay, because pageFailed reports this index if the page fails while it
    // begins.
    m_currentIndex = *index;
    updateTitle();
    controllerForIndexPath(*index)->beginDisplay();
    if (m_delegate)
        m_delegate->viewerDidFocus(*index);
}

void ViewerController::updateTitle()
{
    const int count = pageCount();
    if (count == 0) {
        m_header->setTitle(tr("No photos"));
        return;
    }
    // Flat indexes start at 0 and the title at 1: index 4 of 12 items reads "5 of 12".
    m_header->setTitle(tr("%1 of %2").arg(flatIndexOfIndexPath(sectionCounts(), m_currentIndex) + 1).arg(count));
}

void ViewerController::pageTapped(ViewableController *)
{
    // A toggle, so a caller that wants the bars hidden has to ask overlayIsVisible first.
    setBarsVisible(!m_buttonsAreVisible);
}

void ViewerController::pageFailed(ViewableController *, const QString &message)
{
    if (m_delegate)
        m_delegate->viewerDidFailDisplaying(m_currentIndex, message);
}

bool ViewerController::overlayIsVisible(const ViewableController *) const
{
    return m_buttonsAreVisible;
}

bool ViewerController::pageIsCurrent(const ViewableController *page) const
{
    // find, unlike the lookup in controllerForIndexPath, adds no entry, so asking about a page
    // never makes one.
    const auto found = m_pages.find(flatIndexOfIndexPath(sectionCounts(), m_currentIndex));
    return found != m_pages.end() && found->second == page;
}

bool ViewerController::autoplaysVideos(const ViewableController *) const
{
    return m_autoplayVideos;
}

void ViewerController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_scrollView)
        m_scrollView->setGeometry(rect());
    if (m_slideshowView)
        m_slideshowView->setGeometry(rect());
    m_header->setGeometry(0, 0, width(), kHeaderHeight);
    // The header has to stay above the container that fills the window, or the pages would cover
    // it.
    m_header->raise();
}

void ViewerController::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        closeItem();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_scrollView) {
            // From page 3, Right asks for page 4 and Left for page 2. A slideshow has no paged
            // view, so there the keys go to the base class.
            m_scrollView->turnToPage(m_scrollView->currentPage() + (event->key() == Qt::Key_Right ? 1 : -1));
            return;
        }
        break;
    case Qt::Key_Space:
        // A count above 0 means there is a data source, so currentController does not return null
        // here.
        if (pageCount() > 0) {
            ViewableController *page = currentController();
            // Space plays or pauses a video; on a picture the key goes on to the base class.
            if (page->viewable() && page->viewable()->type() == ViewableType::video) {
                if (page->videoView()->playbackIsRunning())
                    page->pauseVideo();
                else
                    page->playVideo();
                return;
            }
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace media
