#include "ui/camera/PictureCapture.h"

#include "ui/camera/CameraCapture.h"
#include "ui/camera/CameraCaptureDialog.h"
#include "ui/camera/CameraSource.h"
#include "ui/camera/SystemCamera.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace camera {
namespace {

// Stands in for the system's camera when its module cannot be loaded: the capture goes to the files.
class NoCamera : public CameraSource {
public:
    bool hasCamera() const override { return false; }
    void start() override {}
    void takePicture() override {}
    void stop() override {}
};

// One capture from the request to its end: owns the camera and the capture, shows the screen while the
// camera runs, and goes when the capture has ended.
class CaptureRun : public QObject {
public:
    CaptureRun(QWidget *parent, CaptureRequest request)
        : QObject(parent), m_parent(parent), m_request(std::move(request))
    {
        if (m_request.makeSource) {
            m_source = m_request.makeSource();
        } else {
            m_source = makeSystemCameraSource();
            m_systemCamera = m_source != nullptr;
            if (!m_source)
                m_source = std::make_unique<NoCamera>();
        }
        m_capture = std::make_unique<CameraCapture>(
            *m_source, m_request.pictureLimit,
            CameraCapture::Actions{[this] { showScreen(); }, [this] { closeScreen(); },
                                   [this](const QString &message) { offerFiles(message); },
                                   [this](const QList<QImage> &pictures) { deliver(pictures); },
                                   [this] { showState(); }});
    }

    void begin()
    {
        m_capture->begin();
        if (m_capture->state() == CameraCapture::State::Ended)
            deleteLater();
    }

private:
    void showScreen()
    {
        QWidget *preview = m_systemCamera ? makeSystemCameraPreview(*m_source) : nullptr;
        if (!preview)
            preview = new QLabel;
        m_screen = new CameraCaptureDialog(m_request.title, preview, m_request.pictureLimit != 1, m_parent);
        connect(m_screen, &CameraCaptureDialog::takeClicked, this, [this] { m_capture->take(); });
        connect(m_screen, &CameraCaptureDialog::doneClicked, this, [this] { m_capture->finish(); });
        connect(m_screen, &CameraCaptureDialog::fileClicked, this, [this] { m_capture->chooseFile(); });
        connect(m_screen, &CameraCaptureDialog::cancelClicked, this, [this] { m_capture->cancel(); });
        m_screen->open();
    }

    void showState()
    {
        if (m_screen)
            m_screen->showState(m_capture->canTake(), m_capture->canFinish(), m_capture->pictureCount(),
                                m_capture->errorText());
    }

    void closeScreen()
    {
        // Not close(): a dialog's close goes through reject, which asks the capture again.
        if (m_screen) {
            m_screen->hide();
            m_screen->deleteLater();
        }
        // The capture is on the stack of the call that ended it: the run goes later.
        deleteLater();
    }

    void offerFiles(const QString &message)
    {
        auto pick = m_request.pickFiles;
        if (!m_parent || !pick)
            return;
        if (message.isEmpty()) {
            // After the call that ended the capture: the picker may run a loop of its own.
            QTimer::singleShot(0, m_parent, pick);
            return;
        }
        auto *box = new QMessageBox(QMessageBox::Warning, m_request.title, message, QMessageBox::NoButton, m_parent);
        box->setObjectName(QStringLiteral("cameraFailed"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        QPushButton *file = box->addButton(QCoreApplication::translate("camera", "Choose a File…"),
                                           QMessageBox::AcceptRole);
        box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(file);
        QObject::connect(box, &QMessageBox::buttonClicked, box, [file, pick](QAbstractButton *clicked) {
            if (clicked == file)
                pick();
        });
        box->open();
    }

    void deliver(const QList<QImage> &pictures)
    {
        if (m_request.taken)
            m_request.taken(pictures);
    }

    QPointer<QWidget> m_parent;
    CaptureRequest m_request;
    std::unique_ptr<CameraSource> m_source;
    bool m_systemCamera = false;
    std::unique_ptr<CameraCapture> m_capture;
    QPointer<CameraCaptureDialog> m_screen;
};

}  // namespace

void capturePictures(QWidget *parent, CaptureRequest request)
{
    (new CaptureRun(parent, std::move(request)))->begin();
}

}  // namespace camera
