#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>

namespace camera {

class CameraSource;

// The decisions of taking pictures with the camera for an import: with no camera the file picker is
// offered at once; with one, a preview is shown and pictures are taken until the limit is reached or the
// user is done, and the pictures taken are handed over once, in the order they were taken. A camera that
// fails before any picture was taken closes the preview and offers the file picker with the reason; one
// that fails later hands over the pictures already taken. A picture that fails is reported on the screen
// and the camera stays. Reports that arrive after the capture ended change nothing.
class CameraCapture {
public:
    enum class State { Idle, Starting, Ready, Taking, Ended };

    struct Actions {
        std::function<void()> showPreview;
        std::function<void()> closePreview;
        std::function<void(const QString &message)> offerFiles;  // empty message: straight to the picker
        std::function<void(const QList<QImage> &pictures)> deliver;
        std::function<void()> changed;  // state, pictures or error text: the screen updates its controls
    };

    // `pictureLimit` 0 takes any number of pictures until `finish`; 1 ends with the first.
    CameraCapture(CameraSource &source, int pictureLimit, Actions actions);
    ~CameraCapture();
    CameraCapture(const CameraCapture &) = delete;
    CameraCapture &operator=(const CameraCapture &) = delete;

    void begin();
    void take();
    void finish();      // done: the pictures taken, if any, are handed over
    void cancel();      // nothing is handed over
    void chooseFile();  // the file picker instead

    State state() const { return m_state; }
    int pictureCount() const { return int(m_pictures.size()); }
    bool canTake() const { return m_state == State::Ready; }
    bool canFinish() const { return (m_state == State::Ready || m_state == State::Taking) && !m_pictures.isEmpty(); }
    QString errorText() const { return m_error; }

    static QString startFailureMessage(const QString &reason);

private:
    void cameraStarted();
    void cameraFailed(const QString &reason);
    void pictureTaken(const QImage &picture);
    void pictureFailed(const QString &reason);
    void end();
    void notify();

    CameraSource &m_source;
    int m_limit;
    Actions m_actions;
    State m_state = State::Idle;
    QList<QImage> m_pictures;
    QString m_error;
};

}  // namespace camera
