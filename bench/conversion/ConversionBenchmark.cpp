// Conversion figures: text recognition of one scanned page against the tesseract command, and of a
// ten-page scan into a searchable PDF against ocrmypdf, each with the word accuracy of both; PDF to
// Word and Word into a note against LibreOffice (WordBenchmarks).
#include "library/ScanPdf.h"
#include "platform/ocr/PageRecognition.h"
#include "platform/pdf/PageTextExtraction.h"
#include "support/ScannedPages.h"

#include "Timing.h"
#include "WordBenchmarks.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <tuple>
#include <thread>

namespace {

// A full US Letter page of prose at 300 dots per inch, the prose starting at its `shift`-th word.
test::ScannedPage letterPage(int shift)
{
    QStringList words = test::kScanProse.split(QLatin1Char(' '));
    QStringList prose;
    for (int i = 0; i < 7 * words.size(); ++i)
        prose.append(words[(i + shift) % words.size()]);
    test::ScanLayout layout;
    layout.inches = {8.5, 11};
    layout.dpi = 300;
    layout.pointSize = 11;
    layout.text = prose.join(QLatin1Char(' '));
    return test::scanPage(layout);
}

struct Run {
    double millis = 0;
    QString text;
    bool ok = false;
};

Run runCommand(const QString &program, const QStringList &arguments, const QString &outputFile = {})
{
    Run run;
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    run.millis = benchtiming::millis([&] {
        process.start(program, arguments);
        process.waitForFinished(-1);
    });
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), process.readAllStandardError().constData());
    run.text = outputFile.isEmpty() ? QString::fromUtf8(process.readAllStandardOutput()) : QString();
    return run;
}

// The words of every page of a PDF as search reads them.
QString pdfText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto pages = pdf::extractPageTexts(file.readAll());
    QString text;
    if (pages)
        for (const auto &page : pages.value())
            text += page.text + QLatin1Char('\n');
    return text;
}

void ocrPage(const QString &folder)
{
    const test::ScannedPage page = letterPage(0);
    const QString png = folder + QStringLiteral("/page.png");
    QImage saved = page.image.convertToFormat(QImage::Format_Grayscale8);
    saved.setDotsPerMeterX(qRound(300 / 0.0254));
    saved.setDotsPerMeterY(qRound(300 / 0.0254));
    saved.save(png);

    // Ours as the programs read a page: the picture file decoded, the page read with orientation
    // detection and both passes, on a fresh thread (so its engine is made, as the command makes its).
    std::vector<double> ours, ref;
    QString ourText, refText;
    for (int round = 0; round < 3; ++round) {
        ours.push_back(benchtiming::millis([&] {
            std::thread worker([&] {
                const QImage image(png);
                ocr::RecognitionOptions options;
                options.resolution = 300;
                const auto recognised = ocr::recognizePage(image, options);
                ourText = recognised ? recognised->text() : QString();
            });
            worker.join();
        }));
        // The same work: automatic layout with orientation detection, one thread.
        const Run command = runCommand(QStringLiteral("tesseract"),
                                       {png, QStringLiteral("stdout"), QStringLiteral("-l"), QStringLiteral("eng"),
                                        QStringLiteral("--psm"), QStringLiteral("1"), QStringLiteral("--dpi"),
                                        QStringLiteral("300")});
        ref.push_back(command.millis);
        refText = command.text;
    }
    // Where our time goes, for the record (warm engine, this thread).
    {
        QImage tiny(64, 64, QImage::Format_Grayscale8);
        tiny.fill(255);
        const double init = benchtiming::millis([&] {
            std::thread worker([&] { (void)ocr::recognizePage(tiny); });
            worker.join();
        });
        std::fprintf(stderr, "ocr_page, engines made on a new thread: %.0fms\n", init);
        const QImage image(png);
        for (const auto &[name, level, orientation] :
             {std::tuple<const char *, ocr::RecognitionLevel, bool>{"accurate pass alone", ocr::RecognitionLevel::Accurate, false},
              {"both passes", ocr::RecognitionLevel::TwoPass, false},
              {"both passes and orientation", ocr::RecognitionLevel::TwoPass, true}}) {
            ocr::RecognitionOptions options;
            options.resolution = 300;
            options.level = level;
            options.detectOrientation = orientation;
            (void)ocr::recognizePage(image, options);
            const double took = benchtiming::millis([&] { (void)ocr::recognizePage(image, options); });
            std::fprintf(stderr, "ocr_page, %s: %.0fms\n", name, took);
        }
    }
    const double o = benchtiming::median(ours), r = benchtiming::median(ref);
    std::printf("ocr_page: ours=%.0fms ref=%.0fms ratio=%.2f\n", o, r, o / r);
    std::printf("ocr_page_accuracy: ours=%.4f ref=%.4f (%d words)\n", test::wordAccuracy(page.words, ourText),
                test::wordAccuracy(page.words, refText), int(page.words.size()));
}

