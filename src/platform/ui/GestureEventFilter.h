#pragma once

#include "platform/ui/GestureCoordinator.h"
#include "platform/ui/GestureRecognizer.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QInputDevice;
class QWidget;

namespace ui {

// The touch type of the device behind a pointer event: touch screens are fingers, tablets pens, and
// everything else (mice, touchpads, unknown devices) an indirect pointer.
TouchType touchTypeForDevice(const QInputDevice *device);

// Feeds the pointer input of one widget to gesture recognisers: tablet events as the pen, mouse events
// as the mouse or, when Qt made them from a touch screen, as the finger (the event's device decides).
// Mouse events that Qt made from tablet input are skipped, as the tablet events were already fed.
// One pointer is followed at a time. The filter owns the recognisers added to it, drives their
// timers, and lets every event through to the widget.
class GestureEventFilter : public QObject {
    Q_OBJECT
public:
    explicit GestureEventFilter(QWidget *view);
    ~GestureEventFilter() override;

    template <typename Recognizer> Recognizer *addRecognizer(std::unique_ptr<Recognizer> recognizer)
    {
        Recognizer *raw = recognizer.get();
        adopt(std::unique_ptr<GestureRecognizer>(std::move(recognizer)));
        return raw;
    }
    // Removes and destroys the recogniser.
    void removeRecognizer(GestureRecognizer *recognizer);

    GestureCoordinator &coordinator() { return m_coordinator; }
    QWidget *view() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adopt(std::unique_ptr<GestureRecognizer> recognizer);
    void handlePointer(TouchInput::Phase phase, const QPointF &position, TouchType type,
                       Qt::MouseButton button);
    void feed(TouchInput::Phase phase, const QPointF &position, TouchType type);
    void scheduleDeadline();
    double now() const;

    GestureCoordinator m_coordinator;
    std::vector<std::unique_ptr<GestureRecognizer>> m_recognizers;
    QElapsedTimer m_clock;
    QTimer m_deadlineTimer;
    bool m_pressed = false;
    TouchType m_pressType = TouchType::IndirectPointer;
    QPointF m_lastPosition;
};

}  // namespace ui
