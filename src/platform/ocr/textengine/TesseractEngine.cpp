// The text recognition module: Tesseract behind the table of TextEngineModule.h.
#include "platform/ocr/TextEngineModule.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <omp.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
    // Recognition never writes files of its own (debug pictures, config dumps).
    engine->SetVariable("debug_file", "/dev/null");
    return engine;
}

// One OpenMP thread for the engine of the calling thread: pages are read in parallel by engines of
// their own, and OpenMP's extra threads would only spin beside them (several times the CPU time for
// the same words). The OpenMP runtime may already be running when this module is loaded (other
// libraries of the program pull it in), so the environment's OMP_THREAD_LIMIT could come too late; the
// calling thread's own setting always holds for the parallel parts the engine starts from it.
void oneOpenMPThread()
{
    thread_local bool set = false;
    if (!set) {
        set = true;
        omp_set_num_threads(1);
    }
}

// One engine per thread, made on the thread's first call and kept for its next ones: loading the
// English model costs more than recognising a small page, and an engine is never used by two threads.
tesseract::TessBaseAPI *threadEngine()
{
    oneOpenMPThread();
    thread_local Engine engine;
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        engine = makeEngine();
    }
    return engine.get();
}

int available()
{
    return threadEngine() != nullptr ? 1 : 0;
}

struct PageData {
    InkwardenTextPage page{};
    std::vector<InkwardenTextLine> lines;
    std::vector<InkwardenTextLine> layoutLines;
    std::vector<InkwardenTextWord> words;
    std::vector<std::string> texts;
};

