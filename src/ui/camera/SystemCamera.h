#pragma once

#include <memory>

class QWidget;

namespace camera {

class CameraSource;

// The system's camera, through the camera module loaded on the first call. Without the module (not
// installed, or of another version) the system has no camera: captures go to the file picker.
bool systemHasCamera();
// The system's default camera; null without the module.
std::unique_ptr<CameraSource> makeSystemCameraSource();
// A preview of what a source made by makeSystemCameraSource sees; null for any other source.
QWidget *makeSystemCameraPreview(CameraSource &source);

}  // namespace camera
