/*
 * Turns a page image into text through the function table of a separately loaded module. Both
 * public functions take the table from one process-wide static, and a null table simply means that
 * nothing can be recognised.
 */
#include "library/TextRecognizer.h"

#include "library/TextEngineModule.h"

#include "platform/foundation/ProgramModule.h"

#include <memory>

namespace library {

namespace {

// Loaded on the first use, once for the process (the loading is thread-safe).
const InkwardenTextEngine *textEngine()
{
    static const InkwardenTextEngine *const engine = foundation::loadProgramModuleTable<InkwardenTextEngine>(
        QStringLiteral(INKWARDEN_TEXT_ENGINE_FILE), INKWARDEN_TEXT_ENGINE_ENTRY, INKWARDEN_TEXT_ENGINE_VERSION,
        QStringLiteral("Text recognition"));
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
    // The table takes a plain C function pointer, so the lambda captures nothing and gets the flag
    // through the void pointer; the unary plus makes the conversion explicit.
    const auto isCancelled = [](void *flag) { return static_cast<const std::atomic<bool> *>(flag)->load() ? 1 : 0; };
    char *text = engine->recognize(gray.constBits(), gray.width(), gray.height(), int(gray.bytesPerLine()), 144,
                                   cancelled ? +isCancelled : nullptr,
                                   const_cast<void *>(static_cast<const void *>(cancelled)));
    if (!text)
        return std::nullopt;
    // The module allocated the text, so its own `release` must free it; the owner does so even if
    // the conversion throws.
    const std::unique_ptr<char, void (*)(char *)> owned(text, engine->release);
    return QString::fromUtf8(owned.get()).trimmed();
}

}  // namespace library
