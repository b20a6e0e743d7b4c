#include "platform/ocr/PageRecognition.h"

#include "platform/ocr/PassMerge.h"
#include "platform/ocr/TextEngineModule.h"

#include "platform/foundation/ProgramModule.h"

#include <QTransform>
#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ocr {

namespace {

// Loaded on the first use, once for the process (the loading is thread-safe).
const InkwardenTextEngine *textEngine()
{
    static const InkwardenTextEngine *const engine = [] {
        // One OpenMP thread per engine: pages are recognised in parallel by engines of their own, and
        // OpenMP's extra threads would only spin beside them. The OpenMP runtime reads this when the
        // module pulls it in, so it is set before the module is loaded.
        qputenv("OMP_THREAD_LIMIT", "1");
        return foundation::loadProgramModuleTable<InkwardenTextEngine>(
            QStringLiteral(INKWARDEN_TEXT_ENGINE_FILE), INKWARDEN_TEXT_ENGINE_ENTRY, INKWARDEN_TEXT_ENGINE_VERSION,
            QStringLiteral("Text recognition"));
    }();
    return engine;
}

struct PassCallbacks {
    const std::atomic<bool> *cancelled = nullptr;
    const std::function<void(int)> *progress = nullptr;
    int from = 0;  // the share of the whole recognition this pass covers, in percent
    int to = 100;
};

// One pass of the engine over a grey image; boxes scaled by `scale` back to the caller's image.
std::optional<QList<RecognizedLine>> runPass(const QImage &gray, int resolution, int pass, double scale,
                                             const PassCallbacks &callbacks)
{
    const InkwardenTextEngine *engine = textEngine();
    if (!engine)
        return std::nullopt;
    InkwardenTextCallbacks table{
        [](void *data) {
            auto *c = static_cast<const PassCallbacks *>(data);
            return c->cancelled && c->cancelled->load() ? 1 : 0;
        },
        [](void *data, int percent) {
            auto *c = static_cast<const PassCallbacks *>(data);
            if (c->progress && *c->progress)
                (*c->progress)(c->from + (c->to - c->from) * std::clamp(percent, 0, 100) / 100);
        },
        const_cast<PassCallbacks *>(&callbacks)};
    InkwardenTextPage *page = engine->recognize(gray.constBits(), gray.width(), gray.height(),
                                                int(gray.bytesPerLine()), resolution, pass, &table);
    if (!page)
        return std::nullopt;
    const std::unique_ptr<InkwardenTextPage, void (*)(InkwardenTextPage *)> owned(page, engine->release);
    const auto rect = [scale](const InkwardenTextBox &box) {
        return QRectF(box.left * scale, box.top * scale, box.width * scale, box.height * scale);
    };
    QList<RecognizedLine> lines;
    lines.reserve(page->lineCount);
    for (int i = 0; i < page->lineCount; ++i) {
        const InkwardenTextLine &source = page->lines[i];
        RecognizedLine line;
        line.box = rect(source.box);
        line.confidence = source.confidence;
        for (int w = source.firstWord; w < source.firstWord + source.wordCount && w < page->wordCount; ++w)
            line.words.append({QString::fromUtf8(page->words[w].text), rect(page->words[w].box), page->words[w].confidence});
        lines.append(line);
    }
    return lines;
}

// How sure the orientation detector must be before a page is turned: below this, pages with little
// text (a photograph, a few words) are read as they are.
constexpr float kOrientationConfidence = 5;

// The quarter turns clockwise that make the grey image's text upright; 0 when it is, or cannot be told.
int uprightTurn(const QImage &gray, int resolution)
{
    const InkwardenTextEngine *engine = textEngine();
    if (!engine)
        return 0;
    float confidence = 0;
    const int turn = engine->orientation(gray.constBits(), gray.width(), gray.height(), int(gray.bytesPerLine()),
                                         resolution, &confidence);
    return turn > 0 && turn % 90 == 0 && confidence >= kOrientationConfidence ? turn : 0;
}

// The fast pass reads a copy at half the size, as long as its text stays large enough to read.
constexpr int kFastPassMinimumResolution = 100;

}  // namespace