void ocrScan10(const QString &folder)
{
    QList<test::ScannedPage> pages;
    QStringList known;
    for (int i = 0; i < 10; ++i) {
        pages.append(letterPage(i * 7));
        known += pages.back().words;
    }
    // The scan: one 300-dpi picture per US Letter page.
    const QString scan = folder + QStringLiteral("/scan.pdf");
    {
        QPdfWriter writer(scan);
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int i = 0; i < pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawImage(QRect(QPoint(0, 0), pages[i].image.size()),
                              pages[i].image.convertToFormat(QImage::Format_Grayscale8));
        }
    }
    const int cores = QThread::idealThreadCount();

    // Ours as the scan import runs it: the pages drawn for recognition, read on every core, and the
    // searchable PDF written.
    const QString ourOutput = folder + QStringLiteral("/ours.pdf");
    bool ourOk = false;
    const double ours = benchtiming::millis([&] {
        QFile in(scan);
        in.open(QIODevice::ReadOnly);
        QElapsedTimer phase;
        phase.start();
        auto rendered = library::renderPdfPagesForRecognition(in.readAll());
        std::fprintf(stderr, "ocr_scan_10, pages drawn: %lldms\n", phase.restart());
        if (!rendered || !library::recognizeOcrPages(*rendered, nullptr))
            return;
        std::fprintf(stderr, "ocr_scan_10, pages read: %lldms\n", phase.restart());
        const auto pdf = library::buildTextPdf(*rendered);
        std::fprintf(stderr, "ocr_scan_10, searchable PDF made: %lldms\n", phase.restart());
        QFile out(ourOutput);
        ourOk = pdf && out.open(QIODevice::WriteOnly) && out.write(*pdf) == pdf->size();
    });
    const QString refOutput = folder + QStringLiteral("/ref.pdf");
    // The same work: pages turned upright, a plain searchable PDF (no archival conversion, no
    // optimisation), as many jobs as cores.
    const Run ref = runCommand(QStringLiteral("ocrmypdf"),
                               {QStringLiteral("--jobs"), QString::number(cores), QStringLiteral("--rotate-pages"),
                                QStringLiteral("--output-type"), QStringLiteral("pdf"), QStringLiteral("--optimize"),
                                QStringLiteral("0"), QStringLiteral("-l"), QStringLiteral("eng"), QStringLiteral("--quiet"),
                                scan, refOutput},
                               refOutput);
    if (!ourOk || !ref.ok) {
        std::printf("ocr_scan_10: failed (ours %s, ref %s)\n", ourOk ? "ok" : "failed", ref.ok ? "ok" : "failed");
        return;
    }
    std::printf("ocr_scan_10: ours=%.0fms ref=%.0fms ratio=%.2f (%d cores)\n", ours, ref.millis, ours / ref.millis, cores);
    std::printf("ocr_scan_10_accuracy: ours=%.4f ref=%.4f (%d words)\n", test::wordAccuracy(known, pdfText(ourOutput)),
                test::wordAccuracy(known, pdfText(refOutput)), int(known.size()));
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !ocr::textRecognitionAvailable()) {
        std::fprintf(stderr, "bench conversion: text recognition is not available\n");
        return 1;
    }
    // Figures named on the command line run alone; none named: all of them.
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&](const char *figure) { return only.isEmpty() || only.contains(QLatin1String(figure)); };
    if (wanted("ocr_page")) {
        if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
            std::fprintf(stderr, "ocr_page: the tesseract command is missing\n");
        else
            ocrPage(folder.path());
    }
    if (wanted("ocr_scan_10")) {
        if (QStandardPaths::findExecutable(QStringLiteral("ocrmypdf")).isEmpty())
            std::fprintf(stderr, "ocr_scan_10: ocrmypdf is missing\n");
        else
            ocrScan10(folder.path());
    }
    if (wanted("pdf_to_docx"))
        pdfToDocx(folder.path());
    if (wanted("office_to_note"))
        officeToNote(folder.path());
    return 0;
}
