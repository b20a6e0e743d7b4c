/*
 * Tests sharing from the naming of files up to the job that runs an export in the background. The
 * early cases work on names and bytes alone; the later ones import PDFs into a real library,
 * export the notes and read the written files back. One document ends as a PDF of its own and
 * several as share.zip, so the checks open either kind. Throughout, a result is a success, an
 * error or a cancel, and the last two must hand out no path. Most of the export tests write below
 * a temporary cache folder, which lets them prove that a cancel leaves no file there.
 */
#include "mainwindow/DocumentSharing.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <minizip/unzip.h>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(ShareNames, DocumentsOfOneNameGetNumberedFilesAndOddNamesAreCleaned)
{
    // Numbers are counted per name, ignoring case, so "plan" is the fourth of its kind and becomes
    // plan_(4).pdf with its own spelling kept. A missing name and an empty one both fall back to
    // "share", and the second of them is numbered like any other repeat. The slash and the colon
    // each become a hyphen.
    const QStringList names = uniqueExportFileNames(
        {QStringLiteral("Plan"), QStringLiteral("Plan"), QStringLiteral("Plan"), std::nullopt, QString(),
         QStringLiteral("a/b:c"), QStringLiteral("plan")});
    EXPECT_EQ(names, (QStringList{QStringLiteral("Plan.pdf"), QStringLiteral("Plan_(2).pdf"),
                                  QStringLiteral("Plan_(3).pdf"), QStringLiteral("share.pdf"),
                                  QStringLiteral("share_(2).pdf"), QStringLiteral("a-b-c.pdf"),
                                  QStringLiteral("plan_(4).pdf")}))
        << "names differing only in case collide when the archive is unpacked";
}

// Lists the entries in the order they have in the archive, so callers can check order as well as
// names. An archive that can't be opened gives an empty list, which fails the comparison in the
// caller.
QStringList zipEntries(const QString &path)
{
    QStringList entries;
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return entries;
    // The loop ends on any status other than UNZ_OK, be it the end of the list or an error, so a
    // broken archive shows up as missing entries.
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        // The buffer takes 255 bytes and the terminator; the entry names in these tests are far
        // shorter.
        char name[256];
        unz_file_info info;
        unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        entries.append(QString::fromUtf8(name));
    }
    unzClose(zip);
    return entries;
}

