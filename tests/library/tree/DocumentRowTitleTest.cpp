/*
 * Checks what a row shows for one note, judged from its stored attributes and the objects below
 * it: title, page label, detail line, and whether its first page has to be drawn for want of a
 * thumbnail. Each case builds a note in the fixture's context, asks the function and rolls the
 * context back. Nothing is saved, so one case does not see the objects of another.
 */
#include "TreeFixture.h"

#include "library/tree/DocumentRowTitle.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QLocale>

namespace {

struct RowTitleCase {
    const char *why;
    // Three states: only an explicit false makes the note a PDF document that shows its name. A
    // missing flag counts as a notebook.
    std::optional<bool> isNotebook;
    std::optional<QString> name;
    bool emptyFirstParagraph;
    bool hasInk;
    QString expected;  // "<date>" stands for the creation date in the short formats
};

}  // namespace

class DocumentRowTitleTest : public TreeFixture {};

TEST_F(DocumentRowTitleTest, NotebooksShowInkOrTheirDateAndPdfDocumentsTheirName)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC);
    // The time is fixed in UTC but shown in local time. Converting it here in the same way keeps
    // the expectation right in any time zone.
    const QString dated = QStringLiteral("Note ") + locale.toString(created.toLocalTime(), QLocale::ShortFormat);
    // The first case has ink too and still shows its name, so ink changes the title of notebooks
    // only. In the last case the name "ignored" must not appear.
    const RowTitleCase cases[] = {
        {"a PDF document shows its name", false, QStringLiteral("Report"), false, true, QStringLiteral("Report")},
        {"a PDF document without a name shows no text", false, std::nullopt, false, false, QString()},
        {"a new notebook (one empty paragraph) shows its date", true, std::nullopt, true, false, dated},
        {"a notebook with ink", true, std::nullopt, true, true, QStringLiteral("Handwritten Note")},
        {"a note without the flag counts as a notebook", std::nullopt, QStringLiteral("ignored"), false, false, dated},
    };
    for (const auto &c : cases) {
        auto note = namedNote(QString());
        // Replaces the name given by the fixture, because a missing name is stored differently
        // from an empty one.
        note->setName(c.name);
        note->setIsNotebook(c.isNotebook);
        note->setAdded(created);
        // Builds the whole chain from block to paragraph with empty text. The title must stay the
        // date, so the mere presence of a paragraph does not count as content.
        if (c.emptyFirstParagraph) {
            auto block = make<persistence::TBlock>(nullptr);
            block->setParent(note);
            auto column = make<persistence::TColumn>(nullptr);
            column->setParent(block);
            auto group = make<persistence::TParagraphGroup>(nullptr);
            group->setParent(column);
            auto paragraph = make<persistence::TParagraph>(nullptr);
            paragraph->setTextData(QByteArray());
            paragraph->setParent(group);
        }
        if (c.hasInk) {
            auto group = make<persistence::AnnotationGroup>(nullptr);
            group->setParent(note);
            auto ink = make<persistence::Annotation>(nullptr);
            ink->setType(QStringLiteral("/BeautyInk"));
            ink->setParent(group);
        }
        EXPECT_EQ(librarytree::documentRowTitle(*note, locale), c.expected) << c.why;
        // Drops the unsaved note with all that was hung below it, so the next case starts clean.
        context->rollback();
    }
}