bool textRecognitionAvailable()
{
    const InkwardenTextEngine *engine = textEngine();
    return engine && engine->available() != 0;
}

int assumedResolution(const QImage &image)
{
    return std::clamp(qRound(image.width() / 8.5), 70, 1200);
}

std::optional<RecognizedPage> recognizePage(const QImage &image, const RecognitionOptions &options)
{
    if (image.isNull())
        return std::nullopt;
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int resolution = options.resolution > 0 ? options.resolution : assumedResolution(image);
    const std::function<void(int)> *progress = options.progress ? &options.progress : nullptr;
    RecognizedPage page;
    const auto isCancelled = [&] { return options.cancelled && options.cancelled->load(); };
    if (isCancelled())
        return std::nullopt;
    if (options.detectOrientation)
        page.turn = uprightTurn(gray, resolution);
    if (isCancelled())
        return std::nullopt;
    if (page.turn != 0)
        gray = gray.transformed(QTransform().rotate(page.turn)).convertToFormat(QImage::Format_Grayscale8);
    page.imageSize = gray.size();
    std::optional<QList<RecognizedLine>> lines;
    switch (options.level) {
    case RecognitionLevel::Accurate:
        lines = runPass(gray, resolution, INKWARDEN_TEXT_PASS_WORDS, 1, {options.cancelled, progress});
        break;
    case RecognitionLevel::Fast:
        if (resolution / 2 >= kFastPassMinimumResolution) {
            const QImage half = gray.scaled(gray.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            const double back = double(gray.width()) / half.width();
            lines = runPass(half, resolution / 2, INKWARDEN_TEXT_PASS_WORDS, back, {options.cancelled, progress});
        } else {
            lines = runPass(gray, resolution, INKWARDEN_TEXT_PASS_WORDS, 1, {options.cancelled, progress});
        }
        break;
    case RecognitionLevel::TwoPass: {
        // The fast pass is wanted for its lines only: the page's layout, without reading a word.
        const auto fast = runPass(gray, resolution, INKWARDEN_TEXT_PASS_LINES, 1, {options.cancelled, progress, 0, 5});
        if (!fast)
            return std::nullopt;
        const auto accurate =
            runPass(gray, resolution, INKWARDEN_TEXT_PASS_WORDS, 1, {options.cancelled, progress, 5, 100});
        if (accurate)
            lines = mergePasses(*fast, *accurate);
        break;
    }
    }
    if (!lines)
        return std::nullopt;
    page.lines = *lines;
    return page;
}

std::optional<QList<RecognizedPage>> recognizePages(const QList<PageImage> &images, const RecognitionOptions &options,
                                                    int threads, const std::function<void(int, int)> &done)
{
    const int total = int(images.size());
    if (total == 0)
        return QList<RecognizedPage>();
    std::vector<RecognizedPage> pages(total);  // each thread writes only the pages it took
    if (threads <= 0)
        threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, total);
    std::atomic<int> next{0};
    std::mutex reporting;
    int finished = 0;
    const auto isCancelled = [&] { return options.cancelled && options.cancelled->load(); };
    const auto work = [&] {
        RecognitionOptions single = options;
        single.progress = {};  // a page's own progress means nothing among several
        for (int i = next++; i < total && !isCancelled(); i = next++) {
            single.resolution = images[i].resolution;
            std::optional<RecognizedPage> page = recognizePage(images[i].image, single);
            if (page) {
                pages[i] = std::move(*page);
            } else {
                pages[i] = RecognizedPage();
                pages[i].imageSize = images[i].image.size();
            }
            const std::lock_guard<std::mutex> lock(reporting);
            ++finished;
            if (done && !isCancelled())
                done(finished, total);
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (auto &worker : workers)
        worker.join();
    if (isCancelled())
        return std::nullopt;
    return QList<RecognizedPage>(pages.begin(), pages.end());
}

}  // namespace ocr
