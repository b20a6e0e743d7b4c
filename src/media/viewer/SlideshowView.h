#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QVariantAnimation;

namespace media {

class ViewableController;
class ViewableControllerContainerDataSource;
class ViewableControllerContainerDelegate;

// The viewer's slideshow: one page at a time, fitted to its picture and centred, changing to the next
// picture every six seconds by a one-second cross-fade. Videos are skipped; after the last item the show
// starts over. The timer runs between start() and stop().
class SlideshowView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIntervalMilliseconds = 6000;
    static constexpr int kFadeMilliseconds = 1000;

    SlideshowView(int currentPage, QWidget *parent = nullptr);
    ~SlideshowView() override;

    void setDataSource(ViewableControllerContainerDataSource *source) { m_dataSource = source; }
    void setDelegate(ViewableControllerContainerDelegate *delegate) { m_delegate = delegate; }

    int currentPage() const { return m_currentPage; }
    ViewableController *currentController() const { return m_current; }
    bool isFading() const { return !m_fade.isNull(); }
    QTimer &timer() { return m_timer; }

    // Shows the page of a flat index: at once when `initial`, else by a fade, telling the delegate.
    void showPage(int index, bool initial);
    bool pageIsVideo(int index) const;
    // The timer's step: the next picture, skipping videos.
    void loadNext();
    // Shows the current page and runs the timer (when the current item is a video, the show moves on at
    // once).
    void start();
    void stop();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placePage(ViewableController *page);

    ViewableControllerContainerDataSource *m_dataSource = nullptr;
    ViewableControllerContainerDelegate *m_delegate = nullptr;
    int m_currentPage = 0;
    QPointer<ViewableController> m_current;
    QPointer<ViewableController> m_incoming;
    QPointer<QVariantAnimation> m_fade;
    QTimer m_timer;
};

}  // namespace media
