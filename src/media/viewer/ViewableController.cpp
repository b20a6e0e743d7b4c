/*
 * Shows one picture or video on a black page and turns mouse input into taps, drags and zoom.
 * assignItem resets the page for a new index, beginDisplay loads the picture or prepares the
 * video, and endDisplay stops playback and zooms out. Buttons and playback signals change
 * m_controls, and applyControls then carries that state over to the widgets. Where a picture is
 * drawn follows from m_zoom and m_pan together, so setZoom and the drag code finish with clampPan.
 * The bars belong to the host, which the page reaches through m_host when one is set.
 */
#include "media/viewer/ViewableController.h"

#include "media/viewer/PlaybackTime.h"
#include "media/viewer/VideoProgressView.h"
#include "media/viewer/VideoView.h"
#include "media/viewer/Viewable.h"
#include "platform/ui/SymbolIcons.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace media {

namespace {
constexpr int kSpinnerDelayMs = 500;
// A press that moves further than this is a drag, not a click.
constexpr double kClickSlop = 6;

// The parent owns the button. It starts hidden, and applyControls decides when it shows.
QToolButton *makeVideoButton(QWidget *parent, const QString &symbol, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(name);
    button->setAutoRaise(true);
    button->setIconSize(QSize(ViewableController::kButtonSize, ViewableController::kButtonSize));
    button->setIcon(ui::SymbolIcons::icon(symbol, ViewableController::kButtonSize, QColor(255, 255, 255, 230)));
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    button->hide();
    return button;
}
}  // namespace

ViewableController::ViewableController(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    // Made before the buttons and the seek bar, so that these siblings stack above the video.
    m_videoView = new VideoView(this);
    m_videoView->hide();
    // Clicks on the video fall through to this page, whose mouse handlers turn them into taps.
    m_videoView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_playButton = makeVideoButton(this, QStringLiteral("play.circle.fill"), tr("Play"));
    m_repeatButton = makeVideoButton(this, QStringLiteral("arrow.counterclockwise.circle.fill"), tr("Play Again"));
    m_pauseButton = makeVideoButton(this, QStringLiteral("pause.circle.fill"), tr("Pause"));
    m_progressView = new VideoProgressView(this);
    m_progressView->hide();
    connect(m_playButton, &QToolButton::clicked, this, &ViewableController::playVideo);
    connect(m_pauseButton, &QToolButton::clicked, this, &ViewableController::pauseVideo);
    connect(m_repeatButton, &QToolButton::clicked, this, &ViewableController::replayVideo);
    connect(m_videoView, &VideoView::started, this, &ViewableController::hideOverlayForPlayback);
    connect(m_videoView, &VideoView::progressed, this, &ViewableController::showProgress);
    connect(m_videoView, &VideoView::ended, this, [this] {
        m_controls.ended();
        applyControls();
    });
    connect(m_videoView, &VideoView::failed, this, &ViewableController::showFailure);
    // Scrubbing pauses the video, seeks while the handle moves and starts playback on release,
    // even if the video was paused before.
    connect(m_progressView, &VideoProgressView::scrubBegan, m_videoView, &VideoView::pause);
    connect(m_progressView, &VideoProgressView::scrubMoved, m_videoView, &VideoView::seekSmoothly);
    connect(m_progressView, &VideoProgressView::scrubEnded, m_videoView, &VideoView::startPlayback);
    m_singleTap.setSingleShot(true);
    connect(&m_singleTap, &QTimer::timeout, this, &ViewableController::handleTap);
    m_spinnerCheck.setSingleShot(true);
    m_spinnerCheck.setInterval(kSpinnerDelayMs);
    connect(&m_spinnerCheck, &QTimer::timeout, this, [this] {
        // Checked when the timer fires, not when it starts: a page that has a placeholder by then
        // shows no loading text.
        m_spinnerShown = m_picture.isNull() && !isVideo();
        update();
    });
}

ViewableController::~ViewableController() = default;

bool ViewableController::isVideo() const
{
    return m_viewable && m_viewable->type() == ViewableType::video;
}

void ViewableController::assignItem(std::shared_ptr<Viewable> item, const GridIndex &index)
{
    // ViewerController assigns the item each time it looks a page up, so this return is what keeps
    // zoom, pan and playback state across those calls.
    if (m_index && *m_index == index)
        return;
    m_index = index;
    m_viewable = std::move(item);
    m_failure.clear();
    m_zoom = 1.0;
    m_pan = QPointF();
    m_picture = m_viewable ? m_viewable->placeholder() : QImage();
    m_videoView->setImage(m_picture);
    m_videoView->setVisible(isVideo());
    // Fresh controls, so that a reused page does not keep the buttons of its former item.
    m_controls = VideoControls{};
    applyControls();
    update();
}

