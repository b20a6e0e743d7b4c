/*
 * Builds the capture screen and turns its buttons into signals, without acting on them itself. The
 * owner answers the signals and calls showState after each change, which sets the buttons and the
 * status line from the values given. The dialog keeps no copy of the capture's state and stays
 * open until its owner hides it.
 */
#include "ui/camera/CameraCaptureDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace camera {

CameraCaptureDialog::CameraCaptureDialog(const QString &title, QWidget *preview, bool severalPictures, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("cameraCapture"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    // The dialog takes ownership of the preview, which must not be null and is deleted with it.
    preview->setParent(this);
    preview->setObjectName(QStringLiteral("cameraPreview"));
    preview->setMinimumSize(480, 360);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("cameraStatus"));
    m_status->setWordWrap(true);
    m_take = new QPushButton(tr("Take Picture"), this);
    m_take->setObjectName(QStringLiteral("takePicture"));
    m_take->setDefault(true);
    m_done = new QPushButton(tr("Done"), this);
    m_done->setObjectName(QStringLiteral("doneTaking"));
    // With a single picture the capture finishes by itself at its limit, so Done has no use.
    m_done->setVisible(severalPictures);
    auto *file = new QPushButton(tr("Choose a File…"), this);
    file->setObjectName(QStringLiteral("chooseFile"));
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelCapture"));

    connect(m_take, &QPushButton::clicked, this, &CameraCaptureDialog::takeClicked);
    connect(m_done, &QPushButton::clicked, this, &CameraCaptureDialog::doneClicked);
    connect(file, &QPushButton::clicked, this, &CameraCaptureDialog::fileClicked);
    connect(cancel, &QPushButton::clicked, this, &CameraCaptureDialog::cancelClicked);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(file);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(m_done);
    buttons->addWidget(m_take);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(preview, 1);
    layout->addWidget(m_status);
    layout->addLayout(buttons);
    // Needs the labels and buttons made above. It disables both buttons and shows the starting
    // text until the first real state arrives.
    showState(false, false, 0, QString());
}

void CameraCaptureDialog::showState(bool canTake, bool canFinish, int pictureCount, const QString &error)
{
    m_take->setEnabled(canTake);
    m_done->setEnabled(canFinish);
    QString status;
    // An error hides the count: after two pictures and a failed third, only the error shows until
    // a later call passes an empty one. A ready camera with no pictures leaves the line blank.
    if (!error.isEmpty())
        status = error;
    else if (!canTake && pictureCount == 0)
        status = tr("Starting the camera…");
    else if (pictureCount > 0)
        status = pictureCount == 1 ? tr("1 picture taken") : tr("%1 pictures taken").arg(pictureCount);
    m_status->setText(status);
}

void CameraCaptureDialog::reject()
{
    // Escape and the window's close button cancel through the capture, which closes the screen.
    emit cancelClicked();
}

}  // namespace camera