TEST(ShareFiles, OneDocumentIsItsOwnFileSeveralGoIntoShareZip)
{
    QTemporaryDir dir;
    const ShareResult one = writeShareFiles({{QStringLiteral("Plan.pdf"), QByteArray("%PDF-1")}}, dir.path());
    ASSERT_TRUE(one.ok()) << one.error.toStdString();
    EXPECT_EQ(one.filePath, dir.filePath(QStringLiteral("Plan.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("share.zip"))));

    // An earlier archive is replaced.
    QFile old(dir.filePath(QStringLiteral("share.zip")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // These bytes are no archive. Had the old file been kept or added to, the entries read back
    // below would not be exactly the two documents.
    old.write("stale");
    old.close();
    const ShareResult several = writeShareFiles(
        {{QStringLiteral("Plan.pdf"), QByteArray("%PDF-1")}, {QStringLiteral("Plan_(2).pdf"), QByteArray("%PDF-2")}},
        dir.path());
    ASSERT_TRUE(several.ok()) << several.error.toStdString();
    EXPECT_EQ(several.filePath, dir.filePath(QStringLiteral("share.zip")));
    EXPECT_EQ(zipEntries(several.filePath), (QStringList{QStringLiteral("Plan.pdf"), QStringLiteral("Plan_(2).pdf")}));
}

TEST(ShareFiles, AFailedWriteIsReportedAndNoOlderFileIsHandedOn)
{
    QTemporaryDir dir;
    // A folder where the file should be: the write cannot take its place.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Plan.pdf/inside")));
    // The folder in the way has a subfolder, so it isn't empty and can't simply be replaced by a
    // file. The result must then carry an error and no path, so a caller can't pass on whatever
    // lies at the target.
    const ShareResult result = writeShareFiles({{QStringLiteral("Plan.pdf"), QByteArray("%PDF-1")}}, dir.path());
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.filePath.isEmpty());
    EXPECT_FALSE(result.error.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("share.zip/inside")));
    const ShareResult zip = writeShareFiles({{QStringLiteral("A.pdf"), QByteArray("1")}, {QStringLiteral("B.pdf"), QByteArray("2")}},
                                            dir.path());
    EXPECT_FALSE(zip.ok());
    EXPECT_TRUE(zip.filePath.isEmpty());
    // The same obstacle for an archive. Besides reporting the failure, the export must not leave a
    // share.zip.part next to the target.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("share.zip.part"))));
}

}  // namespace
}  // namespace mainwindow

#include "ImportFixture.h"
#include "mainwindow/PdfImport.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"

namespace mainwindow {
namespace {

class ShareDocumentsTest : public ManagerFixture {};

// Reads the exported file back instead of trusting the export's result. An unreadable document
// fails the test and gives false; the `&&` keeps value() from being called on a failed result.
bool sharedFileIsProtected(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(file.readAll());
    EXPECT_TRUE(document.ok());
    return document.ok() && document.value().isProtected();
}

TEST_F(ShareDocumentsTest, AProtectedDocumentIsSharedWithItsProtectionUnlessTheUserRemovesIt)
{
    PdfImporter importer(*manager);
    int stored = 0;
    // The callback adds its bool to the counter, so a failed import adds 0 and the wait below
    // can't reach 2.
    importer.importPDFData({restrictedCopy(fixtures::makePdf({{}})), QStringLiteral("/x/Owned.pdf"), {}}, {}, [&](bool ok) { stored += ok; });
    importer.importPDFData({fixtures::makePdf({{}}), QStringLiteral("/x/Open.pdf"), {}}, {}, [&](bool ok) { stored += ok; });
    ASSERT_TRUE(test::spinUntil([&] { return stored == 2; }));
    std::shared_ptr<persistence::Note> owned, open;
    // The conditional yields one of the two variables itself, and the note is assigned to that
    // one. The notes are named after the imported files, without folder or ending.
    for (const auto &note : allNotes())
        (note->name() == QStringLiteral("Owned") ? owned : open) = note;
    ASSERT_TRUE(owned && open);

    // One protected document among several is enough for a yes, even when an open one comes first.
    EXPECT_TRUE(anySourceProtected(*manager, shareSources({open, owned})));
    EXPECT_FALSE(anySourceProtected(*manager, shareSources({open})));
    const std::atomic<bool> cancelled{true};
    // The flag is set before the call, and the answer is false for a document that is protected.
    // After a cancel, false therefore does not mean that nothing is protected, and a caller has to
    // look at the flag too.
    EXPECT_FALSE(anySourceProtected(*manager, shareSources({owned}), &cancelled)) << "a cancelled check reads nothing";

    // Without a third argument the protection is kept; dropping it has to be asked for, as the
    // next export does.
    const ShareResult kept = shareDocuments(*manager, {owned});
    ASSERT_TRUE(kept.ok()) << kept.error.toStdString();
    EXPECT_TRUE(sharedFileIsProtected(kept.filePath));
    const ShareResult removed = shareDocuments(*manager, {owned}, noteexport::ExportProtection::Remove);
    ASSERT_TRUE(removed.ok()) << removed.error.toStdString();
    EXPECT_FALSE(sharedFileIsProtected(removed.filePath));
    // These exports were not given a folder, so nothing in the fixture is told to clear them and
    // the test removes the files itself.
    QFile::remove(kept.filePath);
    QFile::remove(removed.filePath);
}

TEST_F(ShareDocumentsTest, TwoDocumentsOfOneNameShareAsTwoFilesAndKeepTheirNames)
{
    PdfImporter importer(*manager);
    int stored = 0;
    for (int i = 0; i < 2; ++i)
        importer.importPDFData({fixtures::makePdf({{}}), QStringLiteral("/x/Plan.pdf"), {}}, {}, [&](bool ok) { stored += ok; });
    ASSERT_TRUE(test::spinUntil([&] { return stored == 2; }));
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 2);

    const ShareResult result = shareDocuments(*manager, notes);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(result.filePath.endsWith(QStringLiteral("/share.zip")));
    // The numbers belong to the files in the archive. The notes themselves both stay "Plan", and
    // the context has no changes waiting to be saved.
    EXPECT_EQ(zipEntries(result.filePath), (QStringList{QStringLiteral("Plan.pdf"), QStringLiteral("Plan_(2).pdf")}));
    for (const auto &note : notes)
        EXPECT_EQ(note->name(), QStringLiteral("Plan"));
    EXPECT_FALSE(context().hasChanges()) << "exporting changes nothing stored";

    // Every export writes into a folder of its own: a second one never overwrites the first.
    const ShareResult again = shareDocuments(*manager, {notes.first()});
    ASSERT_TRUE(again.ok());
    EXPECT_NE(QFileInfo(again.filePath).path(), QFileInfo(result.filePath).path());
    EXPECT_TRUE(QFile::exists(result.filePath));
    QFile::remove(result.filePath);
    QFile::remove(again.filePath);
}

}  // namespace
}  // namespace mainwindow