void ViewableController::beginDisplay()
{
    if (!m_viewable)
        return;
    if (isVideo()) {
        const bool autoplay = m_host && m_host->autoplaysVideos(this);
        // Without autoplay the still stays in view until the user presses play, so the full one is
        // fetched; with autoplay the placeholder is enough.
        if (!autoplay) {
            m_viewable->loadImage([this](const QImage &image, const QString &) {
                if (!image.isNull())
                    m_videoView->setImage(image);
            });
        }
        // A video that is already prepared is not prepared again when the page comes back into
        // view. If preparing fails, the controls stay as they are and nothing plays.
        if (!m_videoView->isPrepared() && !m_videoView->prepare(*m_viewable))
            return;
        m_controls.displayBegan(autoplay);
        applyControls();
        if (autoplay)
            m_videoView->startPlayback();
        return;
    }
    // Started before the load, because the completion may run inside loadImage, as Photo's does,
    // and has to find the timer running to stop it.
    m_spinnerCheck.start();
    m_viewable->loadImage([this](const QImage &image, const QString &) {
        m_spinnerCheck.stop();
        m_spinnerShown = false;
        // A null image leaves the placeholder in place.
        if (!image.isNull())
            m_picture = image;
        update();
    });
}

void ViewableController::endDisplay()
{
    if (!m_viewable)
        return;
    if (isVideo()) {
        m_videoView->stopPlayback();
        // After a failure the controls stay hidden under the message, as showFailure left them.
        if (m_failure.isEmpty()) {
            m_controls.displayEnded();
            applyControls();
        }
    }
    setZoom(1.0, rect().center());
}

void ViewableController::playVideo()
{
    m_controls.playPressed();
    applyControls();
    m_videoView->startPlayback();
    hideOverlayForPlayback();
}

void ViewableController::pauseVideo()
{
    m_controls.pausePressed();
    applyControls();
    m_videoView->pause();
}

// The controls are told whether the bars are up, as the host sees it; without a host the answer is
// false.
void ViewableController::replayVideo()
{
    m_controls.repeatPressed(m_host && m_host->overlayIsVisible(this));
    applyControls();
    m_videoView->seekToStartAndPlay();
}

void ViewableController::handleTap()
{
    // Only a running video changes its own controls on a tap; the host hears of every tap.
    if (m_videoView->playbackIsRunning()) {
        m_controls.tappedWhilePlaying();
        applyControls();
    }
    if (m_host)
        m_host->pageTapped(this);
}

void ViewableController::hideOverlayForPlayback()
{
    // pageTapped is a toggle in the host, so the visibility check is what makes this hide only.
    // playVideo and the started signal can both come here for one start, and the second call must
    // not bring the bars back.
    if (m_host && m_host->overlayIsVisible(this))
        m_host->pageTapped(this);
}

void ViewableController::showProgress(double current, double duration)
{
    m_progressView->setProgress(current);
    m_progressView->currentTimeLabel()->setText(formatPlaybackTime(current));
    // The duration label is formatted again only when the duration changes, while the current time
    // is written on every call.
    if (duration != m_progressView->duration()) {
        m_progressView->setDuration(duration);
        m_progressView->durationTimeLabel()->setText(formatPlaybackTime(duration));
    }
    m_progressView->layoutBar();
}

void ViewableController::showFailure(const QString &message)
{
    // The message stays until assignItem gives the page another index; until then paintEvent draws
    // it and endDisplay leaves the controls alone.
    m_failure = message;
    // The page draws the still itself under the message.
    m_videoView->hide();
    m_controls = VideoControls{};
    applyControls();
    update();
    if (m_host)
        m_host->pageFailed(this, message);
}

void ViewableController::applyControls()
{
    const bool video = isVideo();
    m_playButton->setVisible(video && m_controls.play);
    m_pauseButton->setVisible(video && m_controls.pause);
    m_repeatButton->setVisible(video && m_controls.repeat);
    m_progressView->setVisible(video && m_controls.progress);
}

double ViewableController::maximumZoom() const
{
    // The namespace is needed: a plain maximumZoom would find this method instead of the free
    // function.
    return media::maximumZoom(QSizeF(m_picture.size()), QSizeF(size()));
}

QRectF ViewableController::pictureRect() const
{
    const QSizeF page(size());
    const QRectF fitted = fittedPictureRect(QSizeF(m_picture.size()), page * m_zoom, page);
    // A positive pan moves the picture left and up, showing what lies further right and down.
    return fitted.translated(-m_pan);
}

void ViewableController::setZoom(double zoom, const QPointF &focus)
{
    const QRectF before = pictureRect();
    // The inner max keeps the upper bound from falling below 1, since std::clamp needs its bounds
    // in order.
    m_zoom = std::clamp(zoom, 1.0, std::max(1.0, maximumZoom()));
    // Keep the picture point under the focus where it was, when that point lies on the picture.
    const QRectF after = pictureRect();
    if (before.width() > 0 && before.height() > 0) {
        // u and v are the focus as fractions of the picture. With a picture at 0,0 sized 800 x 600
        // and the focus at 600,300 they are 0.75 and 0.5. If zoom 2 makes it 1600 x 1200 at 0,0,
        // that point would land at 1200,600, so the pan grows by 600,300 to bring it back under
        // the focus.
        const double u = (focus.x() - before.x()) / before.width();
        const double v = (focus.y() - before.y()) / before.height();
        m_pan += QPointF(after.x() + u * after.width() - focus.x(), after.y() + v * after.height() - focus.y());
    }
    clampPan();
    update();
}

