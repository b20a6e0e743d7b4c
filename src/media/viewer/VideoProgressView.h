#pragma once

#include <QWidget>

class QLabel;

namespace media {

// The seek bar of a video page: elapsed time, a track filling with the progress, a knob to drag and the
// length. The page sets the figures and the label texts; a drag of the knob reports scrubBegan,
// scrubMoved (seconds) and scrubEnded.
class VideoProgressView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 55;

    explicit VideoProgressView(QWidget *parent = nullptr);

    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    double progress() const { return m_progress; }
    void setProgress(double seconds) { m_progress = seconds; }
    QLabel *currentTimeLabel() const { return m_currentTimeLabel; }
    QLabel *durationTimeLabel() const { return m_durationTimeLabel; }
    QRectF trackRect() const { return m_track; }
    QRectF fillRect() const { return m_fill; }
    QRectF knobRect() const { return m_knob; }

    // Places labels, track and knob for the present figures.
    void layoutBar();

signals:
    void scrubBegan();
    void scrubMoved(double seconds);
    void scrubEnded();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double m_duration = 0;
    double m_progress = 0;
    QLabel *m_currentTimeLabel = nullptr;
    QLabel *m_durationTimeLabel = nullptr;
    QRectF m_track;
    QRectF m_fill;
    QRectF m_knob;
    bool m_dragging = false;
    double m_lastX = 0;
};

}  // namespace media
