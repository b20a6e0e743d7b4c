/*
 * Drives the paper and cover chooser through its real widgets and checks what reaches the editor,
 * the note and the screen. A tap on a strip item makes a preview, carried by a callback for papers
 * and by the note's temporary cover for covers; the stored token changes when a paper is applied
 * and stays when the window is just closed. Template pictures are drawn in the background, so
 * pixels are looked at after the event loop has run until none is pending. Tickets tell a late
 * picture for an older strap colour from the current one.
 */
#include "pages/PagesFixture.h"
#include "Screenshot.h"

#include "pages/CoverCatalogue.h"
#include "pages/NotePageSlots.h"
#include "pages/views/CoverChooserHead.h"
#include "pages/views/CoverChooserPanel.h"
#include "pages/views/PageGridDialog.h"
#include "pages/views/StripPictureTickets.h"

#include "persistence/entities/Note.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class CoverChooserViewsTest : public PagesFixture {
public:
    void TearDown() override
    {
        // Settled before the base class takes its part down, so that work still queued by a test's
        // windows meets the fixture as it was.
        settle();
        PagesFixture::TearDown();
    }
};

TEST_F(CoverChooserViewsTest, APaperIsPreviewedInTheEditorThenAppliedToTheCurrentPageOnly)
{
    fillNote();
    const QString token = note->pdftoken().value_or(QString());
    // Records each call of the preview callback: a value is a document to show, no value means
    // back to the stored pages.
    QList<std::optional<QByteArray>> shown;
    auto *dialog = new pages::CoverChooserHead(*manager, note, 2,
                                                 [&](const std::optional<QByteArray> &document) { shown << document; });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // The dialog deletes itself on closing, so the raw pointer is unusable after the click below;
    // the QPointer turns null and tells that it has gone.
    QPointer<pages::CoverChooserHead> alive(dialog);

    auto *papers = dialog->findChild<QListWidget *>(QStringLiteral("paperStrip"));
    auto *covers = dialog->findChild<QListWidget *>(QStringLiteral("coverStrip"));
    auto *thisPage = dialog->findChild<QPushButton *>(QStringLiteral("applyToCurrentPage"));
    ASSERT_TRUE(papers && covers && thisPage);
    EXPECT_TRUE(papers->isVisible()) << "the chooser opens on the paper side";
    EXPECT_FALSE(covers->isVisible());
    EXPECT_TRUE(thisPage->isVisible());
    // Three ruled papers and four others: rows of max(3 + 1, 4 + 2) = 6 items.
    EXPECT_EQ(papers->count(), 12);

    // The blank paper: previewed in the editor, nothing stored.
    dialog->panel().itemTapped(pages::CoverStrip::Papers, 0);
    ASSERT_EQ(shown.size(), 1);
    ASSERT_TRUE(shown[0].has_value());
    EXPECT_EQ(note->pdftoken().value_or(QString()), token);

    thisPage->click();
    ASSERT_TRUE(test::spinUntil([&] { return alive.isNull(); })) << "closes after the pause";
    settle();
    EXPECT_NE(note->pdftoken().value_or(QString()), token);
    // The layout is read afresh from the note. The dialog was opened with index 2, so the page at
    // that index is the one that has to change.
    const pdf::NoteLayout layout = pages::notePageLayout(*note);
    ASSERT_EQ(layout.pageCount(), 4);
    EXPECT_EQ(layout.pageRect(2).size(), QSizeF(612, 792)) << "page 3 got the blank paper";
    EXPECT_EQ(pageOrder()[1], QStringLiteral("B")) << "the other pages keep theirs";
    EXPECT_EQ(pageOrder()[3], QStringLiteral("D"));
}