#include "Screenshot.h"
#include "WatermarkBounds.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "platform/text/AttributedString.h"
#include "mainwindow/ShareJob.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/pdf/PageRenderer.h"
#include "support/HeldWorkers.h"

#include <QDirIterator>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

#include <algorithm>
#include <atomic>
#include <thread>

namespace mainwindow {
namespace {

// Sharing in steps: the progress it reports, cancelling, errors, and the job that runs it off the main
// thread.
class ShareProgressTest : public ManagerFixture {
public:
    // Imports documents of `pages` pages, each page with an annotation, and returns their notes.
    QList<std::shared_ptr<persistence::Note>> importNotes(const QStringList &names, int pages)
    {
        PdfImporter importer(*manager);
        int stored = 0;
        fixtures::FixturePage page;
        page.squareAnnotation = true;
        // Every page is a copy of the same description, so all documents made by one call have
        // identical bytes and differ in name alone.
        const QByteArray bytes = fixtures::makePdf(std::vector<fixtures::FixturePage>(size_t(pages), page));
        for (const QString &name : names)
            importer.importPDFData({bytes, QStringLiteral("/x/%1.pdf").arg(name), {}}, {}, [&](bool ok) { stored += ok; });
        // A fatal assertion can't be used in a function that returns a value. The callers
        // therefore check the number of notes before they use them.
        EXPECT_TRUE(test::spinUntil([&] { return stored == names.size(); }));
        QList<std::shared_ptr<persistence::Note>> notes = allNotes();
        // Puts the notes in the order of `names`, whatever order the library lists them in,
        // because the tests refer to documents by position. The names must differ for this to be a
        // definite order; a note whose name isn't in the list gets index -1 and sorts first.
        std::sort(notes.begin(), notes.end(), [&](const auto &a, const auto &b) {
            return names.indexOf(a->name().value_or(QString())) < names.indexOf(b->name().value_or(QString()));
        });
        return notes;
    }

    // Looks into subfolders and at hidden files, so a partly written file can't go unnoticed under
    // an odd name. Folders are not listed: an empty export folder counts as nothing left behind.
    QStringList filesIn(const QString &folder) const
    {
        QStringList files;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            files.append(it.next());
        return files;
    }

    QByteArray bytesOf(const QString &path) const
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    }

    // The bytes with the trailer's file identifier, which the writer makes anew for every file, blanked.
    static QByteArray withoutFileID(QByteArray bytes)
    {
        // Latin-1 turns each byte into exactly one character, so the positions of the match are
        // byte offsets too. The identifier is overwritten with as many spaces, which keeps the
        // length and the rest of the file in place.
        const QRegularExpression id(QStringLiteral("/ID *\\[<[0-9a-fA-F]*> *<[0-9a-fA-F]*>\\]"));
        const QRegularExpressionMatch match = id.match(QString::fromLatin1(bytes));
        EXPECT_TRUE(match.hasMatch());
        if (match.hasMatch())
            bytes.replace(match.capturedStart(), match.capturedLength(), QByteArray(match.capturedLength(), ' '));
        return bytes;
    }

