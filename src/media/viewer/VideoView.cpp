/*
 * Checks a video's source, loads it into a player made on first need and paints the frames that
 * the sink delivers. prepare() has to succeed before startPlayback() does anything. Refused
 * sources, decoder errors and oversized pictures all end in fail(), which stops the player and
 * reports once until the next prepare().
 */
#include "media/viewer/VideoView.h"

#include "media/viewer/Viewable.h"
#include "media/viewer/ViewerGeometry.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaMetaData>
#include <QMediaPlayer>
#include <QPainter>
#include <QVideoFrame>
#include <QVideoSink>

namespace media {

QString videoFailureMessage(const QString &reason)
{
    return QObject::tr("The video cannot be played: %1").arg(reason);
}

VideoSourceCheck checkVideoSource(const std::optional<QString> &location, qint64 maxBytes)
{
    if (!location || location->isEmpty())
        return {std::nullopt, QObject::tr("it has no source.")};
    const QUrl asUrl(*location);
    if (asUrl.scheme() == QLatin1String("http") || asUrl.scheme() == QLatin1String("https")) {
        if (!asUrl.isValid() || asUrl.host().isEmpty())
            return {std::nullopt, QObject::tr("its address is not valid.")};
        return {asUrl, QString()};
    }
    // A plain path is no file URL and is used as it stands. Other schemes also land here and are
    // looked up as paths.
    const QString path = asUrl.isLocalFile() ? asUrl.toLocalFile() : *location;
    const QFileInfo info(path);
    if (!info.isFile())
        return {std::nullopt, QObject::tr("the file is missing.")};
    // A file of exactly maxBytes passes. The shift turns bytes into the figure shown: 4 << 30
    // gives 4.
    if (info.size() > maxBytes)
        return {std::nullopt, QObject::tr("the file is larger than %1 GB.").arg(maxBytes >> 30)};
    return {QUrl::fromLocalFile(info.absoluteFilePath()), QString()};
}

VideoView::VideoView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

VideoView::~VideoView()
{
    // The player and sink go first, while this is still a VideoView their signals may reach.
    if (m_player) {
        // Disconnecting comes before stop(), which would otherwise send state changes into a view
        // being destroyed. The sink is deleted after the player that writes to it.
        m_player->disconnect(this);
        m_sink->disconnect(this);
        m_player->stop();
        delete m_player;
        delete m_sink;
    }
}

void VideoView::setImage(const QImage &image)
{
    m_poster = image;
    update();
}

void VideoView::setAudioEnabled(bool enabled)
{
    m_audioEnabled = enabled;
    // A player made later picks up the flag in ensurePlayer(); an existing one gets its output
    // here, once.
    if (m_player && enabled && !m_player->audioOutput())
        m_player->setAudioOutput(new QAudioOutput(m_player));
}

void VideoView::ensurePlayer()
{
    // The early return also keeps the signals below from being connected twice.
    if (m_player)
        return;
    m_player = new QMediaPlayer(this);
    m_sink = new QVideoSink(this);
    m_player->setVideoSink(m_sink);
    if (m_audioEnabled)
        m_player->setAudioOutput(new QAudioOutput(m_player));
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &VideoView::frameArrived);
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64) {
        emit progressed(positionSeconds(), durationSeconds());
    });
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64) {
        emit progressed(positionSeconds(), durationSeconds());
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &text) {
        fail(text.isEmpty() ? tr("the decoder refused it.") : text);
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::InvalidMedia)
            fail(tr("the file is damaged or of a kind that cannot be read."));
        else if (status == QMediaPlayer::EndOfMedia)
            emit ended();
        else if (status == QMediaPlayer::LoadedMedia) {
            // The resolution is known once the media has loaded. Without one toSize() gives -1 by
            // -1, a product of 1 that passes, and frameArrived() then checks the real frames. The
            // limit is an area, so 4320 × 7680 passes too, and the 64-bit product cannot overflow.
            const QSize size = m_player->metaData().value(QMediaMetaData::Resolution).toSize();
            if (qint64(size.width()) * size.height() > kMaxFramePixels)
                fail(tr("its picture is larger than %1 × %2.").arg(7680).arg(4320));
        }
    });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        // Reports one start per run; a pause clears the flag, so resuming emits started() again.
        if (state == QMediaPlayer::PlayingState && !m_reportedStart) {
            m_reportedStart = true;
            emit started();
        } else if (state != QMediaPlayer::PlayingState) {
            m_reportedStart = false;
        }
    });
}

bool VideoView::prepare(const Viewable &item)
{
    // Cleared first, because fail() stays silent while the flag is set and a second bad item would
    // go unreported.
    m_failed = false;
    m_prepared = false;
    const VideoSourceCheck check = checkVideoSource(item.url(), kMaxVideoBytes);
    if (!check.url) {
        fail(check.error);
        return false;
    }
    ensurePlayer();
    m_player->setSource(*check.url);
    // Loading continues in the background: true means that the source was accepted, not that it
    // can be decoded. A later refusal arrives through fail().
    m_prepared = true;
    return true;
}

void VideoView::startPlayback()
{
    if (m_player && m_prepared && !m_failed)
        m_player->play();
}

void VideoView::pause()
{
    if (m_player)
        m_player->pause();
}

void VideoView::stopPlayback()
{
    if (m_player) {
        // Pausing and rewinding, rather than stop(), leaves the player paused at the beginning.
        m_player->pause();
        m_player->setPosition(0);
    }
}

void VideoView::seekSmoothly(double seconds)
{
    if (m_player && m_player->isSeekable())
        m_player->setPosition(qint64(seconds * 1000));
}

void VideoView::seekToStartAndPlay()
{
    if (!m_player || m_failed)
        return;
    m_player->setPosition(0);
    m_player->play();
}

bool VideoView::playbackIsRunning() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

double VideoView::durationSeconds() const
{
    return m_player ? m_player->duration() / 1000.0 : 0;
}

double VideoView::positionSeconds() const
{
    return m_player ? m_player->position() / 1000.0 : 0;
}

void VideoView::frameArrived(const QVideoFrame &frame)
{
    // An invalid or oversized frame is dropped and the last good one stays on screen.
    if (!frame.isValid() || qint64(frame.width()) * frame.height() > kMaxFramePixels)
        return;
    m_frame = frame.toImage();
    update();
}

void VideoView::fail(const QString &reason)
{
    // One bad file may raise both errorOccurred and InvalidMedia; the first reason wins.
    if (m_failed)
        return;
    // Both flags change before stop(), whose signals may come back into this object, and before
    // the emit, so that a slot already sees isPrepared() as false.
    m_failed = true;
    m_prepared = false;
    if (m_player)
        m_player->stop();
    emit failed(videoFailureMessage(reason));
}

void VideoView::paintEvent(QPaintEvent *)
{
    const QImage &shown = m_frame.isNull() ? m_poster : m_frame;
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(aspectFitRect(QSizeF(shown.size()), QRectF(rect())), shown);
}

}  // namespace media
