#pragma once

#include <QImage>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace camera {

class CameraSource;

struct CaptureRequest {
    QString title;
    int pictureLimit = 0;  // 0: any number, until Done
    std::function<void(const QList<QImage> &pictures)> taken;
    std::function<void()> pickFiles;  // the file picker the camera stands in for
    // The camera; the system's default one when not given.
    std::function<std::unique_ptr<CameraSource>()> makeSource;
};

// Takes pictures with the camera in a window-modal capture screen over `parent` when the system has a
// camera, else opens the file picker at once. A camera that cannot be used is said in a message that
// offers the file picker.
void capturePictures(QWidget *parent, CaptureRequest request);

}  // namespace camera
