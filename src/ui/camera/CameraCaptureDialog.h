#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace camera {

// The capture screen: the camera's preview, what was taken so far, "Take Picture", "Done" when more
// than one picture may be taken, "Choose a File…" and "Cancel". It only shows and reports; the capture
// decides.
class CameraCaptureDialog : public QDialog {
    Q_OBJECT
public:
    CameraCaptureDialog(const QString &title, QWidget *preview, bool severalPictures, QWidget *parent);

    void showState(bool canTake, bool canFinish, int pictureCount, const QString &error);

signals:
    void takeClicked();
    void doneClicked();
    void fileClicked();
    void cancelClicked();

private:
    void reject() override;

    QLabel *m_status = nullptr;
    QPushButton *m_take = nullptr;
    QPushButton *m_done = nullptr;
};

}  // namespace camera
