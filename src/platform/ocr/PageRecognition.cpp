#include "platform/ocr/PageRecognition.h"

#include "platform/ocr/PassMerge.h"
#include "platform/ocr/TextEngineModule.h"

#include "platform/foundation/ProgramModule.h"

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
    // The module gives each engine's thread one OpenMP thread (TesseractEngine.cpp).
    static const InkwardenTextEngine *const engine = foundation::loadProgramModuleTable<InkwardenTextEngine>(
        QStringLiteral(INKWARDEN_TEXT_ENGINE_FILE), INKWARDEN_TEXT_ENGINE_ENTRY, INKWARDEN_TEXT_ENGINE_VERSION,
        QStringLiteral("Text recognition"));
    return engine;
}

struct PassCallbacks {
    const std::atomic<bool> *cancelled = nullptr;
    const std::function<void(int)> *progress = nullptr;
    int from = 0;  // the share of the whole recognition this pass covers, in percent
    int to = 100;
};

struct Pass {
    QList<RecognizedLine> lines;
    QList<RecognizedLine> layoutLines;  // with INKWARDEN_TEXT_WITH_LAYOUT_LINES
    int turn = 0;  // the quarter turns clockwise that make the image upright (boxes are not turned)
};

// One pass of the engine over a grey image; boxes scaled by `scale` back to the caller's image.
std::optional<Pass> runPass(const QImage &gray, int resolution, int pass, double scale,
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
    Pass result;
    result.turn = page->turn;
    QList<RecognizedLine> &lines = result.lines;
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
    for (int i = 0; i < page->layoutLineCount; ++i) {
        RecognizedLine line;
        line.box = rect(page->layoutLines[i].box);
        result.layoutLines.append(line);
    }
    return result;
}

// A box of an image of `size` where the image is turned `turn` degrees clockwise.
QRectF turnedBox(const QRectF &box, const QSize &size, int turn)
{
    switch (turn) {
    case 90: return QRectF(size.height() - box.bottom(), box.left(), box.height(), box.width());
    case 180: return QRectF(size.width() - box.right(), size.height() - box.bottom(), box.width(), box.height());
    case 270: return QRectF(box.top(), size.width() - box.right(), box.height(), box.width());
    default: return box;
    }
}

// The lines read from an image turned as upright: boxes moved into the upright image.
void turnLines(QList<RecognizedLine> &lines, const QSize &size, int turn)
{
    if (turn == 0)
        return;
    for (auto &line : lines) {
        line.box = turnedBox(line.box, size, turn);
        for (auto &word : line.words)
            word.box = turnedBox(word.box, size, turn);
    }
}

QImage half(const QImage &gray)
{
    return gray.scaled(gray.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
    if (image.isNull() || (options.cancelled && options.cancelled->load()))
        return std::nullopt;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const int resolution = options.resolution > 0 ? options.resolution : assumedResolution(image);
    const std::function<void(int)> *progress = options.progress ? &options.progress : nullptr;
    const int wordsPass = options.detectOrientation ? INKWARDEN_TEXT_PASS_WORDS_UPRIGHT : INKWARDEN_TEXT_PASS_WORDS;
    std::optional<Pass> words;
    // The fast level reads a half-size copy where that is still large enough.
    if (options.level == RecognitionLevel::Fast && resolution / 2 >= kFastPassMinimumResolution) {
        const QImage small = half(gray);
        words = runPass(small, resolution / 2, wordsPass, double(gray.width()) / small.width(),
                        {options.cancelled, progress});
    } else {
        // In two passes, the fast pass's lines are the page's layout as the engine found it before reading
        // a word: the reading goes on from that analysis, so the lines cost nothing of their own.
        const bool twoPass = options.level == RecognitionLevel::TwoPass;
        words = runPass(gray, resolution, twoPass ? wordsPass | INKWARDEN_TEXT_WITH_LAYOUT_LINES : wordsPass, 1,
                        {options.cancelled, progress});
    }
    if (!words)
        return std::nullopt;
    // A page read turned: its picture and its boxes are taken upright from here on.
    RecognizedPage page;
    page.turn = words->turn;
    turnLines(words->lines, gray.size(), page.turn);
    turnLines(words->layoutLines, gray.size(), page.turn);
    page.imageSize = page.turn % 180 == 90 ? gray.size().transposed() : gray.size();
    page.lines = options.level == RecognitionLevel::TwoPass ? mergePasses(words->layoutLines, words->lines)
                                                            : words->lines;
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
