// PDF to Word: a document drawn by the test with headings, paragraphs in several fonts, a bulleted list,
// a picture, a 3×3 table and two columns becomes a Word document whose blocks keep them, which
// LibreOffice opens, and whose text reads, word for word, as poppler's pdftotext reads the PDF.
#include "DocxFixtures.h"

#include "pdfcontent/conversion/docx/DocxWriter.h"
#include "pdfcontent/conversion/docx/PageLayout.h"
#include "pdfcontent/conversion/docx/PdfToDocx.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <unzip.h>

namespace pdfdocx {
namespace {

// Splitting at any run of whitespace drops line breaks and the form feeds pdftotext puts between
// pages, so two texts compare equal even when their lines wrap differently.
QStringList wordsOf(const QString &text) { return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts); }

// The "-" sends the text to standard output. A run that fails or exceeds 30 seconds marks the test
// failed but still returns whatever was read, possibly nothing.
QString pdftotext(const QString &pdfPath)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(30000));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An archive that does not open and an entry that is not there both give an empty array, so
// callers test for emptiness.
QByteArray zipEntry(const QString &zipPath, const char *name)
{
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip)
        return {};
    QByteArray bytes;
    if (unzLocateFile(zip, name, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char chunk[65536];
        int read = 0;
        // The entry arrives in pieces of at most 65536 bytes. A result of 0 marks its end and a
        // negative one an error, and both stop the loop.
        while ((read = unzReadCurrentFile(zip, chunk, sizeof chunk)) > 0)
            bytes.append(chunk, read);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return bytes;
}

WordDocument surveyDocument()
{
    PdfReading reading = readPdfContent(docxfixtures::surveyPdf());
    // ASSERT macros need a function that returns void, so a reading error is only recorded here
    // and the layout still runs.
    EXPECT_TRUE(reading.error.isEmpty()) << reading.error.toStdString();
    return layoutDocument(reading.pages);
}

TEST(PdfToDocx, KeepsHeadingsFontsStylesListsPicturesTablesAndColumnOrder)
{
    const WordDocument document = surveyDocument();
    // These pointers refer to blocks inside document, which therefore has to stay alive and
    // unchanged until the last check.
    std::vector<const Paragraph *> headings, bullets;
    const Table *table = nullptr;
    int pictures = 0, pageBreaks = 0;
    QSet<QString> families;
    bool bold = false, italic = false;
    for (const Block &block : document.blocks) {
        if (const auto *paragraph = std::get_if<Paragraph>(&block)) {
            if (paragraph->headingLevel > 0)
                headings.push_back(paragraph);
            if (paragraph->bullet)
                bullets.push_back(paragraph);
            // Inside a TEST body the bare name Run would find the member function of
            // testing::Test, so the namespace is spelled out.
            for (const pdfdocx::Run &run : paragraph->runs) {
                families.insert(run.family);
                // The whole phrase must sit in one bold run; "early" and "spring" in separate runs
                // would not count.
                bold = bold || (run.bold && run.text.contains(QLatin1String("early spring")));
                italic = italic || (run.italic && run.text.contains(QLatin1String("late autumn")));
            }
        }
        if (const auto *found = std::get_if<Table>(&block))
            table = found;
        pictures += std::holds_alternative<Picture>(block) ? 1 : 0;
        pageBreaks += std::holds_alternative<PageBreak>(block) ? 1 : 0;
    }
    // One heading is expected from each page. The size is asserted, not just expected, because the
    // next line indexes the vector.
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(headings[0]->headingLevel, 1);
    EXPECT_TRUE(bold) << "the bold words keep their weight";
    EXPECT_TRUE(italic) << "the italic words keep their slant";
    // The families are compared as the PDF names its fonts, without the blank that the fixture's
    // HTML has in "DejaVu Serif".
    EXPECT_TRUE(families.contains(QStringLiteral("DejaVuSerif")) && families.contains(QStringLiteral("DejaVuSans")))
        << QStringList(families.values()).join(u',').toStdString();
    ASSERT_EQ(bullets.size(), 3u);
    // The "•" drawn in the PDF must be gone from the text, since the paragraph's bullet flag now
    // stands for it.
    EXPECT_EQ(bullets[0]->runs.front().text, QStringLiteral("Cracked mooring rings")) << "the sign becomes the list's";
    EXPECT_EQ(pictures, 1);
    // Two pages have one boundary between them, hence one break.
    EXPECT_EQ(pageBreaks, 1);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rows.size(), 3u);
    const char *cells[3][3] = {{"Berth", "Depth", "State"}, {"North", "Seven", "Good"}, {"West", "Four", "Poor"}};
    for (size_t row = 0; row < 3; ++row) {
        ASSERT_EQ(table->rows[row].size(), 3u);
        for (size_t column = 0; column < 3; ++column)
            EXPECT_EQ(table->rows[row][column].front().text, QLatin1String(cells[row][column]));
    }
    // The left column is read whole before the right one, although their lines stand side by side.
    const QString text = plainText(document);
    const qsizetype leftEnd = text.indexOf(QLatin1String("ends the column."));
    const qsizetype rightStart = text.indexOf(QLatin1String("Right column starts"));
    // indexOf gives -1 for a phrase it does not find, and any right column position would be
    // greater than that. With leftEnd known to be at least 0, the next check also proves that the
    // right column was found.
    ASSERT_GE(leftEnd, 0);
    EXPECT_GT(rightStart, leftEnd);
    EXPECT_LT(text.indexOf(QLatin1String("Tides and dredging")), text.indexOf(QLatin1String("Left column begins")));
}

