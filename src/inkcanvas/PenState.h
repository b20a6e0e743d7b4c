#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <functional>

class QGraphicsItem;
class QTimer;

namespace inkcanvas {

// Whether input is taken as coming from a stylus, with the one listener told of changes. The pen input
// sets it when its primary touch comes from a stylus; the editor clears it when the brush tool is chosen.
// One instance for the process, made on first use. Main thread only.
class ApplePencilReachability1 {
public:
    static ApplePencilReachability1 &shared();

    std::function<void(bool)> pencilReachabilityDidChangeClosure;

    bool isPencilReachable() const { return m_reachable; }
    // Sets the flag, then calls the listener (when one is installed) with the new value.
    void setPencilReachable(bool reachable);

private:
    bool m_reachable = false;
};

// The flash animation of text annotations: which annotations flash (by record name). Nothing in the
// program adds entries yet, so the pen input's question is always answered no. Made on first use.
class AnnotationView_FlashAnimationOnText {
public:
    static AnnotationView_FlashAnimationOnText &shared();

    QHash<QString, QGraphicsItem *> flashLayer;
    QList<QPair<QPointF, double>> points;
    QTimer *timer = nullptr;
    std::function<void()> holdcallback;

    bool isFlashing(const QString &recordName) const { return flashLayer.contains(recordName); }
};

// A passive translucent blue decoration: a pale fill with a stronger bar along the middle half of its
// left edge. Every pointer event passes through it to what lies below.
class iOSZoomBlueView final : public QWidget {
public:
    explicit iOSZoomBlueView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace inkcanvas