    // Handed to the exports as their cache folder. Each test gets a new fixture, so it starts out
    // empty every time.
    QTemporaryDir cache;
};

// One progress report: the document's index from 0, its pages done and its pages in total. The
// cancel test also uses it to say at which point to stop.
struct ShareStep {
    int document, done, total;
    bool operator==(const ShareStep &) const = default;
};

TEST_F(ShareProgressTest, PagesAreReportedInOrderUpToTheTotalAndTheFileIsTheSameAsWithout)
{
    const auto notes = importNotes({QStringLiteral("Long")}, 7);
    ASSERT_EQ(notes.size(), 1);
    std::vector<ShareStep> steps;
    ShareProgress progress;
    progress.pages = [&](int document, int done, int total) { steps.push_back({document, done, total}); };
    const ShareResult reported =
        exportShare(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path(), progress);
    ASSERT_TRUE(reported.ok()) << reported.error.toStdString();

    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front(), (ShareStep{0, 0, 0})) << "the document is announced before its pages are known";
    EXPECT_EQ(steps.back(), (ShareStep{0, 7, 7}));
    // Starts at the third report because the second may repeat 0 pages done, now with the total
    // known. From there on, each report must show more pages than the one before.
    for (size_t i = 2; i < steps.size(); ++i)
        EXPECT_GT(steps[i].done, steps[i - 1].done) << "step " << i;

    const ShareResult silent = exportShare(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path());
    ASSERT_TRUE(silent.ok());
    // Compared without the file identifiers, which differ between any two exports even when all
    // else is equal.
    EXPECT_EQ(withoutFileID(bytesOf(reported.filePath)), withoutFileID(bytesOf(silent.filePath)))
        << "reporting progress changes nothing written";
}

