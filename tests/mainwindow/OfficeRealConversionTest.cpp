// Office documents through the real LibreOffice, headless: each kind becomes a note with its pages and
// text, and each way a conversion can fail ends with its message and leaves no process, profile or file.
// Every LibreOffice start costs seconds: the cases are few and share one converter.
#include "ImportFixture.h"
#include "OfficeFixtures.h"

#include "mainwindow/OfficeConversion.h"
#include "mainwindow/OfficeDocumentCheck.h"
#include "mainwindow/PdfImport.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/PageTextExtraction.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTimer>

namespace mainwindow {
namespace {

// Processes whose command line names `folder`: a LibreOffice still running on a conversion's profile.
QStringList processesUsing(const QString &folder)
{
    QStringList found;
    // /proc gives the command line as raw bytes with NUL between the arguments, so the folder is
    // compared in the file system's encoding and not as a QString. A part of an argument is enough
    // for a match: given the parent work folder, this finds a process on any folder below it.
    const QByteArray needle = QFile::encodeName(folder);
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        // Only the directories of /proc named by a number belong to processes; entries such as
        // "self" or "sys" fail the conversion and are skipped.
        entry.toInt(&number);
        if (!number)
            continue;
        // A process may end between the listing and this open. The open then fails and the entry
        // counts as not found, which is the right answer for a process that is gone.
        QFile cmdline(QStringLiteral("/proc/") + entry + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(needle))
            found.append(entry);
    }
    return found;
}

// The converter works below `work` while the input documents lie in `files`, so whatever is found
// in `work` after a conversion was left there by it.
class OfficeRealConversionTest : public ManagerFixture {
public:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_FALSE(findOfficeProgram().isEmpty()) << "LibreOffice is installed by scripts/bootstrap";
        ASSERT_TRUE(work.isValid());
        // Must come before the first conversion: expectNothingLeft() looks for folders and
        // processes below this path only.
        converter.setWorkFolderParent(work.path());
    }

    // Exactly one of the two is expected to be filled. Both stay empty when no answer came in
    // time, so a caller has to look at more than an empty `error` to know that a PDF arrived.
    struct Outcome {
        QByteArray pdf;
        QString error;
    };
    // Makes the converter's callback look like a plain call by spinning the event loop until it
    // has run. Timers of the calling test keep firing meanwhile, which the time-out test uses.
    Outcome convert(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // The optional tells "not answered yet" from an answer whose members are empty.
        std::optional<Outcome> outcome;
        converter.convert(file.readAll(), path,
                          [&](const QByteArray &pdf, const QString &error) { outcome = Outcome{pdf, error}; });
        EXPECT_TRUE(test::spinUntil([&] { return outcome.has_value(); }, 90000));
        return outcome.value_or(Outcome{});
    }

    // Nothing of any conversion is left: no folder in the work area, no process on one of its profiles.
    void expectNothingLeft(const char *what)
    {
        // Hidden has to be asked for, or a leftover whose name starts with a dot would pass
        // unnoticed.
        EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << what;
        EXPECT_TRUE(processesUsing(work.path()).isEmpty()) << what << ": " << processesUsing(work.path()).join(u' ').toStdString();
        EXPECT_FALSE(converter.isRunning()) << what;
    }

    // Returns null when the import gives no note ID, when the lookup fails or when the object
    // found is not a Note, so callers assert on the result before they use it.
    std::shared_ptr<persistence::Note> importNote(const QByteArray &pdf, const QString &path)
    {
        std::optional<ImportOutcome> opened;
        std::optional<bool> stored;
        // The importer lives in this function, so the wait below is for both callbacks: returning
        // after the first would destroy it while the second is still due.
        PdfImporter importer(*manager);
        importer.importPDFData({pdf, path, {}}, [&](const ImportOutcome &outcome) { opened = outcome; },
                               [&](bool done) { stored = done; });
        EXPECT_TRUE(test::spinUntil([&] { return opened.has_value() && stored.has_value(); }));
        if (!opened || !opened->noteID)
            return nullptr;
        auto found = context().existingObjectWithID(*opened->noteID);
        return found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
    }

    QTemporaryDir files;
    QTemporaryDir work;
    OfficeConverter converter;
};

