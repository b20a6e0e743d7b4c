#include "pages/PagesFixture.h"
#include "Screenshot.h"

#include "pages/NotePageSlots.h"
#include "pages/views/CoverChooserDialog.h"
#include "pages/views/CoverChooserPanel.h"
#include "pages/views/PageGridDialog.h"

#include "persistence/entities/Note.h"

#include <QListWidget>
#include <QPointer>
#include <QPushButton>

namespace {

class CoverChooserViewsTest : public PagesFixture {
public:
    void TearDown() override
    {
        settle();
        PagesFixture::TearDown();
    }
};

TEST_F(CoverChooserViewsTest, APaperIsPreviewedInTheEditorThenAppliedToTheCurrentPageOnly)
{
    fillNote();
    const QString token = note->pdftoken().value_or(QString());
    QList<std::optional<QByteArray>> shown;
    auto *dialog = new pages::CoverChooserDialog(*manager, note, 2,
                                                 [&](const std::optional<QByteArray> &document) { shown << document; });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    QPointer<pages::CoverChooserDialog> alive(dialog);

    auto *papers = dialog->findChild<QListWidget *>(QStringLiteral("paperStrip"));
    auto *covers = dialog->findChild<QListWidget *>(QStringLiteral("coverStrip"));
    auto *thisPage = dialog->findChild<QPushButton *>(QStringLiteral("applyToCurrentPage"));
    ASSERT_TRUE(papers && covers && thisPage);
    EXPECT_TRUE(papers->isVisible()) << "the chooser opens on the paper side";
    EXPECT_FALSE(covers->isVisible());
    EXPECT_TRUE(thisPage->isVisible());
    EXPECT_EQ(papers->count(), 4) << "no templates: blank, own picture, nothing, own colour";

    // The blank paper: previewed in the editor, nothing stored.
    dialog->panel().itemTapped(pages::CoverStrip::Papers, 0);
    ASSERT_EQ(shown.size(), 1);
    ASSERT_TRUE(shown[0].has_value());
    EXPECT_EQ(note->pdftoken().value_or(QString()), token);

    thisPage->click();
    ASSERT_TRUE(test::spinUntil([&] { return alive.isNull(); })) << "closes after the pause";
    settle();
    EXPECT_NE(note->pdftoken().value_or(QString()), token);
    const pdf::NoteLayout layout = pages::notePageLayout(*note);
    ASSERT_EQ(layout.pageCount(), 4);
    EXPECT_EQ(layout.pageRect(2).size(), QSizeF(612, 792)) << "page 3 got the blank paper";
    EXPECT_EQ(pageOrder()[1], QStringLiteral("B")) << "the other pages keep theirs";
    EXPECT_EQ(pageOrder()[3], QStringLiteral("D"));
}

TEST_F(CoverChooserViewsTest, ClosingTheWindowTakesThePreviewBackAndStoresNothing)
{
    fillNote();
    const QString token = note->pdftoken().value_or(QString());
    QList<std::optional<QByteArray>> shown;
    pages::CoverChooserDialog dialog(*manager, note, 0, [&](const std::optional<QByteArray> &document) { shown << document; });
    dialog.show();
    dialog.panel().setCovering(true);
    dialog.panel().itemTapped(pages::CoverStrip::Covers, 0);
    EXPECT_TRUE(note->tempCoverPDF.has_value()) << "the cover is previewed";
    dialog.panel().setCovering(false);
    dialog.panel().itemTapped(pages::CoverStrip::Papers, 0);
    dialog.close();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_FALSE(shown[1].has_value()) << "the stored pages are shown again";
    EXPECT_FALSE(note->tempCoverPDF.has_value());
    settle();
    EXPECT_EQ(note->pdftoken().value_or(QString()), token);
    EXPECT_FALSE(note->coverpdf().has_value());
}

TEST_F(CoverChooserViewsTest, ThePageGridsPaperButtonAsksForTheChooserAndCloses)
{
    fillNote();
    pages::PageGridDialog grid(*manager, note, 0);
    grid.show();
    bool requested = false;
    QObject::connect(&grid, &pages::PageGridDialog::paperRequested, [&] { requested = true; });
    auto *paper = grid.findChild<QPushButton *>(QStringLiteral("btnPaper"));
    ASSERT_TRUE(paper);
    paper->click();
    EXPECT_TRUE(requested);
    EXPECT_FALSE(grid.isVisible());
}

TEST_F(CoverChooserViewsTest, ScreenshotsOfBothSides)
{
    fillNote();
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        pages::CoverChooserDialog dialog(*manager, note, 0, {});
        dialog.show();
        EXPECT_FALSE(testsupport::saveScreenshot(&dialog, QStringLiteral("cover_chooser_paper_") + suffix).isEmpty());
        dialog.panel().setCovering(true);
        EXPECT_FALSE(testsupport::saveScreenshot(&dialog, QStringLiteral("cover_chooser_cover_") + suffix).isEmpty());
    });
}

}  // namespace
