// The main window's figures: importing a 1000-page PDF until its pages are stored, against qpdf
// splitting the same file into single-page documents; and the start from opening the stores to the
// shown main window with the library in them.
#include "WindowBenchmarks.h"
#include "PdfPages.h"
#include "Timing.h"

#include "app/Launch.h"
#include "app/WindowScene.h"
#include "environment/Flavour.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PdfImport.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThread>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Pages of text and a few shapes, as a long report has.
QByteArray thousandPagePdf()
{
    QPDF pdf;
    pdf.emptyPDF();
    const QPDFObjectHandle font = benchpdf::helveticaFont(pdf);
    for (int i = 0; i < 1000; ++i) {
        std::string content = "BT /F1 11 Tf 72 720 Td 14 TL\n";
        for (int line = 0; line < 40; ++line)
            content += "(Page " + std::to_string(i + 1) + ", line " + std::to_string(line + 1) +
                       ": the quick brown fox jumps over the lazy dog.) '\n";
        content += "ET 0 0 1 RG 72 60 468 2 re f\n";
        benchpdf::addTextPage(pdf, font, content);
    }
    return benchpdf::writtenBytes(pdf);
}

using benchtiming::median;

}  // namespace

void benchmarkImportPdf1000()
{
    const QByteArray bytes = thousandPagePdf();
    std::vector<double> ours;
    std::vector<double> reference;
    // Alternating runs, the first pair a warm-up left out (the first of each pays for fresh heap pages
    // and loading the font set): on a shared machine the medians of seven pairs stay steady where three
    // swing by half.
    constexpr int kRuns = 8;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        {
            QPDF source;
            source.processMemoryFile("source", bytes.constData(), size_t(bytes.size()));
            std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(source).getAllPages();
            qint64 written = 0;
            for (auto &page : pages) {
                QPDF single;
                single.emptyPDF();
                QPDFPageDocumentHelper(single).addPage(page, false);
                written += benchpdf::writtenBytes(single).size();
            }
            if (written == 0)
                std::fprintf(stderr, "qpdf wrote nothing\n");
        }
        if (run > 0)
            reference.push_back(double(timer.nsecsElapsed()) / 1e6);

        QTemporaryDir home;
        auto created = persistence::PersistenceManager::create(home.path(), {});
        if (!created.ok()) {
            std::fprintf(stderr, "no stores\n");
            return;
        }
        auto manager = created.value();
        mainwindow::PdfImporter importer(*manager);
        std::optional<bool> stored;
        // The window's loop waits for the import's posts without spinning a core the import could use.
        QEventLoop loop;
        timer.restart();
        importer.importPDFData({bytes, QStringLiteral("/bench/Report.pdf"), {}}, {}, [&](bool ok) {
            stored = ok;
            loop.quit();
        });
        if (!stored)
            loop.exec();
        if (run > 0)
            ours.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!*stored)
            std::fprintf(stderr, "the import failed\n");
        manager.reset();
        QCoreApplication::processEvents();
        // What the import lets go of after its pages are stored (its documents, its context) is let go of
        // on its queue meanwhile: the next reference run does not share the machine with it.
        QThread::msleep(150);
        QCoreApplication::processEvents();
    }
    const double o = median(ours);
    const double r = median(reference);
    std::printf("import_pdf_1000: ours=%.1fms ref=%.1fms ratio=%.2f\n", o, r, o / r);
}

void benchmarkStartToWindow(const app::LaunchFolders &folders, const QString &settingsFolder)
{
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto opened = app::openPersistence(folders);
        if (!opened.ok())
            return;
        foundation::UserDefaults defaults(QStringLiteral("bench"), settingsFolder);
        defaults.setInteger(QString::fromLatin1(app::kWelcomeShownKey), 1);
        app::finishLaunching(*opened.value(), folders, defaults);
        {
            mainwindow::MainWindow window(app::pdfFlavour(), *opened.value(), defaults);
            app::WindowScene scene(window, defaults, opened.value().get());
            const QSizeF size = app::WindowScene::initialSize(defaults, QSizeF(1920, 1080));
            window.resize(size.toSize());
            scene.installRoot(size.width());
            window.show();
            while (!window.isVisible())
                QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        persistence::PersistenceManager::setShared(nullptr);
        QCoreApplication::processEvents();
    }
    std::printf("start_to_window: median=%.1fms\n", median(times));
}