InkwardenTextBox boxAt(const tesseract::PageIterator &iterator, tesseract::PageIteratorLevel level)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    iterator.BoundingBox(level, &left, &top, &right, &bottom);
    return {left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

void readLines(tesseract::PageIterator &iterator, std::vector<InkwardenTextLine> &lines)
{
    iterator.Begin();
    do {
        if (iterator.Empty(tesseract::RIL_TEXTLINE))
            continue;
        lines.push_back({boxAt(iterator, tesseract::RIL_TEXTLINE), 0, 0, 0});
    } while (iterator.Next(tesseract::RIL_TEXTLINE));
}

void readWords(tesseract::ResultIterator &iterator, PageData &data)
{
    iterator.Begin();
    do {
        if (iterator.Empty(tesseract::RIL_WORD))
            continue;
        std::unique_ptr<char[]> text(iterator.GetUTF8Text(tesseract::RIL_WORD));
        if (!text || text[0] == 0)
            continue;
        if (data.lines.empty() || iterator.IsAtBeginningOf(tesseract::RIL_TEXTLINE))
            data.lines.push_back({boxAt(iterator, tesseract::RIL_TEXTLINE), 0, int(data.words.size()), 0});
        InkwardenTextLine &line = data.lines.back();
        const float confidence = std::clamp(iterator.Confidence(tesseract::RIL_WORD) / 100.0f, 0.0f, 1.0f);
        data.texts.emplace_back(text.get());
        data.words.push_back({boxAt(iterator, tesseract::RIL_WORD), confidence, nullptr});
        line.confidence += confidence;
        ++line.wordCount;
    } while (iterator.Next(tesseract::RIL_WORD));
    for (auto &line : data.lines)
        if (line.wordCount > 0)
            line.confidence /= float(line.wordCount);
    for (std::size_t i = 0; i < data.words.size(); ++i)
        data.words[i].text = data.texts[i].c_str();  // the texts no longer move
}

// How far the page is turned, from the orientation the layout found for its first block of text.
int uprightTurn(tesseract::PageIterator &iterator)
{
    iterator.Begin();
    tesseract::Orientation orientation = tesseract::ORIENTATION_PAGE_UP;
    tesseract::WritingDirection direction;
    tesseract::TextlineOrder order;
    float deskew = 0;
    iterator.Orientation(&orientation, &direction, &order, &deskew);
    switch (orientation) {
    case tesseract::ORIENTATION_PAGE_LEFT: return 90;  // "up" is the page's left: turn it clockwise
    case tesseract::ORIENTATION_PAGE_DOWN: return 180;
    case tesseract::ORIENTATION_PAGE_RIGHT: return 270;
    default: return 0;
    }
}

struct Monitor {
    tesseract::ETEXT_DESC desc;
    const InkwardenTextCallbacks *callbacks = nullptr;
    int reported = -1;
};

bool cancelOrReport(void *data, int)
{
    auto *monitor = static_cast<Monitor *>(data);
    const InkwardenTextCallbacks *callbacks = monitor->callbacks;
    if (callbacks->progress && monitor->desc.progress != monitor->reported) {
        monitor->reported = monitor->desc.progress;
        callbacks->progress(callbacks->data, monitor->reported);
    }
    return callbacks->cancelled && callbacks->cancelled(callbacks->data) != 0;
}

InkwardenTextPage *recognize(const unsigned char *pixels, int width, int height, int bytesPerLine, int resolution,
                             int pass, const InkwardenTextCallbacks *callbacks)
{
    if (!pixels || width <= 0 || height <= 0 || bytesPerLine < width)
        return nullptr;
    tesseract::TessBaseAPI *engine = threadEngine();
    if (!engine)
        return nullptr;
    const InkwardenTextCallbacks none{nullptr, nullptr, nullptr};
    if (!callbacks)
        callbacks = &none;
    const auto isCancelled = [&] { return callbacks->cancelled && callbacks->cancelled(callbacks->data) != 0; };
    engine->SetImage(pixels, width, height, 1, bytesPerLine);
    engine->SetSourceResolution(resolution);
    auto data = std::make_unique<PageData>();
    const bool withLayoutLines = (pass & INKWARDEN_TEXT_WITH_LAYOUT_LINES) != 0;
    pass &= ~INKWARDEN_TEXT_WITH_LAYOUT_LINES;
    if (pass == INKWARDEN_TEXT_PASS_LINES) {
        std::unique_ptr<tesseract::PageIterator> iterator(engine->AnalyseLayout());
        if (iterator)
            readLines(*iterator, data->lines);
    } else {
        Monitor monitor;
        monitor.callbacks = callbacks;
        monitor.desc.cancel = &cancelOrReport;
        monitor.desc.cancel_this = &monitor;
        // Finding the orientation is part of the layout analysis: the page's own pass, nothing more.
        engine->SetPageSegMode(pass == INKWARDEN_TEXT_PASS_WORDS_UPRIGHT ? tesseract::PSM_AUTO_OSD : tesseract::PSM_AUTO);
        if (withLayoutLines) {
            // The engine keeps this analysis of the image, and reads the words from it next.
            std::unique_ptr<tesseract::PageIterator> layout(engine->AnalyseLayout());
            if (layout)
                readLines(*layout, data->layoutLines);
        }
        const bool failed = engine->Recognize(&monitor.desc) != 0;
        engine->SetPageSegMode(tesseract::PSM_AUTO);
        if (!failed && !isCancelled()) {
            std::unique_ptr<tesseract::ResultIterator> iterator(engine->GetIterator());
            if (iterator) {
                readWords(*iterator, *data);
                if (pass == INKWARDEN_TEXT_PASS_WORDS_UPRIGHT && !data->words.empty())
                    data->page.turn = uprightTurn(*iterator);
            }
        }
        if (failed) {
            engine->Clear();
            return nullptr;
        }
    }
    // The engine keeps nothing of this image for the next call.
    engine->Clear();
    if (isCancelled())
        return nullptr;
    if (callbacks->progress)
        callbacks->progress(callbacks->data, 100);
    PageData *owned = data.release();
    owned->page.lineCount = int(owned->lines.size());
    owned->page.lines = owned->lines.data();
    owned->page.layoutLineCount = int(owned->layoutLines.size());
    owned->page.layoutLines = owned->layoutLines.data();
    owned->page.wordCount = int(owned->words.size());
    owned->page.words = owned->words.data();
    owned->page.internal = owned;
    return &owned->page;
}

void release(InkwardenTextPage *page)
{
    if (page)
        delete static_cast<PageData *>(page->internal);
}

const InkwardenTextEngine kEngine{INKWARDEN_TEXT_ENGINE_VERSION, &available, &recognize, &release};

}  // namespace

extern "C" __attribute__((visibility("default"))) const InkwardenTextEngine *inkwarden_text_engine(void)
{
    return &kEngine;
}
