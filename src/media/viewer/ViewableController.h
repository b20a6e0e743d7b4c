#pragma once

#include "media/viewer/VideoControls.h"
#include "media/viewer/ViewerGeometry.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QToolButton;

namespace media {

class VideoProgressView;
class VideoView;
class Viewable;
class ViewableController;

// What a page asks of the viewer that shows it, and tells it.
class ViewableControllerHost {
public:
    virtual ~ViewableControllerHost() = default;
    virtual void pageTapped(ViewableController *page) = 0;
    virtual void pageFailed(ViewableController *page, const QString &message) = 0;
    virtual bool overlayIsVisible(const ViewableController *page) const = 0;
    virtual bool pageIsCurrent(const ViewableController *page) const = 0;
    virtual bool autoplaysVideos(const ViewableController *page) const = 0;
};

// One page of the full-screen viewer. A picture is shown fitted and can be zoomed (double click, or the
// wheel with Ctrl) up to maximumZoom and dragged while zoomed; the full picture replaces the placeholder
// when it arrives. A video plays in a VideoView with play, pause and repeat buttons and a seek bar. A
// single click asks the viewer to show or hide its bars. A failure is shown on the page and told to the
// viewer.
class ViewableController : public QWidget {
    Q_OBJECT
public:
    static constexpr int kButtonSize = 72;
    static constexpr int kProgressBottomGap = 50;

    explicit ViewableController(QWidget *parent = nullptr);
    ~ViewableController() override;

    void setHost(ViewableControllerHost *host) { m_host = host; }

    // Shows the item when the index is not the one shown (same index: nothing changes).
    void assignItem(std::shared_ptr<Viewable> item, const GridIndex &index);
    const std::shared_ptr<Viewable> &viewable() const { return m_viewable; }
    const std::optional<GridIndex> &indexPath() const { return m_index; }

    // The page became, or stopped being, the one in view.
    void beginDisplay();
    void endDisplay();

    void playVideo();
    void pauseVideo();
    void replayVideo();
    // A single click: toggles the pause button and seek bar while a video plays, then tells the viewer.
    void handleTap();

    double zoomScale() const { return m_zoom; }
    double maximumZoom() const;
    // From 1 to maximumZoom around `point` (page coordinates), else back to 1.
    void toggleZoom(const QPointF &point);
    // Where the picture is drawn now (page coordinates).
    QRectF pictureRect() const;
    QImage shownPicture() const { return m_picture; }

    const VideoControls &controls() const { return m_controls; }
    VideoView *videoView() const { return m_videoView; }
    VideoProgressView *progressView() const { return m_progressView; }
    QToolButton *playButton() const { return m_playButton; }
    QToolButton *pauseButton() const { return m_pauseButton; }
    QToolButton *repeatButton() const { return m_repeatButton; }
    bool isLoadingIndicatorShown() const { return m_spinnerShown; }
    QString failureMessage() const { return m_failure; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool isVideo() const;
    void applyControls();
    void showProgress(double current, double duration);
    void hideOverlayForPlayback();
    void setZoom(double zoom, const QPointF &focus);
    void clampPan();
    void layoutControls();
    void showFailure(const QString &message);

    ViewableControllerHost *m_host = nullptr;
    std::shared_ptr<Viewable> m_viewable;
    std::optional<GridIndex> m_index;
    QImage m_picture;
    double m_zoom = 1.0;
    QPointF m_pan;  // how far the zoomed picture is scrolled
    bool m_spinnerShown = false;
    QString m_failure;
    VideoControls m_controls;
    VideoView *m_videoView = nullptr;
    VideoProgressView *m_progressView = nullptr;
    QToolButton *m_playButton = nullptr;
    QToolButton *m_pauseButton = nullptr;
    QToolButton *m_repeatButton = nullptr;
    QTimer m_singleTap;
    QTimer m_spinnerCheck;
    bool m_pressed = false;
    bool m_dragged = false;
    QPointF m_pressPos;
    QPointF m_pressPan;
};

}  // namespace media
