#pragma once

#include <QPixmap>
#include <QScrollBar>

namespace library {

// A scroll bar that keeps its last drawn picture and shows it again while nothing it shows has
// changed. A long view's slider moves by a whole pixel only every few scroll steps, yet every step
// repaints the bar; the styles fill a bar of full height through the raster engine's worker threads,
// and a frame waiting for those on a busy machine is a dropped frame. Looks and behaves as QScrollBar.
class CachedScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit CachedScrollBar(Qt::Orientation orientation, QWidget *parent = nullptr);

    // How many paints drew the bar through the style (the rest showed the kept picture).
    int styledPaints() const { return m_styledPaints; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Everything the style's picture depends on.
    struct Look {
        QSize size;
        QRect slider;
        int state = 0;
        int activeSubControls = 0;
        int subControls = 0;
        bool atMinimum = false;
        bool atMaximum = false;
        qint64 palette = 0;
        qreal pixelRatio = 1;
        const void *style = nullptr;
        bool operator==(const Look &) const = default;
    };

    Look m_look;
    QPixmap m_picture;
    int m_styledPaints = 0;
};

}  // namespace library
