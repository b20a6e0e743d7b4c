/*
 * Runs the default camera through a capture session and turns Qt's signals into the callbacks
 * started, failed, pictureTaken and pictureFailed. The session outlives a stop, so a preview set
 * once serves later starts, while the camera and capture objects are made by start and dropped by
 * stop.
 */
#include "QtCameraSource.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoWidget>

namespace camera {

QtCameraSource::QtCameraSource(QObject *parent) : QObject(parent) {}

QtCameraSource::~QtCameraSource()
{
    // Detaches both objects first, since the session member is destroyed before the QObject base
    // deletes its children.
    stop();
}

bool QtCameraSource::systemHasCamera()
{
    return !QMediaDevices::videoInputs().isEmpty();
}

void QtCameraSource::setPreview(QVideoWidget *preview)
{
    // Either setPreview or start may come first; whichever does makes the session.
    if (!m_session)
        m_session = std::make_unique<QMediaCaptureSession>();
    m_session->setVideoOutput(preview);
}

bool QtCameraSource::hasCamera() const
{
    return systemHasCamera();
}

void QtCameraSource::start()
{
    // A second start while running does nothing.
    if (m_camera)
        return;
    if (!m_session)
        m_session = std::make_unique<QMediaCaptureSession>();
    m_camera = new QCamera(QMediaDevices::defaultVideoInput(), this);
    m_capture = new QImageCapture(this);
    m_session->setCamera(m_camera);
    m_session->setImageCapture(m_capture);
    m_reportedStart = false;

    connect(m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error, const QString &text) {
        if (error != QCamera::NoError && failed)
            failed(text);
    });
    connect(m_camera, &QCamera::activeChanged, this, [this](bool active) {
        // The camera may become active more than once in a run; only the first time is reported.
        if (active && !m_reportedStart) {
            m_reportedStart = true;
            if (started)
                started();
        }
    });
    connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &picture) {
        if (pictureTaken)
            pictureTaken(picture);
    });
    connect(m_capture, &QImageCapture::errorOccurred, this,
            [this](int, QImageCapture::Error error, const QString &text) {
        if (error != QImageCapture::NoError && pictureFailed)
            pictureFailed(text);
    });
    m_camera->start();
}

void QtCameraSource::takePicture()
{
    if (!m_capture)
        return;
    // Before start a request is dropped silently, but a camera still warming up or busy is
    // reported as a failed picture.
    if (!m_capture->isReadyForCapture()) {
        if (pictureFailed)
            pictureFailed(tr("The camera is not ready."));
        return;
    }
    m_capture->capture();
}

void QtCameraSource::stop()
{
    if (!m_camera)
        return;
    // Disconnecting before the stop keeps signals caused by stopping from reaching the callbacks.
    m_camera->disconnect(this);
    m_capture->disconnect(this);
    m_camera->stop();
    if (m_session) {
        m_session->setCamera(nullptr);
        m_session->setImageCapture(nullptr);
    }
    // Stopping may be asked from inside one of their own signals.
    m_capture->deleteLater();
    m_camera->deleteLater();
    // Cleared at once, so start can make a new pair while the old one awaits deletion.
    m_capture = nullptr;
    m_camera = nullptr;
}

}  // namespace camera
