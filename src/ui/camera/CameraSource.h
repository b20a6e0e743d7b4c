#pragma once

#include <QImage>
#include <QString>

#include <functional>

namespace camera {

// A camera as the capture screens use it: whether the system has one, its start, one picture at a time
// and its stop. What it does later is reported through the callbacks, on the main thread.
class CameraSource {
public:
    virtual ~CameraSource() = default;

    virtual bool hasCamera() const = 0;
    virtual void start() = 0;
    virtual void takePicture() = 0;
    virtual void stop() = 0;

    std::function<void()> started;
    std::function<void(const QString &reason)> failed;  // the camera itself: it cannot start or stopped working
    std::function<void(const QImage &picture)> pictureTaken;
    std::function<void(const QString &reason)> pictureFailed;  // one picture; the camera still runs
};

}  // namespace camera
