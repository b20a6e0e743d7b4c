#pragma once

// The system's camera as a module of its own, loaded the first time a capture asks for the camera:
// linked into the programs, Qt Multimedia and the sound and video libraries it pulls in (about fifteen)
// would be loaded and relocated at every start.

class QWidget;

namespace camera {
class CameraSource;
}

// Raised whenever the table changes; a module of another version is not used.
#define INKWARDEN_CAMERA_MODULE_VERSION 1
// The module's file, and the function that hands out its table.
#define INKWARDEN_CAMERA_MODULE_FILE "libinkwarden_camera.so"
#define INKWARDEN_CAMERA_MODULE_ENTRY "inkwarden_camera_module"

// Built by the same compiler against the same Qt as the programs: the table passes C++ objects.
struct InkwardenCameraModule {
    int version;
    // 1 when the system has a camera.
    int (*hasCamera)();
    // The system's default camera, owned by the caller.
    camera::CameraSource *(*makeSource)();
    // A preview showing what `source` (made by makeSource) sees, owned by the caller.
    QWidget *(*makePreview)(camera::CameraSource *source);
};

extern "C" {
typedef const InkwardenCameraModule *(*InkwardenCameraModuleEntry)();
}
