/*
 * Answers camera calls through a table of functions from a module loaded at run time. The calls
 * share one table, and without it they answer false or null.
 */
#include "ui/camera/SystemCamera.h"

#include "ui/camera/CameraModule.h"
#include "ui/camera/CameraSource.h"

#include "platform/foundation/ProgramModule.h"

namespace camera {

namespace {

// Loaded on the first use, once for the process.
const InkwardenCameraModule *cameraModule()
{
    // The static keeps whatever the first load gave, null included, so a failed load is not tried
    // again in this process.
    static const InkwardenCameraModule *const table = foundation::loadProgramModuleTable<InkwardenCameraModule>(
        QStringLiteral(INKWARDEN_CAMERA_MODULE_FILE), INKWARDEN_CAMERA_MODULE_ENTRY, INKWARDEN_CAMERA_MODULE_VERSION,
        QStringLiteral("The camera"));
    return table;
}

}  // namespace

bool systemHasCamera()
{
    const InkwardenCameraModule *table = cameraModule();
    return table && table->hasCamera() != 0;
}

std::unique_ptr<CameraSource> makeSystemCameraSource()
{
    const InkwardenCameraModule *table = cameraModule();
    // The caller owns the source the module creates.
    return std::unique_ptr<CameraSource>(table ? table->makeSource() : nullptr);
}

QWidget *makeSystemCameraPreview(CameraSource &source)
{
    const InkwardenCameraModule *table = cameraModule();
    return table ? table->makePreview(&source) : nullptr;
}

}  // namespace camera
