// The text recognition module: Tesseract behind the table of TextEngineModule.h.
#include "library/TextEngineModule.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Runs for an engine whose Init failed as well, since makeEngine() wraps the pointer before
// calling Init.
struct EngineDeleter {
    void operator()(tesseract::TessBaseAPI *api) const
    {
        api->End();
        delete api;
    }
};
using Engine = std::unique_ptr<tesseract::TessBaseAPI, EngineDeleter>;

// Each call makes its own engine, so calls on several threads at once never share state.
Engine makeEngine()
{
    Engine engine(new tesseract::TessBaseAPI);
    // Init returns 0 on success; the null path leaves Tesseract to find its language data itself.
    if (engine->Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0)
        return nullptr;
    engine->SetPageSegMode(tesseract::PSM_AUTO);
    return engine;
}

int available()
{
    // Loads the language data and drops it again, so the answer costs a full engine start.
    return makeEngine() != nullptr ? 1 : 0;
}

struct CancelCheck {
    int (*cancelled)(void *);
    void *data;
};

char *recognize(const unsigned char *pixels, int width, int height, int bytesPerLine, int resolution,
                int (*cancelled)(void *), void *cancelData)
{
    // One byte per pixel, so a row needs at least width bytes: for width 100, 104 with padding
    // passes and 99 is refused.
    if (!pixels || width <= 0 || height <= 0 || bytesPerLine < width)
        return nullptr;
    auto engine = makeEngine();
    if (!engine)
        return nullptr;
    engine->SetImage(pixels, width, height, 1, bytesPerLine);
    // Must follow SetImage, as it applies to the image already set.
    engine->SetSourceResolution(resolution);
    tesseract::ETEXT_DESC monitor;
    // Lives on this stack frame, which outlasts the Recognize call that reads it through the
    // monitor.
    CancelCheck check{cancelled, cancelData};
    monitor.cancel_this = &check;
    monitor.cancel = [](void *data, int) {
        auto *c = static_cast<CancelCheck *>(data);
        return c->cancelled && c->cancelled(c->data) != 0;
    };
    // Asks once more after recognition, so a cancel that arrives late still gives null instead of
    // text.
    if (engine->Recognize(&monitor) != 0 || (cancelled && cancelled(cancelData) != 0))
        return nullptr;
    std::unique_ptr<char[]> text(engine->GetUTF8Text());
    // Handed over in memory of the C allocator, whatever Tesseract allocated it with.
    const char *source = text ? text.get() : "";
    // Counts the terminating zero: "Hi" takes 3 bytes, and no text gives an empty string of 1
    // byte, distinct from the null of a failure.
    const std::size_t size = std::strlen(source) + 1;
    auto *copy = static_cast<char *>(std::malloc(size));
    if (copy)
        std::memcpy(copy, source, size);
    return copy;
}

void release(char *text)
{
    std::free(text);
}

const InkwardenTextEngine kEngine{INKWARDEN_TEXT_ENGINE_VERSION, &available, &recognize, &release};

}  // namespace

extern "C" __attribute__((visibility("default"))) const InkwardenTextEngine *inkwarden_text_engine(void)
{
    return &kEngine;
}
