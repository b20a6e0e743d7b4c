#include "ui/camera/SystemCamera.h"

#include "ui/camera/CameraModule.h"
#include "ui/camera/CameraSource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

namespace camera {

namespace {

// The folders the module may lie in: beside the program (a build, and the test programs that use the
// camera), and the library folder of an installed program. Only these: never a folder named by the
// environment or the working folder.
QStringList moduleCandidates()
{
    QStringList candidates;
    if (!QCoreApplication::instance())
        return candidates;
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(INKWARDEN_CAMERA_MODULE_FILE);
    candidates.append(QDir(programFolder).filePath(file));
    candidates.append(QDir::cleanPath(programFolder + QStringLiteral("/../lib/inkwarden/") + file));
    return candidates;
}

const InkwardenCameraModule *loadModule()
{
    for (const QString &path : moduleCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        // Kept loaded for the rest of the process: the sources and previews it made run its code.
        QLibrary module(path);
        if (!module.load()) {
            qWarning().noquote() << "The camera is not available:" << module.errorString();
            continue;
        }
        const auto entry = reinterpret_cast<InkwardenCameraModuleEntry>(module.resolve(INKWARDEN_CAMERA_MODULE_ENTRY));
        const InkwardenCameraModule *table = entry ? entry() : nullptr;
        if (table && table->version == INKWARDEN_CAMERA_MODULE_VERSION)
            return table;
        qWarning().noquote() << "The camera is not available: the module" << path << "does not match this program";
    }
    return nullptr;
}

// Loaded on the first use, once for the process.
const InkwardenCameraModule *cameraModule()
{
    static const InkwardenCameraModule *const table = loadModule();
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
    return std::unique_ptr<CameraSource>(table ? table->makeSource() : nullptr);
}

QWidget *makeSystemCameraPreview(CameraSource &source)
{
    const InkwardenCameraModule *table = cameraModule();
    return table ? table->makePreview(&source) : nullptr;
}

}  // namespace camera