// The bundled templates: grouped as the chooser lists them, and each a one-page Letter PDF that draws
// something (a cover is coloured all over, a paper is mostly white with rules on it).
TEST_F(CoverChooserViewsTest, TheBundledTemplatesAreGroupedAndEachIsAOneLetterPagePdf)
{
    const pages::CoverManager catalogue(QStringLiteral(":/covers"), QString(), QStringLiteral(":/noteback"));
    const auto [colourCovers, otherCovers] = catalogue.loadCovers();
    const auto [ruledPapers, otherPapers] = catalogue.loadNoteBacks();
    const auto names = [](const QStringList &paths) {
        QStringList result;
        for (const QString &path : paths)
            result << QFileInfo(path).fileName();
        return result;
    };
    EXPECT_EQ(colourCovers.size(), 6);
    EXPECT_EQ(names(otherCovers), QStringList({"cover-Band.pdf", "cover-Frame.pdf"}));
    EXPECT_EQ(names(ruledPapers), QStringList({"Engineering.pdf", "Lines-College.pdf", "Lines-Wide.pdf"}));
    EXPECT_EQ(names(otherPapers), QStringList({"Cornell.pdf", "Dots.pdf", "Music.pdf", "Squared.pdf"}));

    // Gives the share of nearly white pixels, from 0 to 1. Lightness above 245 of 255 counts, so
    // pixels slightly off white from smoothing still pass: 9,000 such pixels in a 100 x 100 image
    // give 0.9.
    const auto whiteShare = [](const QImage &image) {
        int white = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                white += QColor(image.pixel(x, y)).lightness() > 245 ? 1 : 0;
        }
        return double(white) / double(image.width() * image.height());
    };
    for (const QStringList &group : {colourCovers, otherCovers, ruledPapers, otherPapers}) {
        for (const QString &path : group) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
            ASSERT_TRUE(document) << path.toStdString();
            ASSERT_EQ(document.value().pageCount(), 1) << path.toStdString();
            EXPECT_EQ(document.value().pageGeometry(0).value().displayedMediaSize(), QSizeF(612, 792))
                << path.toStdString();
            pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes);
            ASSERT_TRUE(renderer) << path.toStdString();
            pdf::Result<QImage> picture = renderer.value().render(0, 0.5);
            ASSERT_TRUE(picture) << path.toStdString();
            const double white = whiteShare(picture.value());
            // The folder tells a cover from a paper. A paper needs both bounds: an empty page has
            // a share of 1.0 and fails the upper one, a page coloured all over fails the lower.
            if (path.startsWith(QStringLiteral(":/covers")))
                EXPECT_LT(white, 0.5) << path.toStdString();
            else
                EXPECT_TRUE(white > 0.5 && white < 0.995) << path.toStdString() << " white share " << white;
        }
    }
}

