/*
 * Draws the seek bar and turns knob drags into seconds. The figures and label texts pass through
 * layoutBar() into the track, fill and knob rectangles, which painting and the mouse handlers then
 * read. Setting a figure or a text moves nothing by itself, so layoutBar() has to be called
 * afterwards.
 */
#include "media/viewer/VideoProgressView.h"

#include "media/viewer/PlaybackTime.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace media {

namespace {
double textWidth(const QLabel *label)
{
    // An empty label measures 0 and takes up just its padding in the layout.
    return label->text().isEmpty() ? 0 : label->fontMetrics().boundingRect(label->text()).width();
}
}  // namespace

VideoProgressView::VideoProgressView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    for (QLabel **label : {&m_currentTimeLabel, &m_durationTimeLabel}) {
        *label = new QLabel(this);
        QFont font = (*label)->font();
        font.setPixelSize(14);
        (*label)->setFont(font);
        (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        (*label)->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    }
}

void VideoProgressView::layoutBar()
{
    const ProgressBarLayout layout = layoutProgressBar(width(), textWidth(m_currentTimeLabel),
                                                       textWidth(m_durationTimeLabel), m_progress, m_duration);
    m_currentTimeLabel->setGeometry(layout.elapsedLabel.toRect());
    m_durationTimeLabel->setGeometry(layout.durationLabel.toRect());
    m_track = layout.track;
    m_fill = layout.fill;
    m_knob = layout.knob;
    update();
}

void VideoProgressView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutBar();
}

void VideoProgressView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QPainterPath track;
    track.addRoundedRect(m_track, 3, 3);
    // The clip rounds the ends of both fills. It is lifted before the knob, which is 16 high
    // against a track of 6 and would be cut.
    painter.setClipPath(track);
    QColor back(Qt::white);
    back.setAlphaF(0.2);
    painter.fillRect(m_track, back);
    // m_fill starts at 0,0 of the track, so it is moved into widget coordinates first.
    painter.fillRect(m_fill.translated(m_track.topLeft()).intersected(m_track), Qt::white);
    painter.setClipping(false);
    // The knob: a round white handle centred in its box.
    const QPointF centre = m_knob.center();
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 8, 8);
}

void VideoProgressView::mousePressEvent(QMouseEvent *event)
{
    // The grab area is the whole knob box plus 10 above and below, larger than the circle drawn.
    if (event->button() != Qt::LeftButton || !m_knob.adjusted(0, -10, 0, 10).contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_lastX = event->position().x();
    emit scrubBegan();
}

void VideoProgressView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // Moving by the difference keeps the grip where the knob was caught: centre 125, pressed at
    // 130 and dragged to 140, gives 135, not 140.
    const double centreX = m_knob.center().x() + (event->position().x() - m_lastX);
    const auto seconds = scrubSeconds(centreX, m_track, m_duration);
    // No scrubMoved is sent here, and m_progress keeps its last value from inside the track.
    if (!seconds) {
        // At or past an end only the knob moves, pinned to that end.
        const double fraction = m_track.width() > 0 && centreX >= m_track.x() + m_track.width() ? 1 : 0;
        m_knob.moveLeft(m_track.x() + m_track.width() * fraction - m_knob.width() / 2);
        update();
        return;
    }
    m_lastX = event->position().x();
    m_progress = *seconds;
    // The text goes in before layoutBar(), as its width decides where the track begins.
    m_currentTimeLabel->setText(formatPlaybackTime(*seconds));
    layoutBar();
    emit scrubMoved(*seconds);
}

void VideoProgressView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    // A press and release without a move sends scrubBegan and scrubEnded with no scrubMoved
    // between them.
    emit scrubEnded();
}

}  // namespace media