// A notebook's typed text is on the pages it lies over, as text a reader can find and copy.
TEST_F(ShareProgressTest, ASharedNotebookCarriesItsTypedTextOnThePagesItLiesOn)
{
    // The pages are left without their corner mark, so the text found in the export comes from the
    // notebook's paragraphs.
    fixtures::FixturePage blank;
    blank.markUpperLeft = false;
    PdfImporter importer(*manager);
    bool stored = false;
    importer.importPDFData({fixtures::makePdf({blank, blank}), QStringLiteral("/x/Book.pdf"), {}}, {},
                           [&](bool ok) { stored = ok; });
    ASSERT_TRUE(test::spinUntil([&] { return stored; }));
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    const auto &note = notes.first();
    note->setIsNotebook(true);
    auto &factories = manager->factories();
    // Typed text hangs below the note in levels: a block, a column in it, a paragraph group in the
    // column, and the paragraphs in the group. The single column takes the full width.
    auto block = context().insertNewObject<persistence::TBlock>();
    block->setRecordName(QStringLiteral("TBlock.book"));
    block->setParent(note);
    auto column = factories.createColumn(block);
    column->setWidthPercent(1.0f);
    auto group = factories.createParagraphGroup(column);
    int order = 0;
    // Appends a paragraph and returns it, so that a caller can change it further. The counter is
    // raised for the record name and then used as the order, so the first paragraph is
    // TParagraph.book1 with order 1. Paragraphs start out expanded.
    const auto add = [&](const QString &text, persistence::TToggleType type = persistence::TToggleType::Nothing,
                         int level = 0) {
        auto paragraph = factories.createParagraph(group);
        paragraph->setRecordName(QStringLiteral("TParagraph.book%1").arg(++order));
        paragraph->setOrder(order);
        paragraph->setIndentLevel(level);
        paragraph->setToggleType(qint16(type));
        paragraph->setIsExpanded(true);
        paragraph->setAttributedText(text::AttributedString(text));
        return paragraph;
    };
    add(QStringLiteral("Alphabetical opening"));
    add(QStringLiteral("Bulleted remark"), persistence::TToggleType::Bullet);
    // Folded after it is made. The paragraph that follows is indented one level deeper, which
    // makes it this toggle's child and so hidden from the export.
    add(QStringLiteral("Folded toggle"), persistence::TToggleType::Toggle)->setIsExpanded(false);
    add(QStringLiteral("Concealed child"), persistence::TToggleType::Nothing, 1);
    // Enough lines to push the closing paragraph off the first page and onto the second.
    for (int i = 0; i < 25; ++i)
        add(QStringLiteral("filler words to carry the text down the page ").repeated(3));
    add(QStringLiteral("Omega closing"));
    ASSERT_TRUE(context().save().ok());

    const ShareResult result = exportShare(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(bytesOf(result.filePath)).value();
    // The book was imported with two pages and must still have two: the long text runs over onto
    // the existing page, and no page is added for it.
    ASSERT_EQ(renderer.pageCount(), 2);
    const pdf::PageText first = renderer.text(0).value();
    const pdf::PageText second = renderer.text(1).value();
    EXPECT_TRUE(first.text().contains(QStringLiteral("Alphabetical opening")));
    EXPECT_TRUE(first.text().contains(QStringLiteral("Bulleted remark")));
    EXPECT_TRUE(first.text().contains(QStringLiteral("Folded toggle")));
    EXPECT_FALSE(first.text().contains(QStringLiteral("Omega")));
    EXPECT_TRUE(second.text().contains(QStringLiteral("Omega closing"))) << "text below the first page is on the second";
    EXPECT_FALSE(second.text().contains(QStringLiteral("Alphabetical")));
    for (const pdf::PageText *page : {&first, &second})
        EXPECT_FALSE(page->text().contains(QStringLiteral("Concealed"))) << "a folded toggle hides its children";

    // Placed where the canvas shows them: the opening at the top left of the first page, in points.
    const auto wordBox = [](const pdf::PageText &page, const QString &word) {
        // Returns the box of the first word that matches exactly. If there is none, the result is
        // an empty rectangle, which the check on the opening word catches before its position is
        // used.
        for (const auto &w : page.words()) {
            if (page.text(w.range) == word)
                return w.box;
        }
        return QRectF();
    };
    const QRectF opening = wordBox(first, QStringLiteral("Alphabetical"));
    ASSERT_FALSE(opening.isEmpty());
    EXPECT_LT(opening.top(), 80);
    EXPECT_GT(opening.left(), 20);
    EXPECT_LT(opening.left(), 120);
    // 12-point text, as wide as 12 points of the body font make it (not scaled to the screen's dots).
    QImage points(1, 1, QImage::Format_ARGB32);
    points.setDotsPerMeterX(2835);  // 72 dots an inch
    points.setDotsPerMeterY(2835);
    QFont body(QStringLiteral("Helvetica"));
    body.setPointSizeF(12);
    // The tiny image serves only as a device with a known resolution: 2835 dots a metre times
    // 0.0254 is about 72 an inch, so a 12-point font measures 12 units and its widths can be
    // compared with the page's points. On the screen's own resolution the expected width would
    // vary from machine to machine.
    EXPECT_NEAR(opening.width(), QFontMetricsF(body, &points).horizontalAdvance(QStringLiteral("Alphabetical")), 1.5);
    const QRectF remark = wordBox(first, QStringLiteral("Bulleted"));
    // The bulleted line lies below the opening; the one point of slack allows for line boxes that
    // touch or overlap slightly.
    EXPECT_GT(remark.top(), opening.bottom() - 1);
    EXPECT_FALSE(testsupport::saveImage(renderer.render(0, 1).value(), QStringLiteral("shared_notebook_page")).isEmpty());
}

TEST_F(ShareProgressTest, ACancelMidwayWritesNoFileAndLeavesNothingInTheCache)
{
    const auto notes = importNotes({QStringLiteral("First"), QStringLiteral("Second")}, 6);
    ASSERT_EQ(notes.size(), 2);
    // Cancelled in the first document, in its second document, and once every page is done.
    for (const ShareStep &at : {ShareStep{0, 2, 6}, ShareStep{1, 3, 6}, ShareStep{1, 6, 6}}) {
        // The flag and the last document seen are new for each stopping point, while the cache is
        // shared. Each round must therefore leave it empty, or the next one fails as well.
        std::atomic<bool> cancelled{false};
        int lastDocument = -1;
        ShareProgress progress;
        progress.cancelled = &cancelled;
        progress.pages = [&](int document, int done, int) {
            EXPECT_FALSE(cancelled) << "no page is reported once cancelled";
            lastDocument = document;
            // Compares with "at least" because reports need not come for every single page. With
            // {1, 3, 6} the first document passes untouched, and the flag is set in the second at
            // its third page or the first report after it.
            if (document == at.document && done >= at.done)
                cancelled = true;
        };
        const ShareResult result =
            exportShare(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path(), progress);
        EXPECT_TRUE(result.cancelled) << at.document << "/" << at.done;
        EXPECT_FALSE(result.ok());
        EXPECT_TRUE(result.filePath.isEmpty());
        EXPECT_TRUE(result.error.isEmpty()) << "a cancel is no error";
        // For the first stopping point this means that document 1 is never announced. The last
        // point, {1, 6, 6}, shows that a cancel still counts when all pages are done but the
        // export has not yet returned.
        EXPECT_EQ(lastDocument, at.document) << "the next document is not started";
        EXPECT_EQ(filesIn(cache.path()), QStringList());
    }
}

TEST_F(ShareProgressTest, ASharedDocumentShowsTheNotesWatermarkOnThePagesItIsFor)
{
    PdfImporter importer(*manager);
    bool stored = false;
    fixtures::FixturePage blank;
    blank.markUpperLeft = false;
    importer.importPDFData({fixtures::makePdf({blank, blank, blank}), QStringLiteral("/x/Marked.pdf"), {}}, {},
                           [&](bool ok) { stored = ok; });
    ASSERT_TRUE(test::spinUntil([&] { return stored; }));
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 1);
    // The watermark set here is expected on the page with index 1, the second of three, and on
    // neither of its neighbours.
    notes.first()->setWatermarkPages(QStringLiteral("1$W$") + testsupport::redWatermark(QStringLiteral("Draft"), 60, 2));
    ASSERT_TRUE(context().save().ok());

    const ShareResult result = exportShare(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path());
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const pdf::PageRenderer renderer = pdf::PageRenderer::fromBytes(bytesOf(result.filePath)).value();
    ASSERT_EQ(renderer.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // `shown` is measured in the exported file and `drawn` in what the page view paints for
        // the same page. They are compared on all three pages, to within 2, so that export and
        // screen agree on where there is no watermark as well as on where it lies.
        const QRectF shown = testsupport::watermarkBounds(renderer.render(i, 1).value(), 1);
        const QRectF drawn = testsupport::pageViewWatermarkBounds(*notes.first(), i, QSizeF(612, 792));
        ASSERT_EQ(!shown.isEmpty(), i == 1);
        EXPECT_TRUE(testsupport::sameBounds(shown, drawn, 2));
    }
}

