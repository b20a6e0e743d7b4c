#include "library/TextRecognizer.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <memory>

namespace library {

namespace {

struct EngineDeleter {
    void operator()(tesseract::TessBaseAPI *api) const
    {
        api->End();
        delete api;
    }
};
using Engine = std::unique_ptr<tesseract::TessBaseAPI, EngineDeleter>;

Engine makeEngine()
{
    Engine engine(new tesseract::TessBaseAPI);
    if (engine->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

}  // namespace

bool textRecognitionAvailable()
{
    return makeEngine() != nullptr;
}

std::optional<QString> recognizeText(const QImage &image, const std::atomic<bool> *cancelled)
{
    if (image.isNull())
        return std::nullopt;
    auto engine = makeEngine();
    if (!engine)
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    engine->SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    engine->SetSourceResolution(144);
    tesseract::ETEXT_DESC monitor;
    struct CancelContext {
        const std::atomic<bool> *flag;
    } context{cancelled};
    monitor.cancel_this = &context;
    monitor.cancel = [](void *data, int) {
        auto *ctx = static_cast<CancelContext *>(data);
        return ctx->flag && ctx->flag->load();
    };
    if (engine->Recognize(&monitor) != 0 || (cancelled && cancelled->load()))
        return std::nullopt;
    std::unique_ptr<char[]> text(engine->GetUTF8Text());
    return text ? QString::fromUtf8(text.get()).trimmed() : QString();
}

}  // namespace library