TEST_F(DocumentRowTitleTest, RowTextCarriesThePageLabelAndTheNotebookDetailLine)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QDateTime updated(QDate(2024, 4, 1), QTime(9, 15), Qt::UTC);
    const QDateTime deleted(QDate(2024, 5, 2), QTime(8, 0), Qt::UTC);
    const QString updatedText = locale.toString(updated.toLocalTime(), QLocale::ShortFormat);
    // The deletion text carries the date alone, while the last change above has date and time.
    const QString deletedText = QStringLiteral("Deleted at ") + locale.toString(deleted.toLocalTime().date(), QLocale::ShortFormat);
    struct Case {
        const char *why;
        bool isNotebook;
        bool hasInk;
        bool inTrash;
        // Counted from zero, with -1 for a row that stands for the whole note: 2 gives "At Page 3"
        // and 0 gives "At Page 1".
        int page;
        QString pageLabel;
        QString detail;
    };
    // The last case has ink and a last change as well, but in the Trash the deletion date takes
    // the place of both count and change. The page label does not depend on any of this.
    const Case cases[] = {
        {"a PDF document has no detail line", false, true, false, -1, QString(), QString()},
        {"a PDF document in the Trash has none either", false, false, true, -1, QString(), QString()},
        {"a tagged page names its page", false, false, false, 2, QStringLiteral("At Page 3"), QString()},
        {"a notebook without ink: the count alone", true, false, false, -1, QString(), QStringLiteral("1 Pages")},
        {"a notebook with ink: the count and its last change", true, true, false, -1, QString(),
         QStringLiteral("1 Pages - ") + updatedText},
        {"a notebook in the Trash: its deletion date", true, true, true, 0, QStringLiteral("At Page 1"), deletedText},
    };
    for (const auto &c : cases) {
        auto note = namedNote(QStringLiteral("Report"));
        note->setIsNotebook(c.isNotebook);
        note->setLastUpdate(updated);
        // The note is not moved into a Trash folder here: the deletion date alone brings up the
        // "Deleted at" line.
        if (c.inTrash)
            note->setDeletedDate(deleted);
        if (c.hasInk) {
            auto group = make<persistence::AnnotationGroup>(nullptr);
            group->setParent(note);
            auto ink = make<persistence::Annotation>(nullptr);
            ink->setType(QStringLiteral("/BeautyInk"));
            ink->setParent(group);
        }
        const auto text = librarytree::documentRowText(*note, c.page, locale);
        // The wording of a notebook's title is covered by the test above, so here it is enough
        // that the row text carries the same title.
        EXPECT_EQ(text.title, c.isNotebook ? librarytree::documentRowTitle(*note, locale) : QStringLiteral("Report")) << c.why;
        EXPECT_EQ(text.pageLabel, c.pageLabel) << c.why;
        EXPECT_EQ(text.detail, c.detail) << c.why;
        context->rollback();
    }
}

TEST_F(DocumentRowTitleTest, ANotebooksDetailLineCountsItsStoredPages)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    struct Case {
        const char *why;
        std::vector<std::optional<int>> slices;  // each slice's page count
        QString detail;
    };
    // The counts are summed: 3 + 1 + 2 gives 6, and 2 with a missing count stays 2. With no slices
    // at all the line says 1 and not 0.
    const Case cases[] = {
        {"nothing stored yet: the first page the editor shows", {}, QStringLiteral("1 Pages")},
        {"one page", {1}, QStringLiteral("1 Pages")},
        {"pages in several slices are added up", {3, 1, 2}, QStringLiteral("6 Pages")},
        {"a slice without a count counts none", {2, std::nullopt}, QStringLiteral("2 Pages")},
    };
    for (const auto &c : cases) {
        auto note = namedNote(QString());
        note->setIsNotebook(true);
        // The group is made in every case, so "nothing stored yet" means a group without slices
        // here.
        auto group = make<persistence::PDFSliceGroup>(nullptr);
        group->setParent(note);
        for (const auto &count : c.slices) {
            auto slice = make<persistence::PDFSlice>(nullptr);
            slice->setPagecount(count);
            slice->setParent(group);
        }
        EXPECT_EQ(librarytree::documentRowText(*note, -1, locale).detail, c.detail) << c.why;
        context->rollback();
    }
}

namespace {

struct RowPictureCase {
    const char *why;
    bool stored;             // given a permanent ID, as the first save does
    bool recordName;
    std::optional<QString> token;
    bool isNotebook;
    bool expected;
};

}  // namespace

TEST_F(DocumentRowTitleTest, AStoredNoteWithoutThumbnailHasItsFirstPageDrawnUnlessItsImportRuns)
{
    // The import case differs from the one before it only in its token, so the loading token alone
    // turns the picture down. The last two differ from the first in one flag each: a permanent ID
    // and a record name are both required.
    const RowPictureCase cases[] = {
        {"a new notebook shows its paper or cover at once", true, true, std::nullopt, true, true},
        {"a notebook with a token", true, true, QStringLiteral("2f0c0f4e-token"), true, true},
        {"a stored PDF document whose thumbnail went missing", true, true, QStringLiteral("token"), false, true},
        {"an import still writing its pages brings its own thumbnail", true, true,
         QString::fromLatin1(persistence::kPDFLoadingToken), false, false},
        {"a note never saved cannot be looked up by the thumbnail queue", false, true, std::nullopt, true, false},
        {"a note without a record name", true, false, std::nullopt, true, false},
    };
    for (const auto &c : cases) {
        auto note = namedNote(QString());
        note->setIsNotebook(c.isNotebook);
        // Set even when the case has none, so that a missing token is really stored as missing.
        note->setPdftoken(c.token);
        if (!c.recordName)
            note->setRecordName(std::nullopt);
        // Stands in for a save: the note gets its permanent ID but is not saved, so the rollback
        // below can still drop it.
        if (c.stored) {
            ASSERT_TRUE(context->obtainPermanentIDs({note}).ok()) << c.why;
        }
        EXPECT_EQ(librarytree::needsFirstPagePicture(*note), c.expected) << c.why;
        context->rollback();
    }
}