TEST_F(ShareProgressTest, ACacheFolderThatCannotBeMadeIsReported)
{
    const auto notes = importNotes({QStringLiteral("Plan")}, 2);
    // A plain file takes the name of the folder the export needs inside the cache, so that folder
    // can't be made. The outcome has to be an error with a message, not a cancel.
    QFile blocker(cache.filePath(QStringLiteral("exports")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const ShareResult result = exportShare(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path());
    EXPECT_FALSE(result.ok());
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("The folder "))) << result.error.toStdString();
}

TEST_F(ShareProgressTest, AJobSharesTwoDocumentsOneAfterAnotherOffTheMainThread)
{
    const auto notes = importNotes({QStringLiteral("Alpha"), QStringLiteral("Beta")}, 4);
    ASSERT_EQ(notes.size(), 2);
    ShareJob job(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path());
    EXPECT_EQ(job.state(), ShareJob::State::Ready);
    std::vector<ShareStep> seen;
    QStringList names;
    // Progress arrives many times for each document. A name is added only when it differs from the
    // last one, so the list ends as Alpha, Beta only if the job finishes the first document before
    // the second and doesn't go back.
    QObject::connect(&job, &ShareJob::progressChanged, [&] {
        seen.push_back({job.document(), job.pagesDone(), job.pagesTotal()});
        if (names.isEmpty() || names.back() != job.documentName())
            names.append(job.documentName());
    });
    int finished = 0;
    QObject::connect(&job, &ShareJob::finished, [&] { ++finished; });
    job.start();
    // The state changes within start() itself, before any event is processed, so a caller can rely
    // on it straight away.
    EXPECT_EQ(job.state(), ShareJob::State::Running);
    ASSERT_TRUE(test::spinUntil([&] { return finished == 1; }));
    EXPECT_EQ(job.state(), ShareJob::State::Finished);
    ASSERT_TRUE(job.result().ok()) << job.result().error.toStdString();
    EXPECT_TRUE(job.result().filePath.endsWith(QStringLiteral("/share.zip")));
    EXPECT_EQ(zipEntries(job.result().filePath), (QStringList{QStringLiteral("Alpha.pdf"), QStringLiteral("Beta.pdf")}));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    ASSERT_FALSE(seen.empty());
    // The last report names index 1, the second document, with all 4 of its pages done.
    EXPECT_EQ(seen.back(), (ShareStep{1, 4, 4}));
}