void ViewableController::clampPan()
{
    const QSizeF page(size());
    const QRectF fitted = fittedPictureRect(QSizeF(m_picture.size()), page * m_zoom, page);
    // The pan runs from 0 to the part of the picture past the page's edge: a right edge at 1600 on
    // a page 800 wide allows 0 to 800. Where nothing sticks out the limit is 0, which also drops
    // an old pan after zooming out.
    const double maxX = std::max(0.0, fitted.right() - page.width());
    const double maxY = std::max(0.0, fitted.bottom() - page.height());
    m_pan = QPointF(std::clamp(m_pan.x(), 0.0, maxX), std::clamp(m_pan.y(), 0.0, maxY));
}

void ViewableController::toggleZoom(const QPointF &point)
{
    if (isVideo())
        return;
    // The exact comparison works because setZoom clamps to exactly 1.0. From any zoom above that,
    // a double click goes back to 1.
    setZoom(m_zoom == 1.0 ? maximumZoom() : 1.0, point);
}

void ViewableController::layoutControls()
{
    const int s = kButtonSize;
    // The three buttons share one place: on an 800 x 600 page a 72 pixel button starts at 364,264.
    const QRect centre((width() - s) / 2, (height() - s) / 2, s, s);
    for (QToolButton *button : {m_playButton, m_repeatButton, m_pauseButton})
        button->setGeometry(centre);
    m_progressView->setGeometry(0, height() - kProgressBottomGap - VideoProgressView::kHeight, width(),
                                VideoProgressView::kHeight);
    m_videoView->setGeometry(aspectFitRect(QSizeF(m_videoView->image().size()), QRectF(rect())).toRect());
    if (m_videoView->image().isNull())
        m_videoView->setGeometry(rect());
}

void ViewableController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutControls();
    // A new page size changes how far the picture sticks out, so the old pan may be out of range.
    clampPan();
}

void ViewableController::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A video's picture is painted here only after a failure; otherwise the video view shows it.
    if ((!isVideo() || !m_failure.isEmpty()) && !m_picture.isNull())
        painter.drawImage(pictureRect(), m_picture);
    painter.setPen(QColor(235, 235, 235));
    if (!m_failure.isEmpty()) {
        QFont font = painter.font();
        font.setPixelSize(16);
        painter.setFont(font);
        painter.fillRect(rect(), QColor(0, 0, 0, 170));
        painter.drawText(rect().adjusted(40, 0, -40, 0), Qt::AlignCenter | Qt::TextWordWrap, m_failure);
    } else if (m_spinnerShown) {
        painter.drawText(rect(), Qt::AlignCenter, tr("Loading…"));
    }
}

void ViewableController::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragged = false;
    m_pressPos = event->position();
    // Moves are measured from the press, so each one starts from this saved pan and rounding does
    // not add up.
    m_pressPan = m_pan;
}

void ViewableController::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF moved = event->position() - m_pressPos;
    // A move of 4,4 is about 5.7 long and still a click; 5,4 is about 6.4 and a drag. Once set,
    // the flag holds until the next press, even if the pointer returns.
    if (!m_dragged && std::hypot(moved.x(), moved.y()) > kClickSlop)
        m_dragged = true;
    if (m_dragged && m_zoom > 1.0) {
        // The picture follows the pointer: dragging 30 to the right lowers the horizontal pan by
        // 30.
        m_pan = m_pressPan - moved;
        clampPan();
        update();
    } else if (m_dragged) {
        // Not zoomed: the drag belongs to the pager around the page.
        event->ignore();
    }
}

void ViewableController::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragged) {
        if (m_zoom <= 1.0)
            event->ignore();
        return;
    }
    // A picture waits to see whether a second click makes a double click; a video has none.
    if (isVideo())
        handleTap();
    else
        m_singleTap.start(QApplication::doubleClickInterval());
}

void ViewableController::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends press, release, double click, release. The first release started the single-click
    // timer, which is stopped here, and with m_pressed false the last release does nothing.
    m_singleTap.stop();
    m_pressed = false;
    if (isVideo())
        return handleTap();
    toggleZoom(event->position());
}

void ViewableController::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier) || isVideo())
        return event->ignore();
    // A usual wheel notch gives 120, so one notch zooms by 1.25 and two by 1.5625; a negative
    // delta divides instead. setZoom keeps the result in range.
    const double steps = event->angleDelta().y() / 120.0;
    setZoom(m_zoom * std::pow(1.25, steps), event->position());
}

}  // namespace media