TEST(PdfToDocx, LibreOfficeOpensTheDocumentAndItsTextReadsAsThePdfsWordForWord)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(office.isEmpty()) << "LibreOffice is installed by scripts/bootstrap";
    QTemporaryDir dir;
    const QString pdfPath = dir.filePath(QStringLiteral("survey.pdf"));
    QFile pdfFile(pdfPath);
    ASSERT_TRUE(pdfFile.open(QIODevice::WriteOnly));
    const QByteArray pdf = docxfixtures::surveyPdf();
    pdfFile.write(pdf);
    // Closing writes the bytes out to the file that pdftotext reads later; the conversion below
    // takes them from memory instead.
    pdfFile.close();
    const QString docxPath = dir.filePath(QStringLiteral("survey.docx"));
    const DocxConversion conversion = convertPdfToDocx(pdf, docxPath);
    ASSERT_TRUE(conversion.error.isEmpty()) << conversion.error.toStdString();
    EXPECT_EQ(conversion.pages, 2);
    const QByteArray body = zipEntry(docxPath, "word/document.xml");
    // The table has to be a real Word table in the main document part, not just words set side by
    // side.
    EXPECT_TRUE(body.contains("<w:tbl>"));
    EXPECT_FALSE(zipEntry(docxPath, "word/media/image1.jpeg").isEmpty());

    QProcess process;
    // A profile of its own inside the temporary directory keeps this run apart from the user's
    // settings and from an office already running, which could otherwise take over the command.
    process.start(office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                           QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                           QStringLiteral("pdf"), QStringLiteral("--outdir"), dir.filePath(QStringLiteral("out")), docxPath});
    ASSERT_TRUE(process.waitForFinished(120000));
    // LibreOffice names its output after the input, so survey.docx becomes survey.pdf. The
    // separate out folder keeps it from replacing the PDF the test started from.
    const QString reopened = dir.filePath(QStringLiteral("out/survey.pdf"));
    ASSERT_TRUE(QFile::exists(reopened)) << process.readAll().toStdString();
    const QStringList original = wordsOf(pdftotext(pdfPath));
    const QStringList converted = wordsOf(pdftotext(reopened));
    // Two failed pdftotext runs would give two empty lists, which are equal, so a minimum number
    // of words is required before the comparison.
    ASSERT_GT(original.size(), 100);
    EXPECT_EQ(converted, original) << "original: " << original.join(u' ').toStdString()
                                   << "\nconverted: " << converted.join(u' ').toStdString();
}

TEST(PdfToDocx, WhatIsNotAPdfOrTooLongIsRefusedAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString docxPath = dir.filePath(QStringLiteral("out.docx"));
    EXPECT_EQ(convertPdfToDocx("not a pdf at all", docxPath).error, QStringLiteral("This is not PDF document."));
    // One page over the limit is the smallest document that must be refused for its length.
    EXPECT_EQ(convertPdfToDocx(docxfixtures::textPdf(kMaximumPages + 1), docxPath).error,
              QStringLiteral("This PDF is more than 100 pages and is too big to convert."));
    EXPECT_FALSE(QFile::exists(docxPath));
    // The flag is set before the conversion starts, and the two page PDF is neither broken nor too
    // long, so cancelling is the only reason left to refuse it.
    std::atomic<bool> cancelled{true};
    EXPECT_EQ(convertPdfToDocx(docxfixtures::textPdf(2), docxPath, &cancelled).error, QStringLiteral("The conversion was cancelled."));
    EXPECT_FALSE(QFile::exists(docxPath));
}

TEST(PdfToDocx, FontNamesGiveFamilyAndStyle)
{
    // The names show the forms PDF fonts use: in "ABCDEF+DejaVuSerif-BoldItalic" the subset prefix
    // up to the plus sign is dropped, and the style follows a hyphen or, as in "Arial,Bold", a
    // comma. Oblique counts as italic.
    const struct {
        const char *name;
        const char *family;
        bool bold, italic;
    } cases[] = {
        {"ABCDEF+DejaVuSerif-BoldItalic", "DejaVuSerif", true, true},
        {"DejaVuSans", "DejaVuSans", false, false},
        {"Helvetica-Oblique", "Helvetica", false, true},
        {"Arial,Bold", "Arial", true, false},
        {"", "Liberation Serif", false, false},
    };
    for (const auto &c : cases) {
        const FontStyle style = fontStyleFromName(QString::fromLatin1(c.name));
        EXPECT_EQ(style.family, QLatin1String(c.family)) << c.name;
        EXPECT_EQ(style.bold, c.bold) << c.name;
        EXPECT_EQ(style.italic, c.italic) << c.name;
    }
}

}  // namespace
}  // namespace pdfdocx
