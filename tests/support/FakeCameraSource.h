/*
 * Counts the calls to start, take a picture and stop but answers none of them by itself: the test
 * calls a report method, which runs the matching handler, or does nothing if none is set.
 */
#pragma once

#include "ui/camera/CameraSource.h"

#include <QColor>
#include <QImage>

namespace test {

// A camera the test plays: it records what it was asked and reports what the test says, when it says.
struct FakeCameraSource : camera::CameraSource {
    struct Calls {
        int starts = 0;
        int pictures = 0;
        int stops = 0;
    };

    // Counts passed in are not owned and must outlive the camera, and can be read after it is
    // gone; with null it counts in m_own.
    explicit FakeCameraSource(bool present, Calls *calls = nullptr) : m_present(present), m_calls(calls ? calls : &m_own) {}

    bool hasCamera() const override { return m_present; }
    void start() override { ++m_calls->starts; }
    void takePicture() override { ++m_calls->pictures; }
    void stop() override { ++m_calls->stops; }

    void reportStarted() { if (started) started(); }
    void reportFailure(const QString &reason) { if (failed) failed(reason); }
    void reportPicture(const QImage &picture) { if (pictureTaken) pictureTaken(picture); }
    void reportPictureFailure(const QString &reason) { if (pictureFailed) pictureFailed(reason); }

    static QImage picture(const QColor &color, QSize size = {64, 48})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    const Calls &calls() const { return *m_calls; }

private:
    bool m_present;
    Calls m_own;
    Calls *m_calls;
};

}  // namespace test
