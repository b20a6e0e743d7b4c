#include "library/TextRecognizer.h"

#include "library/TextEngineModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

#include <memory>

namespace library {

namespace {

// The folders the engine module may lie in: beside the program (a build, and every test program that
// recognises text), and the library folder of an installed program. Only these: never a folder named by
// the environment or the working folder.
QStringList textEngineCandidates()
{
    QStringList candidates;
    if (!QCoreApplication::instance())
        return candidates;
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QString file = QStringLiteral(INKWARDEN_TEXT_ENGINE_FILE);
    candidates.append(QDir(programFolder).filePath(file));
    candidates.append(QDir::cleanPath(programFolder + QStringLiteral("/../lib/inkwarden/") + file));
    return candidates;
}

const InkwardenTextEngine *loadTextEngine()
{
    for (const QString &path : textEngineCandidates()) {
        if (!QFileInfo::exists(path))
            continue;
        // Kept loaded for the rest of the process: a QLibrary going away does not unload its library.
        QLibrary module(path);
        if (!module.load()) {
            qWarning().noquote() << "Text recognition is not available:" << module.errorString();
            continue;
        }
        const auto entry = reinterpret_cast<InkwardenTextEngineEntry>(module.resolve(INKWARDEN_TEXT_ENGINE_ENTRY));
        const InkwardenTextEngine *engine = entry ? entry() : nullptr;
        if (engine && engine->version == INKWARDEN_TEXT_ENGINE_VERSION)
            return engine;
        qWarning().noquote() << "Text recognition is not available: the module" << path << "does not match this program";
    }
    return nullptr;
}

// Loaded on the first use, once for the process (the loading is thread-safe).
const InkwardenTextEngine *textEngine()
{
    static const InkwardenTextEngine *const engine = loadTextEngine();
    return engine;
}

}  // namespace

bool textRecognitionAvailable()
{
    const InkwardenTextEngine *engine = textEngine();
    return engine && engine->available() != 0;
}

std::optional<QString> recognizeText(const QImage &image, const std::atomic<bool> *cancelled)
{
    if (image.isNull())
        return std::nullopt;
    const InkwardenTextEngine *engine = textEngine();
    if (!engine)
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const auto isCancelled = [](void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; };
    char *text = engine->recognize(gray.constBits(), gray.width(), gray.height(), int(gray.bytesPerLine()), 144,
                                   cancelled ? +isCancelled : nullptr,
                                   const_cast<void *>(static_cast<const void *>(cancelled)));
    if (!text)
        return std::nullopt;
    const std::unique_ptr<char, void (*)(char *)> owned(text, engine->release);
    return QString::fromUtf8(owned.get()).trimmed();
}

}  // namespace library
