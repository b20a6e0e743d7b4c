#pragma once

#include "platform/ui/GestureCoordinator.h"
#include "platform/ui/GestureRecognizer.h"

#include <QHash>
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

// Feeds the pointer input of one widget to gesture recognisers as pointer samples (PointerSample.h),
// stamped with the monotonic clock: tablet events as the pen (or its eraser end), touch events as
// fingers, mouse events as the mouse or, when Qt made them from a touch screen, as the finger (the
// event's device decides). Mouse events that Qt made from tablet input are skipped, as the tablet
// events were already fed, and so are mouse events made from touches when the widget takes touch
// events itself. One pointer is followed at a time, except that several fingers of one touch sequence
// are followed together; the mouse follows its left button only. The filter owns the recognisers added
// to it, drives their timers, and lets every event through to the widget.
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
    void handleSample(const PointerSample &sample, Qt::MouseButton button);
    void cancelActive();
    void feed(const PointerSample &sample);
    void scheduleDeadline();
    // Seconds on the monotonic clock of the samples.
    static double now();

    GestureCoordinator m_coordinator;
    std::vector<std::unique_ptr<GestureRecognizer>> m_recognizers;
    QTimer m_deadlineTimer;
    // The pointers being followed (several only for fingers), by ID, with their last sample.
    QHash<int, PointerSample> m_active;
};

}  // namespace ui
