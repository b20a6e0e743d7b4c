/*
 * Runs one capture as a state machine between a camera source and the screen's actions. The user's
 * calls and the source's reports each check the state first, so one that comes too late or out of
 * turn does nothing. Every way out of a started capture goes through end(), and only then are
 * pictures delivered or files offered. Ended is final: a further capture needs a new object.
 */
#include "ui/camera/CameraCapture.h"

#include "ui/camera/CameraSource.h"

#include <QCoreApplication>

namespace camera {

CameraCapture::CameraCapture(CameraSource &source, int pictureLimit, Actions actions)
    : m_source(source), m_limit(pictureLimit), m_actions(std::move(actions))
{
    // The handlers hold this object and replace those set before, so a source serves one capture
    // at a time and must outlive it.
    m_source.started = [this] { cameraStarted(); };
    m_source.failed = [this](const QString &reason) { cameraFailed(reason); };
    m_source.pictureTaken = [this](const QImage &picture) { pictureTaken(picture); };
    m_source.pictureFailed = [this](const QString &reason) { pictureFailed(reason); };
}

CameraCapture::~CameraCapture()
{
    // The source may outlive the capture: its reports must not reach a capture that is gone.
    m_source.started = nullptr;
    m_source.failed = nullptr;
    m_source.pictureTaken = nullptr;
    m_source.pictureFailed = nullptr;
    // In Idle the source was not started, and in Ended there is nothing left to stop.
    if (m_state == State::Starting || m_state == State::Ready || m_state == State::Taking)
        m_source.stop();
}

QString CameraCapture::startFailureMessage(const QString &reason)
{
    // The text stays even without a reason, because an empty message would tell offerFiles to go
    // straight to the picker.
    const QString text = QCoreApplication::translate("camera", "The camera could not be used.");
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

void CameraCapture::begin()
{
    if (m_state != State::Idle)
        return;
    if (!m_source.hasCamera()) {
        m_state = State::Ended;
        if (m_actions.offerFiles)
            m_actions.offerFiles(QString());
        return;
    }
    // The state and the preview come before start(), so a source that reports at once finds
    // Starting and a screen to update.
    m_state = State::Starting;
    if (m_actions.showPreview)
        m_actions.showPreview();
    notify();
    m_source.start();
}

void CameraCapture::take()
{
    if (m_state != State::Ready)
        return;
    // Set before the request: pictureTaken and pictureFailed drop reports in any other state, and
    // a second take() is refused meanwhile.
    m_state = State::Taking;
    m_error.clear();
    notify();
    m_source.takePicture();
}

void CameraCapture::finish()
{
    if (!canFinish())
        return;
    // Copied because end() clears the list. A picture still being taken is left out, as its report
    // then meets Ended.
    const QList<QImage> pictures = m_pictures;
    end();
    if (m_actions.deliver)
        m_actions.deliver(pictures);
}

void CameraCapture::cancel()
{
    if (m_state == State::Ended || m_state == State::Idle)
        return;
    end();
}

void CameraCapture::chooseFile()
{
    if (m_state == State::Ended || m_state == State::Idle)
        return;
    end();
    if (m_actions.offerFiles)
        m_actions.offerFiles(QString());
}

void CameraCapture::cameraStarted()
{
    if (m_state != State::Starting)
        return;
    m_state = State::Ready;
    notify();
}

void CameraCapture::cameraFailed(const QString &reason)
{
    if (m_state == State::Ended || m_state == State::Idle)
        return;
    const QList<QImage> pictures = m_pictures;
    end();
    if (!pictures.isEmpty()) {
        if (m_actions.deliver)
            m_actions.deliver(pictures);
        return;
    }
    if (m_actions.offerFiles)
        m_actions.offerFiles(startFailureMessage(reason));
}

void CameraCapture::pictureTaken(const QImage &picture)
{
    if (m_state != State::Taking)
        return;
    if (picture.isNull()) {
        // The state is still Taking here, which pictureFailed requires.
        pictureFailed(QString());
        return;
    }
    m_pictures.append(picture);
    m_state = State::Ready;
    // With a limit of 2 the second picture finishes the capture; 0 never does.
    if (m_limit > 0 && m_pictures.size() >= m_limit) {
        finish();
        return;
    }
    notify();
}

void CameraCapture::pictureFailed(const QString &reason)
{
    if (m_state != State::Taking)
        return;
    m_state = State::Ready;
    const QString text = QCoreApplication::translate("camera", "The picture could not be taken.");
    m_error = reason.isEmpty() ? text : text + QLatin1Char(' ') + reason;
    notify();
}

void CameraCapture::end()
{
    // Set first, so that reports made during stop() are ignored. Callers still use the actions
    // after closePreview, so it must not destroy this object directly.
    m_state = State::Ended;
    m_pictures.clear();
    m_source.stop();
    if (m_actions.closePreview)
        m_actions.closePreview();
}

void CameraCapture::notify()
{
    if (m_actions.changed)
        m_actions.changed();
}

}  // namespace camera
