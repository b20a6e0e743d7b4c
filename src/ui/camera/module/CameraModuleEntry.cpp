// The camera module: QtCameraSource behind the table of CameraModule.h.
#include "QtCameraSource.h"
#include "ui/camera/CameraModule.h"

#include <QVideoWidget>

namespace {

int hasCamera()
{
    // The table carries an int, which systemHasCamera compares with 0.
    return camera::QtCameraSource::systemHasCamera() ? 1 : 0;
}

camera::CameraSource *makeSource()
{
    return new camera::QtCameraSource;
}

// Any other kind of source fails the cast and gets null before a widget is made. The new widget
// has no parent yet.
QWidget *makePreview(camera::CameraSource *source)
{
    auto *system = dynamic_cast<camera::QtCameraSource *>(source);
    if (!system)
        return nullptr;
    auto *video = new QVideoWidget;
    system->setPreview(video);
    return video;
}

const InkwardenCameraModule kModule{INKWARDEN_CAMERA_MODULE_VERSION, hasCamera, makeSource, makePreview};

}  // namespace

// The unmangled name and default visibility let the loader look the function up by name.
extern "C" __attribute__((visibility("default"))) const InkwardenCameraModule *inkwarden_camera_module()
{
    return &kModule;
}
