#pragma once

#include "ui/camera/CameraSource.h"

#include <QObject>

#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoWidget;

namespace camera {

// The system's default camera through Qt Multimedia; its preview goes to the video widget it is given.
class QtCameraSource : public QObject, public CameraSource {
    Q_OBJECT
public:
    explicit QtCameraSource(QObject *parent = nullptr);
    ~QtCameraSource() override;

    static bool systemHasCamera();

    void setPreview(QVideoWidget *preview);

    bool hasCamera() const override;
    void start() override;
    void takePicture() override;
    void stop() override;

private:
    std::unique_ptr<QMediaCaptureSession> m_session;
    QCamera *m_camera = nullptr;
    QImageCapture *m_capture = nullptr;
    bool m_reportedStart = false;
};

}  // namespace camera
