#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <optional>

class QMediaPlayer;
class QVideoSink;
class QVideoFrame;

namespace media {

class Viewable;

// Where a video item's content may come from: a local file no larger than kMaxVideoBytes, or an http(s)
// address. Anything else, with the message to show.
struct VideoSourceCheck {
    std::optional<QUrl> url;
    QString error;
};
VideoSourceCheck checkVideoSource(const std::optional<QString> &location, qint64 maxBytes);

// Plays the video of a viewer item, drawing its frames (or, until the first one, the item's still) fitted
// into its bounds. Qt Multimedia decodes; the view keeps no audio device of its own unless asked, so it
// plays silently where there is none. Failures (no source, a file too large, a picture too large, a
// stream the decoders refuse) arrive as `failed` with a message.
class VideoView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kMaxVideoBytes = qint64(4) << 30;
    // The largest frame accepted, in pixels (8K UHD).
    static constexpr qint64 kMaxFramePixels = qint64(7680) * 4320;

    explicit VideoView(QWidget *parent = nullptr);
    ~VideoView() override;

    // The still shown until the first frame arrives.
    void setImage(const QImage &image);
    QImage image() const { return m_poster; }
    // The frame shown last; null before the first.
    QImage currentFrame() const { return m_frame; }

    // Sends the sound to the desktop's default output (the application does; tests do not).
    void setAudioEnabled(bool enabled);

    // Loads the item's video, paused at its start. False (after `failed`) when it has no usable source.
    bool prepare(const Viewable &item);
    void startPlayback();
    void pause();
    void stopPlayback();
    // Seeks without stopping the picture, as a knob drag does.
    void seekSmoothly(double seconds);
    void seekToStartAndPlay();
    bool playbackIsRunning() const;
    bool isPrepared() const { return m_prepared; }
    double durationSeconds() const;
    double positionSeconds() const;
    QMediaPlayer *player() const { return m_player; }

signals:
    void started();
    void progressed(double currentSeconds, double durationSeconds);
    void ended();
    void failed(const QString &message);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void frameArrived(const QVideoFrame &frame);
    void fail(const QString &message);
    void ensurePlayer();

    QMediaPlayer *m_player = nullptr;
    QVideoSink *m_sink = nullptr;
    QImage m_poster;
    QImage m_frame;
    bool m_audioEnabled = false;
    bool m_prepared = false;
    bool m_failed = false;
    bool m_reportedStart = false;
};

// The message of every failure of the viewer's video path.
QString videoFailureMessage(const QString &reason);

}  // namespace media