TEST_F(ShareProgressTest, ACancelledJobFinishesCancelledWithNothingLeftBehind)
{
    const auto notes = importNotes({QStringLiteral("Gone")}, 5);
    ShareJob job(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path());
    int finished = 0;
    QObject::connect(&job, &ShareJob::finished, [&] { ++finished; });
    job.start();
    job.cancel();
    // A cancel is a request: the job stays in this state until it has stopped, and `finished`
    // still comes afterwards. The result may be read then.
    EXPECT_EQ(job.state(), ShareJob::State::Cancelling);
    // However far the export had come, the user asked for nothing.
    ASSERT_TRUE(test::spinUntil([&] { return finished == 1; }));
    EXPECT_TRUE(job.result().cancelled);
    EXPECT_EQ(filesIn(cache.path()), QStringList());

    // A job dropped while it runs is stopped and waited for.
    auto dropped = std::make_unique<ShareJob>(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path());
    dropped->start();
    dropped.reset();
    // Delivers whatever the job had posted to this thread before it was destroyed; a late event
    // that still reached for the job would come out here.
    QCoreApplication::processEvents();
}

TEST_F(ShareProgressTest, AJobDroppedWhileItWaitsForAWorkerNeitherExportsNorWaits)
{
    const auto notes = importNotes({QStringLiteral("Waiting")}, 2);
    foundation::WorkScheduler &scheduler = foundation::WorkScheduler::shared();
    // With all workers held, the job stays in the waiting line and its work can't have begun when
    // it is dropped.
    test::HeldWorkers held(scheduler);
    ASSERT_TRUE(held.allHeld());
    auto job = std::make_unique<ShareJob>(*manager, shareSources(notes), noteexport::ExportProtection::Keep, cache.path());
    job->start();
    // The workers are released on this same thread further down. If the destructor waited for the
    // job's turn, the test would never get there.
    job.reset();  // returns although every worker is busy
    held.release();
    // Gives the freed workers time to come to the dropped job. Without this pause, an export
    // started by mistake might not have written anything yet when the folder is checked.
    test::spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(filesIn(cache.path()), QStringList());
}

