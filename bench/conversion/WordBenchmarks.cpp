/*
 * Runs two timed comparisons with LibreOffice, a PDF turned into a .docx and a .docx turned into a
 * stored note, and prints the median times with their ratio, so a ratio below 1 means ours is the
 * faster. Both build their own input inside the caller's folder and alternate the two sides for up
 * to three rounds, stopping at the first failure. The PDF figure also reads both .docx results
 * back as words and measures how much of pdftotext's word order each one keeps.
 */
#include "WordBenchmarks.h"

#include "mainwindow/OfficeConversion.h"
#include "mainwindow/PdfImport.h"
#include "pdfcontent/conversion/docx/DocxFixtures.h"
#include "pdfcontent/conversion/docx/DocxWriter.h"
#include "pdfcontent/conversion/docx/PdfToDocx.h"
#include "persistence/manager/PersistenceManager.h"

#include "Timing.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include <unzip.h>

#include <cstdio>
#include <optional>

namespace {

// Empty parts are skipped because docxText puts a space before each piece, and those spaces must
// not count as words.
QStringList wordsOf(const QString &text) { return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts); }

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The "-" sends the text to standard output. If the command cannot start, the result is empty and
// orderFidelity gives 0 for both sides.
QString pdftotext(const QString &pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of a .docx in document order: the text of its runs, each run apart (a word split over two
// runs, as a change of style inside a word does, counts as two), the fallback copies that drawings
// carry beside their text left out.
QString docxText(const QString &path)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return {};
    // Stays empty when the archive has no word/document.xml, so the caller gets an empty text
    // rather than an error.
    QByteArray xml;
    if (unzLocateFile(zip, "word/document.xml", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char chunk[65536];
        int read = 0;
        // The read gives 0 at the end of the entry and a negative number on an error; both end the
        // loop.
        while ((read = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0)
            xml.append(chunk, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    // The lazy match stops at the first closing tag, so text between two fallbacks survives; the
    // option lets a match run over line breaks.
    static const QRegularExpression fallback(QStringLiteral("<mc:Fallback>.*?</mc:Fallback>"),
                                             QRegularExpression::DotMatchesEverythingOption);
    const QString body = QString::fromUtf8(xml).remove(fallback);
    // The attribute part must begin with a space, which keeps w:tab or w:tbl from being taken for
    // a w:t text element. Paragraph ends, tabs and breaks match without a capture and add only the
    // separating space.
    static const QRegularExpression piece(QStringLiteral("<w:t(?: [^>]*)?>([^<]*)</w:t>|</w:p>|<w:tab/>|<w:br/>"));
    QString text;
    for (const auto &match : piece.globalMatch(body)) {
        text += u' ';
        if (!match.captured(1).isNull())
            text += match.captured(1).replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"))
                        .replace(QLatin1String("&gt;"), QLatin1String(">"));
    }
    return text;
}

// The share of the reference's words that a converted text keeps in their order: the longest common
// subsequence of the two word lists over the reference's length.
double orderFidelity(const QStringList &reference, const QStringList &converted)
{
    // Avoids dividing by zero below.
    if (reference.isEmpty())
        return 0;
    // Two rows of the subsequence table are enough: entry j holds the best length for the
    // reference words seen so far against the first j converted words. Entry 0 stays 0 in both
    // rows.
    std::vector<int> previous(size_t(converted.size()) + 1, 0), current(previous.size(), 0);
    for (const QString &word : reference) {
        // With reference "a b c" and converted "a c b" the rows become 0 1 1 1, then 0 1 1 2, then
        // 0 1 2 2, so the result is 2/3. Extra converted words cost nothing by themselves.
        for (qsizetype j = 0; j < converted.size(); ++j)
            current[size_t(j) + 1] = word == converted[j] ? previous[size_t(j)] + 1 : std::max(previous[size_t(j) + 1], current[size_t(j)]);
        // After the swap the finished row is in previous, which is why the result is read from
        // there.
        std::swap(previous, current);
    }
    return double(previous.back()) / double(reference.size());
}

bool runOffice(const QStringList &arguments)
{
    QProcess process;
    process.start(mainwindow::findOfficeProgram(), arguments);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// LibreOffice's own call, with a new profile as ours gets: same first start.
QStringList officeArguments(const QString &folder, int run, const QStringList &conversion)
{
    // The setting takes a file URL, not a plain path; run 2 gives the folder profile-2.
    return QStringList{QStringLiteral("-env:UserInstallation=") +
                           QUrl::fromLocalFile(QDir(folder).filePath(QStringLiteral("profile-%1").arg(run))).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--norestore")} +
           conversion;
}

}  // namespace

void pdfToDocx(const QString &folder)
{
    if (mainwindow::findOfficeProgram().isEmpty()) {
        std::fprintf(stderr, "pdf_to_docx: LibreOffice is missing\n");
        return;
    }
    const QByteArray pdf = docxfixtures::textPdf(20);
    const QString pdfPath = QDir(folder).filePath(QStringLiteral("text20.pdf"));
    writeFile(pdfPath, pdf);
    // The yardstick comes from a third program, so neither converter is measured against its own
    // reading.
    const QStringList reference = wordsOf(pdftotext(pdfPath));
    const QString ourDocx = QDir(folder).filePath(QStringLiteral("ours.docx"));
    const QString refFolder = QDir(folder).filePath(QStringLiteral("ref"));
    std::vector<double> ours, refs;
    bool ok = true;
    for (int run = 0; run < 3 && ok; ++run) {
        // Plain assignment is enough here, as the loop is entered only while ok is true. When ours
        // fails, the next step does not start LibreOffice.
        ours.push_back(benchtiming::millis([&] { ok = pdfdocx::convertPdfToDocx(pdf, ourDocx).error.isEmpty(); }));
        refs.push_back(benchtiming::millis([&] {
            // Without this import filter LibreOffice opens a PDF as a drawing, which cannot be
            // saved as docx. The output takes the input's base name, hence text20.docx below.
            ok = ok && runOffice(officeArguments(folder, run, {QStringLiteral("--infilter=writer_pdf_import"), QStringLiteral("--convert-to"),
                                                               QStringLiteral("docx"), QStringLiteral("--outdir"), refFolder, pdfPath}));
        }));
    }
    if (!ok) {
        std::printf("pdf_to_docx: failed\n");
        return;
    }
    const double o = benchtiming::median(ours), r = benchtiming::median(refs);
    std::printf("pdf_to_docx: ours=%.0fms ref=%.0fms ratio=%.3f\n", o, r, o / r);
    // Each round writes to the same paths, so the fidelity is that of the last round.
    std::printf("pdf_to_docx_fidelity: ours=%.4f ref=%.4f (%d words of pdftotext)\n", orderFidelity(reference, wordsOf(docxText(ourDocx))),
                orderFidelity(reference, wordsOf(docxText(QDir(refFolder).filePath(QStringLiteral("text20.docx"))))),
                int(reference.size()));
}

void officeToNote(const QString &folder)
{
    if (mainwindow::findOfficeProgram().isEmpty()) {
        std::fprintf(stderr, "office_to_note: LibreOffice is missing\n");
        return;
    }
    // A 20-page Word document of prose, one page break between pages.
    pdfdocx::WordDocument document;
    for (int page = 0; page < 20; ++page) {
        // A break goes before every page but the first: 19 breaks for 20 pages, and no empty page
        // at either end.
        if (page > 0)
            document.blocks.emplace_back(pdfdocx::PageBreak{});
        for (int paragraph = 0; paragraph < 6; ++paragraph) {
            pdfdocx::Paragraph p;
            p.runs.push_back({QStringLiteral("Page %1 paragraph %2 speaks of harbour walls, quays, berths and the tides that fill "
                                             "them with sand every season, so that dredgers must work through the winter.")
                                  .arg(page + 1)
                                  .arg(paragraph + 1),
                              QStringLiteral("DejaVu Serif"), 11, false, false});
            document.blocks.emplace_back(std::move(p));
        }
    }
    const QString docxPath = QDir(folder).filePath(QStringLiteral("Report20.docx"));
    // The writer returns an error text, empty on success.
    if (!pdfdocx::writeDocx(document, docxPath).isEmpty()) {
        std::printf("office_to_note: failed\n");
        return;
    }
    QFile file(docxPath);
    file.open(QIODevice::ReadOnly);
    // Read before the timing starts, so our figure does not include loading the file.
    const QByteArray bytes = file.readAll();

    auto created = persistence::PersistenceManager::create(QDir(folder).filePath(QStringLiteral("store")), {});
    if (!created.ok()) {
        std::printf("office_to_note: failed (%s)\n", qPrintable(created.errorMessage()));
        return;
    }
    // The store, converter and importer are made once, outside the timed part, and serve every
    // round.
    auto manager = created.value();
    mainwindow::OfficeConverter converter;
    converter.setWorkFolderParent(folder);
    mainwindow::PdfImporter importer(*manager);
    std::vector<double> ours, refs;
    bool ok = true;
    int pages = 0;
    // One start of each first: the office's files come from disk once.
    runOffice(officeArguments(folder, 100, {QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                            QDir(folder).filePath(QStringLiteral("warm")), docxPath}));
    for (int run = 0; run < 3 && ok; ++run) {
        ours.push_back(benchtiming::millis([&] {
            // Unset means no answer yet; an empty answer still ends the wait and is turned into a
            // failure further down.
            std::optional<QByteArray> pdf;
            converter.convert(bytes, docxPath, [&](const QByteArray &converted, const QString &) { pdf = converted; });
            while (!pdf)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            std::optional<bool> stored;
            bool opened = false;
            importer.importPDFData({*pdf, docxPath, {}}, [&](const mainwindow::ImportOutcome &outcome) {
                opened = true;
                ok = ok && outcome.noteID.has_value();
            }, [&](bool done) { stored = done; });
            // Both callbacks write to locals of this block by reference, so it must not end before
            // each has run, in whichever order they come.
            while (!opened || !stored)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            ok = ok && !pdf->isEmpty() && *stored;
            // The lookahead counts "/Type /Page" but not the page tree's "/Type /Pages".
            static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
            pages = int(QString::fromLatin1(*pdf).count(page));
        }));
        refs.push_back(benchtiming::millis([&] {
            ok = ok && runOffice(officeArguments(folder, run, {QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                                                               QDir(folder).filePath(QStringLiteral("ref")), docxPath}));
        }));
    }
    if (!ok) {
        std::printf("office_to_note: failed\n");
        return;
    }
    const double o = benchtiming::median(ours), r = benchtiming::median(refs);
    std::printf("office_to_note: ours=%.0fms ref=%.0fms ratio=%.3f (%d pages)\n", o, r, o / r, pages);
}