TEST_F(CoverChooserViewsTest, ClosingTheWindowTakesThePreviewBackAndStoresNothing)
{
    fillNote();
    const QString token = note->pdftoken().value_or(QString());
    QList<std::optional<QByteArray>> shown;
    pages::CoverChooserHead dialog(*manager, note, 0, [&](const std::optional<QByteArray> &document) { shown << document; });
    dialog.show();
    dialog.panel().setCovering(true);
    dialog.panel().itemTapped(pages::CoverStrip::Covers, 0);
    EXPECT_TRUE(note->tempCoverPDF.has_value()) << "the cover is previewed";
    dialog.panel().setCovering(false);
    dialog.panel().itemTapped(pages::CoverStrip::Papers, 0);
    dialog.close();
    // The paper's document is the first entry and the empty one sent on closing the second. The
    // cover went into tempCoverPDF instead; sent through the callback as well, it would make
    // three.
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

// A style that asks for no animation, as a desktop set to reduce motion does.
class StillStyleForHead : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // A duration of 0 is how a Qt style says that widgets should not animate. Other hints go
        // on to the proxied style, so nothing else about the widget changes.
        if (hint == SH_Widget_Animation_Duration)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

TEST_F(CoverChooserViewsTest, InsideAWindowTheChooserSlidesOpenToHalfItsHeightAndShutBeforeItCloses)
{
    fillNote();
    for (const bool still : {false, true}) {
        SCOPED_TRACE(still ? "the style asks for no animation" : "animated");
        QWidget window;
        window.resize(800, 600);
        auto *column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        // This empty widget takes the height the chooser leaves. With margins of 0, half of the
        // window's 600 is exactly 300, and half of 700 is 350 after the resize.
        column->addWidget(new QWidget, 1);
        auto *head = new pages::CoverChooserHead(*manager, note, 0, {}, &window);
        head->setAttribute(Qt::WA_DeleteOnClose);
        // A widget does not own the style set on it, so this one has to outlive the chooser, which
        // the wait for its deletion at the end of the round sees to. It is set before the window
        // is shown, so the opening already finds it.
        StillStyleForHead stillStyle;
        if (still)
            head->setStyle(&stillStyle);
        column->insertWidget(0, head);
        QPointer<pages::CoverChooserHead> alive(head);
        window.show();
        if (still)
            EXPECT_EQ(head->height(), 300) << "open at once";
        else
            EXPECT_LT(head->height(), 300) << "still opening";
        // The slide's last steps round to the full height before they reach it: wait for its end.
        ASSERT_TRUE(test::spinUntil([&] { return head->property("openness").toReal() == 1.0; }, 5000));
        EXPECT_EQ(head->height(), 300);
        window.resize(800, 700);
        QCoreApplication::processEvents();
        EXPECT_EQ(head->height(), 350) << "the band keeps its share of the window";

        auto *cancel = head->findChild<QPushButton *>(QStringLiteral("cancelCover"));
        ASSERT_NE(cancel, nullptr);
        cancel->click();
        // Without animation the chooser may be gone as soon as events are processed, so nothing is
        // asked of it in between. With animation it must still exist and be visible right after
        // the click, as deletion comes after the slide.
        if (still) {
            QCoreApplication::processEvents();
        } else {
            ASSERT_FALSE(alive.isNull()) << "it slides shut first";
            EXPECT_TRUE(head->isVisible());
        }
        ASSERT_TRUE(test::spinUntil([&] { return alive.isNull(); }, 5000));
    }
}

// The colour at the middle of a strip item's picture, or of the point `at` of its page (612 x 792).
QColor stripPictureColour(QListWidget *strip, int item, QPointF at = QPointF(306, 396))
{
    // An item without a picture gives an invalid colour, which does not compare equal to the blank
    // grey.
    const QList<QSize> sizes = strip->item(item)->icon().availableSizes();
    if (sizes.isEmpty())
        return {};
    const QImage picture = strip->item(item)->icon().pixmap(sizes.first()).toImage();
    // Page points are scaled to pixels: in a picture of 100 x 130 the default point (306, 396) is
    // pixel (50, 65). The point has to lie inside the page, since x = 612 would give the column
    // just past the last.
    return picture.pixelColor(int(at.x() * picture.width() / 612), int(at.y() * picture.height() / 792));
}

TEST_F(CoverChooserViewsTest, TemplatePicturesAreDrawnInTheBackgroundWhileTheStripShowsBlankPages)
{
    const QColor blank(236, 236, 236);
    auto *panel = new pages::CoverChooserPanel(nullptr, 0, QStringLiteral(":/covers"), dir.path(),
                                               QStringLiteral(":/noteback"));
    auto *covers = panel->findChild<QListWidget *>(QStringLiteral("coverStrip"));
    ASSERT_NE(covers, nullptr);
    // Nothing comes back before the main thread takes its events: every template shows a blank page.
    QList<int> templates;
    // Items are picked by the blank grey and not by index, and their indices kept for the checks
    // below. Six colour covers and two others make the eight.
    for (int item = 0; item < covers->count(); ++item) {
        if (stripPictureColour(covers, item) == blank)
            templates << item;
    }
    EXPECT_EQ(templates.size(), 8) << "the eight bundled covers wait for their pictures";
    EXPECT_TRUE(panel->picturesPending());

    // A strap colour picked meanwhile asks for them again; only pictures with the new strap are shown.
    QList<QToolButton *> swatches;
    // The panel is not shown in this test, so isVisible() would be false for every button;
    // isHidden() asks whether the parent itself was hidden. The count below confirms that just the
    // swatches are left.
    for (QToolButton *button : panel->findChildren<QToolButton *>()) {
        if (!button->parentWidget()->isHidden() && button->parentWidget()->objectName() != QStringLiteral("paperStackView"))
            swatches << button;
    }
    ASSERT_EQ(swatches.size(), pages::CoverChooser::kSwatchCount);
    swatches[2]->click();  // red
    ASSERT_EQ(panel->chooser().strapColor(), panel->chooser().swatchColor(2));
    ASSERT_TRUE(test::spinUntil([&] { return !panel->picturesPending(); }, 20000));
    // The strap's centre on a 612 x 792 page, in the coordinates stripPictureColour() takes.
    const QPointF strap = pages::coverStrap(QSizeF(612, 792)).strap.center();
    for (int item : templates) {
        EXPECT_NE(stripPictureColour(covers, item), blank) << "item " << item << " got its picture";
        const QColor shown = stripPictureColour(covers, item, strap);
        // Bounds leave room for what drawing and scaling do to the colour. The blank grey fails
        // them, with 236 for green and blue.
        EXPECT_TRUE(shown.red() > 200 && shown.green() < 60 && shown.blue() < 60)
            << "item " << item << " shows the red strap, not " << shown.name().toStdString();
        EXPECT_TRUE(covers->item(item)->flags() & Qt::ItemIsEnabled);
    }

    // Another strap colour: each picture stays until its new one is drawn. Closed meanwhile, the panel
    // takes none of them.
    swatches[3]->click();
    EXPECT_TRUE(panel->picturesPending());
    for (int item : templates)
        EXPECT_NE(stripPictureColour(covers, item), blank) << "item " << item << " keeps its picture meanwhile";
    // Deleted while drawings are pending, with the event loop then run for 300 ms: a late result
    // that still reached for the panel would have time to do its harm here.
    delete panel;
    test::spinFor(std::chrono::milliseconds(300));
}

TEST(StripPictureTicketsTest, OnlyTheLatestTicketOfAnItemIsShown)
{
    pages::StripPictureTickets tickets;
    // Both strips use item number 4, which checks that a ticket belongs to strip and item
    // together.
    const quint64 first = tickets.issue(pages::CoverStrip::Covers, 4);
    const quint64 paper = tickets.issue(pages::CoverStrip::Papers, 4);
    EXPECT_TRUE(tickets.isLatest(pages::CoverStrip::Covers, 4, first));
    // A new ticket outdates the earlier one of the same item at once, whether or not that one's
    // picture has come back.
    const quint64 second = tickets.issue(pages::CoverStrip::Covers, 4);
    EXPECT_FALSE(tickets.isLatest(pages::CoverStrip::Covers, 4, first)) << "a picture for the older strap";
    EXPECT_TRUE(tickets.isLatest(pages::CoverStrip::Covers, 4, second));
    EXPECT_TRUE(tickets.isLatest(pages::CoverStrip::Papers, 4, paper)) << "the other strip's item is its own";
    EXPECT_FALSE(tickets.isLatest(pages::CoverStrip::Covers, 5, second)) << "nor another item's";
    // Forgetting a strip outdates even its latest ticket, so a picture asked for before a refill
    // cannot land on the item that now has the number.
    tickets.forgetStrip(pages::CoverStrip::Covers);
    EXPECT_FALSE(tickets.isLatest(pages::CoverStrip::Covers, 4, second)) << "the strip was filled anew";
    EXPECT_TRUE(tickets.isLatest(pages::CoverStrip::Papers, 4, paper));
}

TEST_F(CoverChooserViewsTest, ScreenshotsOfBothSides)
{
    fillNote();
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        pages::CoverChooserHead dialog(*manager, note, 0, {});
        dialog.show();
        // Waits up to 20 seconds for the pictures, so that the saved images do not catch blank
        // pages.
        EXPECT_TRUE(test::spinUntil([&] { return !dialog.panel().picturesPending(); }, 20000));
        EXPECT_FALSE(testsupport::saveScreenshot(&dialog, QStringLiteral("cover_chooser_paper_") + suffix).isEmpty());
        dialog.panel().setCovering(true);
        EXPECT_FALSE(testsupport::saveScreenshot(&dialog, QStringLiteral("cover_chooser_cover_") + suffix).isEmpty());
    });
}

}  // namespace