TEST_F(ShareProgressTest, AJobAskingAboutProtectionLooksOffTheMainThreadAndWaitsOnlyForAProtectedDocument)
{
    const auto notes = importNotes({QStringLiteral("Open")}, 2);
    PdfImporter importer(*manager);
    bool stored = false;
    importer.importPDFData({restrictedCopy(fixtures::makePdf({{}})), QStringLiteral("/x/Owned.pdf"), {}}, {},
                           [&](bool ok) { stored = ok; });
    ASSERT_TRUE(test::spinUntil([&] { return stored; }));
    std::shared_ptr<persistence::Note> owned;
    for (const auto &note : allNotes())
        if (note->name() == QStringLiteral("Owned"))
            owned = note;
    ASSERT_TRUE(owned);

    struct Row {
        const char *why;
        QList<std::shared_ptr<persistence::Note>> notes;
        std::optional<noteexport::ExportProtection> answer;  // none: the user cancels
        bool asked;
        bool exported;
        bool protectedFile;
    };
    // The second row shares two documents, so its result is an archive and its last column isn't
    // tested; that column is compared only where a single PDF comes out. An empty answer stands
    // for a user who cancels, and the row then expects neither a file nor an error.
    const std::vector<Row> rows{
        {"nothing protected: no question", {notes.first()}, noteexport::ExportProtection::Keep, false, true, false},
        {"kept", {notes.first(), owned}, noteexport::ExportProtection::Keep, true, true, true},
        {"removed", {owned}, noteexport::ExportProtection::Remove, true, true, false},
        {"cancelled at the question", {owned}, std::nullopt, true, false, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.why);
        ShareJob job(*manager, shareSources(row.notes), noteexport::ExportProtection::Keep, cache.path());
        // With this set, the job starts in Checking instead of Running, and stops to ask if it
        // finds a protected document. Otherwise it goes on to the export without a question.
        job.setAsksAboutProtection(true);
        bool asked = false;
        bool finished = false;
        // The answer or the cancel is given from inside the signal's handler, so the job must
        // accept either while it is still emitting the signal.
        QObject::connect(&job, &ShareJob::protectionFound, [&] {
            asked = true;
            EXPECT_EQ(job.state(), ShareJob::State::Asking);
            if (row.answer)
                job.answerProtection(*row.answer);
            else
                job.cancel();
        });
        QObject::connect(&job, &ShareJob::finished, [&] { finished = true; });
        job.start();
        EXPECT_EQ(job.state(), ShareJob::State::Checking) << "the documents are read on the job's thread";
        ASSERT_TRUE(test::spinUntil([&] { return finished; }));
        EXPECT_EQ(asked, row.asked);
        EXPECT_EQ(job.result().ok(), row.exported) << job.result().error.toStdString();
        // Together with the line before, this rules out a failure: each row ends either exported
        // or cancelled.
        EXPECT_EQ(job.result().cancelled, !row.exported);
        if (row.exported && row.notes.size() == 1) {
            EXPECT_EQ(sharedFileIsProtected(job.result().filePath), row.protectedFile);
        }
        // Removes the folder this export made, file included. The rows share one cache, and the
        // last check of the test expects it to hold no files.
        if (!job.result().filePath.isEmpty())
            QDir(QFileInfo(job.result().filePath).path()).removeRecursively();
    }

    // Cancelled while it looks: nothing is asked or written.
    ShareJob looking(*manager, shareSources({owned}), noteexport::ExportProtection::Keep, cache.path());
    looking.setAsksAboutProtection(true);
    bool asked = false;
    bool finished = false;
    QObject::connect(&looking, &ShareJob::protectionFound, [&] { asked = true; });
    QObject::connect(&looking, &ShareJob::finished, [&] { finished = true; });
    looking.start();
    // Comes directly after the start, before any event is processed. The document is a protected
    // one, so without the cancel the question would be asked; with it, the job must finish without
    // emitting protectionFound.
    looking.cancel();
    ASSERT_TRUE(test::spinUntil([&] { return finished; }));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(looking.result().cancelled);
    EXPECT_EQ(filesIn(cache.path()), QStringList());
}

}  // namespace
}  // namespace mainwindow