TEST_F(OfficeRealConversionTest, EachKindBecomesANoteWithItsPagesAndText)
{
    const QString docx = files.filePath(QStringLiteral("Harbour Report.docx"));
    const QString xlsx = files.filePath(QStringLiteral("Tides.xlsx"));
    const QString odp = files.filePath(QStringLiteral("Briefing.odp"));
    officefixtures::writeDocx(docx, "Harbour lighthouse keeper report", "Second page about tide tables");
    officefixtures::writeXlsx(xlsx, {"Anchorage", "Breakwater", "Cormorant"});
    officefixtures::writeOdp(odp, {"Opening slide Albatross", "Middle slide Barnacle", "Closing slide Coastline"});
    const struct {
        QString path;
        int pages;
        std::vector<QStringList> words;  // expected on each page, in order
    } cases[] = {
        {docx, 2, {{"Harbour", "lighthouse", "keeper", "report"}, {"Second", "page", "about", "tide", "tables"}}},
        {xlsx, 1, {{"Anchorage", "10", "Breakwater", "20", "Cormorant", "30"}}},
        {odp, 3, {{"Opening", "slide", "Albatross"}, {"Middle", "slide", "Barnacle"}, {"Closing", "slide", "Coastline"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const Outcome done = convert(c.path);
        ASSERT_TRUE(done.error.isEmpty()) << done.error.toStdString();
        auto note = importNote(done.pdf, c.path);
        ASSERT_TRUE(note);
        EXPECT_EQ(note->name(), QFileInfo(c.path).completeBaseName());
        // The PDF is read back from the note's storage and not taken from `done.pdf`, so the pages
        // and words checked below have been through the import too.
        persistence::NotePDFStorage storage(manager->factories());
        auto document = storage.pdfDocument(*note);
        ASSERT_TRUE(document.ok());
        // Fatal, because the loop below indexes the page texts and the expected words by this
        // count.
        ASSERT_EQ(document.value().pageCount(), c.pages);
        auto bytes = document.value().toBytes();
        ASSERT_TRUE(bytes.ok());
        auto texts = pdf::extractPageTexts(bytes.value());
        ASSERT_TRUE(texts.ok());
        for (int page = 0; page < c.pages; ++page) {
            // Splitting at any run of whitespace leaves the words and their order to compare; line
            // breaks and spacing depend on the layout and are not part of the expectation.
            const QStringList words = texts.value()[size_t(page)].text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            EXPECT_EQ(words, c.words[size_t(page)]) << "page " << page + 1;
        }
        // Checked within the loop, so that a leftover is reported under the document that caused
        // it.
        expectNothingLeft("after a conversion");
    }
}

TEST_F(OfficeRealConversionTest, WhatCannotBeConvertedEndsWithItsMessageAndLeavesNothing)
{
    const QString truncated = files.filePath(QStringLiteral("Cut short.docx"));
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write("PK\x03\x04\x14\x00\x00\x00\x08\x00 the rest of this package never arrived");
    cut.close();
    const QString empty = files.filePath(QStringLiteral("Empty.docx"));
    // The temporary QFile creates the file and closes it again at the end of the statement, which
    // leaves a document of zero bytes.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString locked = files.filePath(QStringLiteral("Locked.odt"));
    officefixtures::writePasswordProtectedOdt(locked);
    const QString renamed = files.filePath(QStringLiteral("Notes.xlsx"));
    QFile text(renamed);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain words, not a spreadsheet\n");
    text.close();

    const struct {
        QString path;
        QString message;
    } cases[] = {
        {truncated, QStringLiteral("Cannot open document.")},  // LibreOffice itself refuses it
        {empty, QString::fromLatin1(kOfficeEmptyMessage)},
        {locked, QString::fromLatin1(kOfficePasswordMessage)},
        {renamed, QString::fromLatin1(kOfficeDamagedMessage)},
    };
    // All cases go through the same converter, so each one also shows that the failure before it
    // did not block the next conversion.
    for (const auto &c : cases) {
        const Outcome done = convert(c.path);
        EXPECT_TRUE(done.pdf.isEmpty()) << c.path.toStdString();
        EXPECT_EQ(done.error, c.message) << c.path.toStdString();
        expectNothingLeft(qPrintable(c.path));
    }
}

TEST_F(OfficeRealConversionTest, AHungConversionIsStoppedWithItsWholeProcessGroup)
{
    // LibreOffice cannot start and convert within a tenth of a second: the time-out always comes first,
    // while the office process the launcher started is running.
    const QString docx = files.filePath(QStringLiteral("Slow.docx"));
    officefixtures::writeDocx(docx, "Never finished", "Nor this");
    converter.setTimeout(std::chrono::milliseconds(100));
    bool sawOffice = false;
    // Declared after `sawOffice`, so the timer is destroyed first and no tick can reach a flag
    // that is gone.
    QTimer watch;
    // Ticks arrive while convert() spins the event loop, about every 10 ms of the 100 ms allowed.
    // The flag keeps its first true, since the process is expected to be gone by the time it is
    // checked.
    QObject::connect(&watch, &QTimer::timeout, [&] { sawOffice = sawOffice || !processesUsing(work.path()).isEmpty(); });
    watch.start(10);
    const Outcome done = convert(docx);
    EXPECT_TRUE(done.pdf.isEmpty());
    EXPECT_EQ(done.error, QStringLiteral("Converting the document took too long and was stopped."));
    EXPECT_TRUE(sawOffice) << "LibreOffice was running when it was stopped";
    // The killed processes are gone once the kernel has reaped them.
    EXPECT_TRUE(test::spinUntil([&] { return processesUsing(work.path()).isEmpty(); }, 5000));
    // This looks at the processes once without waiting, so it has to follow the wait above.
    expectNothingLeft("after the time-out");
}

}  // namespace
}  // namespace mainwindow
