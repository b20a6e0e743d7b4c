// The stamp builder and the watermark sheet in the window (offscreen): the toolbar's items open them,
// what they make lands in the note, shows in the editor and the page strip, and comes out of both
// exports.

#include "ImportFixture.h"
#include "Screenshot.h"

#include "annotations/WatermarkPage.h"
#include "annotations/AnnotationValues.h"
#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "forms/WatermarkSpec.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "noteexport/NoteExport.h"
#include "overlay/FloatingView.h"
#include "overlay/SelectionCommands.h"
#include "pages/views/PageStripPanel.h"
#include "pages/views/PageThumbsView.h"
#include "pdfview/IPDFView.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/PresetEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/history/HistoryManager.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/ui/Popover.h"
#include "stamps/CustomStampActions.h"
#include "stamps/CustomStampSheet.h"
#include "stamps/SheetParts.h"
#include "stamps/WatermarkActions.h"
#include "stamps/WatermarkSheet.h"
#include "support/UndoingManager.h"
#include "toolbars/compact/views/ICyclePhoneToolbarController.h"
#include "toolbars/pickers/IColorSelectView.h"
#include "toolbars/strips/PresetStripsRow.h"
#include "toolbars/strips/ToolbarStampDataSource.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"
#include "values/ColorStrings.h"

#include <poppler-qt6.h>

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace mainwindow {
namespace {

// A left click at the middle of a widget, as the mouse gives it.
void click(QWidget *widget)
{
    const QPointF at = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

// Types a text into a widget key by key.
void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// The fixture's pages hold a red block: what is made here is blue.
bool isBlue(QRgb pixel)
{
    const QColor c(pixel);
    return c.blue() > 150 && c.red() < 120 && c.green() < 120;
}

// Pixels of `image` within `area` that `accepts` takes.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &accepts)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += accepts(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The exported file as another reader draws it (annotations included) and reads its text.
struct ReadBack {
    QImage page;  // at 1 pixel per point
    QString text;
};
ReadBack readBack(const QByteArray &bytes, int pageIndex)
{
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        return {};
    std::unique_ptr<Poppler::Page> page = document->page(pageIndex);
    if (!page)
        return {};
    return {page->renderToImage(72, 72), page->text(QRectF())};
}

class StampAndWatermarkSheetsTest : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        auto created = testsupport::openManagerWithUndo(dir.filePath(QStringLiteral("data")), historyOwner);
        ASSERT_TRUE(created.ok());
        manager = created.value();
        defaults = std::make_unique<foundation::UserDefaults>(QStringLiteral("stamp-sheets-test"), dir.path());
        PaneFactories factories;
        factories.noteContainer = makeNoteCanvasPane;
        window = std::make_unique<MainWindow>(app::pdfFlavour(), *manager, *defaults, std::move(factories));
        window->resize(1200, 800);
        window->show();
        testsupport::settleLayout(window.get());
    }
    void TearDown() override
    {
        if (window)
            test::spinUntil([&] { return window->pendingImports() == 0; }, 30000);
        window.reset();
        manager.reset();
        QCoreApplication::processEvents();
    }

    NoteCanvasPane *openPdf(const QString &name, int pageCount)
    {
        const QString path = dir.filePath(name);
        {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return nullptr;
            file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(size_t(pageCount))));
        }
        window->importPickedFiles({path}, QString());
        auto *pane = dynamic_cast<NoteCanvasPane *>(window->notePane());
        if (!pane || !test::spinUntil([&] {
                return window->pendingImports() == 0 && !pane->controller().pdfView().showsImportCopy() &&
                       pane->controller().pdfView().layout().pageCount() == pageCount;
            }))
            return nullptr;
        return pane;
    }

    // Presses a toolbar item as the user does: a click on its button.
    static bool clickItem(NoteCanvasPane &pane, toolbars::ToolbarItem item)
    {
        auto *button = qobject_cast<QAbstractButton *>(pane.toolbar().anchorWidget(item));
        if (!button || !button->isVisible())
            return false;
        click(button);
        return true;
    }

    template <typename Record>
    QList<std::shared_ptr<Record>> stored(const QString &format = QString(), const QVariantList &arguments = {})
    {
        auto context = manager->mainThreadManagedObjectContext();
        return persistence::fetchObjects<Record>(
            persistence::predicateFor(format.isEmpty() ? QStringLiteral("TRUEPREDICATE") : format, arguments), *context);
    }

    QByteArray exported(const persistence::Note &note, bool flattenAll)
    {
        persistence::NotePDFStorage storage(manager->factories());
        annotations::WatermarkPage watermark;
        noteexport::NoteExporter exporter(manager->privateObjectContext(), storage, &watermark);
        QByteArray bytes;
        auto lookup = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::PrivateQueue,
                                                          manager->privateObjectContext());
        lookup->performAndWait([&] {
            auto inContext = std::dynamic_pointer_cast<persistence::Note>(lookup->objectWithID(note.objectID()));
            if (!inContext)
                return;
            pdf::Result<pdf::Document> document = exporter.pdfDocumentWithAnnotations(*inContext, flattenAll, false);
            if (document.ok())
                bytes = document.value().toBytes().value();
        });
        return bytes;
    }

    QTemporaryDir dir;
    std::shared_ptr<persistence::HistoryManager> historyOwner = std::make_shared<persistence::HistoryManager>();
    std::shared_ptr<persistence::PersistenceManager> manager;
    std::unique_ptr<foundation::UserDefaults> defaults;
    std::unique_ptr<MainWindow> window;
};

// Sets the C library's and Qt's locale to one with a decimal comma for the life of the object.
class GermanLocale {
public:
    GermanLocale() : m_previous(std::setlocale(LC_ALL, nullptr)), m_qt(QLocale())
    {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8"})
            if (std::setlocale(LC_ALL, name)) {
                m_active = true;
                break;
            }
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale()
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        QLocale::setDefault(m_qt);
    }
    bool active() const { return m_active; }

private:
    std::string m_previous;
    QLocale m_qt;
    bool m_active = false;
};

}  // namespace

// The add-stamp item (the stamp tool's row) and the watermark item (the text tool's row) open their
// sheets at the item; Cancel closes them and stores nothing.
TEST_F(StampAndWatermarkSheetsTest, TheToolbarsItemsOpenTheirSheetsAndCancelStoresNothing)
{
    NoteCanvasPane *pane = openPdf(QStringLiteral("Items.pdf"), 1);
    ASSERT_TRUE(pane);
    toolbars::TabletToolbarModel &toolbar = pane->toolbar().model();
    const auto presetsBefore = stored<persistence::CustomStamp>().size();

    toolbar.pressToolButton(toolbars::ToolbarItem::ToolStamp);
    testsupport::settleLayout(window.get());
    ASSERT_TRUE(clickItem(*pane, toolbars::ToolbarItem::AddCustomStamp));
    ASSERT_TRUE(test::spinUntil([&] { return pane->customStamps().openSheet() != nullptr; }));
    EXPECT_EQ(pane->customStamps().openPopover()->sourceView(),
              pane->toolbar().anchorWidget(toolbars::ToolbarItem::AddCustomStamp));
    click(pane->customStamps().openSheet()->bar()->cancelButton());
    ASSERT_TRUE(test::spinUntil([&] { return pane->customStamps().openPopover() == nullptr; }));

    toolbar.pressToolButton(toolbars::ToolbarItem::ToolText);
    testsupport::settleLayout(window.get());
    ASSERT_TRUE(clickItem(*pane, toolbars::ToolbarItem::AddWatermark));
    ASSERT_TRUE(test::spinUntil([&] { return pane->watermark().openSheet() != nullptr; }));
    EXPECT_EQ(pane->watermark().openSheet()->settings(), forms::WatermarkSettings{}) << "a new note shows the defaults";
    click(pane->watermark().openSheet()->bar()->cancelButton());
    ASSERT_TRUE(test::spinUntil([&] { return pane->watermark().openPopover() == nullptr; }));

    QCoreApplication::processEvents();
    const auto &note = pane->controller().note();
    EXPECT_FALSE(note->watermarkAll());
    EXPECT_FALSE(note->watermarkPages());
    EXPECT_EQ(stored<persistence::CustomStamp>().size(), presetsBefore);
    EXPECT_TRUE(stored<persistence::Annotation>(QStringLiteral("type == %@"), {QStringLiteral("/CustomStamp")}).isEmpty());
}

// Under a locale with a decimal comma: a watermark typed with separators in its text and a size with
// decimals comes back into the sheet as typed, shows on the page in the editor and in the page strip,
// and is page content of both exports, where poppler reads its text.
TEST_F(StampAndWatermarkSheetsTest, AWatermarkRoundTripsInACommaLocaleAndShowsInTheEditorThumbnailsAndExports)
{
    const GermanLocale german;
    if (!german.active())
        GTEST_SKIP() << "de_DE.UTF-8 is not installed (scripts/bootstrap generates it)";
    NoteCanvasPane *pane = openPdf(QStringLiteral("Marked.pdf"), 3);
    ASSERT_TRUE(pane);
    pane->toggleThumbnailStrip();
    pane->toolbar().model().pressToolButton(toolbars::ToolbarItem::ToolText);
    testsupport::settleLayout(window.get());
    const QImage stripBefore = pane->pageStrip().view().grab().toImage();

    ASSERT_TRUE(clickItem(*pane, toolbars::ToolbarItem::AddWatermark));
    ASSERT_TRUE(test::spinUntil([&] { return pane->watermark().openSheet() != nullptr; }));
    stamps::WatermarkSheet *sheet = pane->watermark().openSheet();
    const QString typed = QStringLiteral("Draft $W$ 5$WW$%");
    sheet->textField()->selectAll();
    typeText(sheet->textField(), typed);
    sheet->sizeSlider()->setValue(36);
    sheet->colorView()->selectOrAddColor(QColor(0, 0, 255));
    sheet->colorView()->selectColor(sheet->colorView()->selectedColorIndex(), true);
    sheet->alignmentCell()->opacitySlider->setValue(80);
    click(sheet->alignmentCell()->segmentAA->segment(1));
    click(sheet->angleCell()->segmentAngle->segment(0));
    EXPECT_EQ(sheet->settings().boxName, typed);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::settleLayout(window.get());
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("watermark-sheet-") + suffix);
    });
    click(sheet->bar()->doneButton());

    const auto &note = pane->controller().note();
    ASSERT_TRUE(test::spinUntil([&] { return note->watermarkAll().has_value() && !note->hasChanges(); }));
    EXPECT_EQ(forms::watermarkSpecFields(*note->watermarkAll()).front(), typed) << note->watermarkAll()->toStdString();

    // A size with decimals, stored elsewhere (another device), opens as stored and is written back
    // unchanged by Done.
    ASSERT_TRUE(pane->watermark().saveWatermarkSettings(
        [&] {
            forms::WatermarkSettings settings = pane->watermark().watermarkSettings();
            settings.fontSize = 40.5;
            return settings;
        }()));
    ASSERT_TRUE(test::spinUntil([&] { return note->watermarkAll()->contains(QStringLiteral("40.500")) && !note->hasChanges(); }));
    const QString stored = *note->watermarkAll();
    pane->watermark().presentWatermarkSheet(nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return pane->watermark().openSheet() != nullptr; }));
    sheet = pane->watermark().openSheet();
    EXPECT_EQ(sheet->settings().boxName, typed);
    EXPECT_DOUBLE_EQ(sheet->settings().fontSize, 40.5);
    EXPECT_EQ(sheet->settings().textColor, QColor(0, 0, 255));
    EXPECT_NEAR(sheet->settings().opacity, 0.8, 1e-9);
    EXPECT_FALSE(sheet->settings().capitalized);
    EXPECT_EQ(sheet->settings().boxstyle, 0);
    click(sheet->bar()->doneButton());
    QCoreApplication::processEvents();
    ASSERT_TRUE(test::spinUntil([&] { return !note->hasChanges(); }));
    EXPECT_EQ(note->watermarkAll().value_or(QString()), stored) << "Done without a change rewrites nothing";

    // The editor draws it over the page, once its pages are drawn again (the canvas may be sharp
    // already with the pictures from before, so its sharpness alone does not say they are new).
    testsupport::settleLayout(window.get());
    QImage canvas;
    EXPECT_TRUE(test::spinUntil([&] {
        canvas = pane->controller().canvas().grab().toImage();
        return pane->controller().canvas().isSharp() && countPixels(canvas, canvas.rect(), isBlue) > 200;
    })) << "the watermark shows in the editor";
    // And in the page strip, which had none before.
    const int redBefore = countPixels(stripBefore, stripBefore.rect(), isBlue);
    QImage strip;
    ASSERT_TRUE(test::spinUntil([&] {
        strip = pane->pageStrip().view().grab().toImage();
        return countPixels(strip, strip.rect(), isBlue) > redBefore + 60;
    })) << "the page strip's pictures show the watermark";
    testsupport::saveImage(stripBefore, QStringLiteral("watermark-strip-before"));
    testsupport::saveImage(strip, QStringLiteral("watermark-strip-after"));
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("watermark-in-editor"));

    // Both exports: page content poppler draws and reads, on every page.
    for (const bool flattenAll : {false, true}) {
        SCOPED_TRACE(flattenAll ? "flattened" : "with annotations");
        const QByteArray bytes = exported(*note, flattenAll);
        ASSERT_FALSE(bytes.isEmpty());
        for (int page = 0; page < 3; ++page) {
            const ReadBack read = readBack(bytes, page);
            EXPECT_GT(countPixels(read.page, read.page.rect(), isBlue), 200) << "page " << page;
            EXPECT_TRUE(read.text.simplified().contains(QStringLiteral("Draft $W$ 5$WW$%")))
                << "page " << page << ": " << read.text.toStdString();
        }
    }
}

// A page watermark goes on the page chosen in the page strip; with none chosen the sheet offers only
// the whole document, so a page choice is never stored where it applies to no page.
TEST_F(StampAndWatermarkSheetsTest, APageWatermarkGoesOnTheChosenPageAndNeedsOne)
{
    NoteCanvasPane *pane = openPdf(QStringLiteral("Pages.pdf"), 3);
    ASSERT_TRUE(pane);
    pane->pageStrip().selection().didSelectItem(2);
    ASSERT_TRUE(test::spinUntil([&] { return pane->watermark().currentPage() == 2; }));
    pane->watermark().presentWatermarkSheet(nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return pane->watermark().openSheet() != nullptr; }));
    stamps::WatermarkSheet *sheet = pane->watermark().openSheet();
    EXPECT_TRUE(sheet->addToCell()->segmentAddTo->segment(1)->isEnabled());
    const int refreshes = sheet->previewRefreshes();
    click(sheet->addToCell()->segmentAddTo->segment(1));
    EXPECT_EQ(sheet->previewRefreshes(), refreshes) << "where it goes does not change the preview";
    click(sheet->bar()->doneButton());
    const auto &note = pane->controller().note();
    ASSERT_TRUE(test::spinUntil([&] { return note->watermarkPages().has_value() && !note->hasChanges(); }));
    EXPECT_TRUE(note->watermarkPages()->startsWith(QStringLiteral("2$W$Sample$W$")));
    EXPECT_FALSE(note->watermarkAll());

    // Setting it was one undo step: undo takes it off the page, redo puts it back.
    const QString pageWatermark = *note->watermarkPages();
    ASSERT_TRUE(pane->controller().actions().undo());
    ASSERT_TRUE(test::spinUntil([&] { return !note->watermarkPages().has_value() && !note->hasChanges(); }))
        << note->watermarkPages().value_or(QStringLiteral("(none)")).toStdString();
    ASSERT_TRUE(test::spinUntil([&] { return pane->controller().actions().redo(); }));
    ASSERT_TRUE(test::spinUntil([&] { return note->watermarkPages() == pageWatermark && !note->hasChanges(); }));

    // Opened on that page it shows the page's own watermark.
    ASSERT_EQ(pane->watermark().currentPage(), std::optional<int>(2));
    pane->watermark().presentWatermarkSheet(nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return pane->watermark().openSheet() != nullptr; }));
    EXPECT_EQ(pane->watermark().openSheet()->settings().addTo, 1);
    pane->watermark().openPopover()->dismiss();

    // No page chosen: the page segment is off and a page watermark cannot be written.
    pane->watermark().setCurrentPage([] { return std::nullopt; });
    pane->watermark().presentWatermarkSheet(nullptr);
    ASSERT_TRUE(test::spinUntil([&] { return pane->watermark().openSheet() != nullptr; }));
    sheet = pane->watermark().openSheet();
    EXPECT_FALSE(sheet->addToCell()->segmentAddTo->segment(1)->isEnabled());
    EXPECT_EQ(sheet->settings().addTo, 0);
    forms::WatermarkSettings onPage = sheet->settings();
    onPage.addTo = 1;
    EXPECT_FALSE(pane->watermark().saveWatermarkSettings(onPage));
    pane->watermark().openPopover()->dismiss();
}

// A stamp made in the builder: one new preset and one placed stamp, saved as one undo step, selected;
// the preset joins the palette, which places it again; the placed stamp is moved and exported where
// it now lies, both ways.
TEST_F(StampAndWatermarkSheetsTest, AStampMadeInTheBuilderIsKeptPlacedFromThePaletteMovedAndExported)
{
    NoteCanvasPane *pane = openPdf(QStringLiteral("Stamps.pdf"), 1);
    ASSERT_TRUE(pane);
    auto *row = window->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(test::spinUntil([&] { return row->stampStrip()->model().count() == 4; }));
    pane->toolbar().model().pressToolButton(toolbars::ToolbarItem::ToolStamp);
    testsupport::settleLayout(window.get());
    ASSERT_TRUE(clickItem(*pane, toolbars::ToolbarItem::AddCustomStamp));
    ASSERT_TRUE(test::spinUntil([&] { return pane->customStamps().openSheet() != nullptr; }));
    stamps::CustomStampSheet *sheet = pane->customStamps().openSheet();
    sheet->textField()->selectAll();
    typeText(sheet->textField(), QStringLiteral("Checked"));
    sheet->colorView()->selectOrAddColor(QColor(0, 0, 255));
    sheet->colorView()->selectColor(sheet->colorView()->selectedColorIndex(), true);
    click(sheet->styleSegment()->segment(1));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::settleLayout(window.get());
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("stamp-builder-") + suffix);
    });
    click(sheet->bar()->doneButton());

    QList<std::shared_ptr<persistence::Annotation>> placed;
    ASSERT_TRUE(test::spinUntil([&] {
        placed = stored<persistence::Annotation>(QStringLiteral("type == %@"), {QStringLiteral("/CustomStamp")});
        return placed.size() == 1 && !placed.front()->hasChanges();
    }));
    const auto presets = stored<persistence::CustomStamp>(QStringLiteral("caption == %@"), {QStringLiteral("Checked")});
    ASSERT_EQ(presets.size(), 1u) << "one new preset";
    EXPECT_EQ(presets.front()->boxStyle(), std::optional<int>(1));
    EXPECT_FALSE(presets.front()->capitalized()) << "the case was left as it opened: unset";
    EXPECT_TRUE(values::isSimilar(*values::colorFromString(presets.front()->color().value_or(QString())), Qt::blue));
    const std::shared_ptr<persistence::Annotation> stamp = placed.front();
    EXPECT_EQ(stamp->caption(), std::optional<QString>(QStringLiteral("Checked")));
    EXPECT_EQ(stamp->boxStyle(), std::optional<int>(1));
    const double zoom = pane->controller().canvas().noteViewport().zoomScale();
    EXPECT_NEAR(stamp->fontSize().value_or(0), 12.0 / zoom, 1e-3);
    overlay::FloatingView &overlay = pane->controller().floatingView();
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selectedRecords().size() == 1; }));
    EXPECT_EQ(overlay.selectedRecords().front().recordName, stamp->recordName().value_or(QString()));
    EXPECT_EQ(pane->controller().currentMode(), editor::CASENAME::ANNOTATIONSELECTED);

    // One undo step takes the stamp away and redo brings it back; the preset, kept in the library and
    // not in the note, stays in the palette.
    const auto countBoth = [&] {
        return std::pair(stored<persistence::Annotation>(QStringLiteral("type == %@"), {QStringLiteral("/CustomStamp")}).size(),
                         stored<persistence::CustomStamp>(QStringLiteral("caption == %@"), {QStringLiteral("Checked")}).size());
    };
    ASSERT_TRUE(pane->controller().actions().undo());
    ASSERT_TRUE(test::spinUntil([&] { return countBoth() == std::pair<qsizetype, qsizetype>(0, 1); }));
    // (Redo waits for the undo's save.)
    ASSERT_TRUE(test::spinUntil([&] { return pane->controller().actions().redo(); }));
    ASSERT_TRUE(test::spinUntil([&] { return countBoth() == std::pair<qsizetype, qsizetype>(1, 1); }));

    // The palette shows it last and places it again, without a new preset.
    ASSERT_TRUE(test::spinUntil([&] { return row->stampStrip()->model().count() == 5; }));
    EXPECT_EQ(row->stampStrip()->model().stampAt(4)->caption, QStringLiteral("Checked"));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        testsupport::settleLayout(window.get());
        testsupport::saveWindowScreenshot(window.get(), QStringLiteral("stamp-palette-") + suffix);
    });
    ASSERT_TRUE(row->stampStrip()->model().tap(4));
    ASSERT_TRUE(test::spinUntil([&] {
        placed = stored<persistence::Annotation>(QStringLiteral("type == %@"), {QStringLiteral("/CustomStamp")});
        return placed.size() == 2 && !placed.back()->hasChanges();
    }));
    EXPECT_EQ(stored<persistence::CustomStamp>().size(), 5u);

    // The second one moved 100 points right and 200 down, then both exports.
    ASSERT_TRUE(test::spinUntil([&] { return overlay.selectedRecords().size() == 1; }));
    const QString movedName = overlay.selectedRecords().front().recordName;
    const QRectF before = overlay.selectedRecords().front().bounds;
    for (int i = 0; i < 10; ++i)
        overlay.selectionCommands().moveSelection(10, 20);
    std::shared_ptr<persistence::Annotation> moved;
    ASSERT_TRUE(test::spinUntil([&] {
        const auto found =
            stored<persistence::Annotation>(QStringLiteral("recordName == %@"), {movedName});
        moved = found.isEmpty() ? nullptr : found.front();
        return moved && !moved->hasChanges() && std::abs(annotations::boundRect(*moved).left() - (before.left() + 100)) < 0.5 &&
               std::abs(annotations::boundRect(*moved).top() - (before.top() + 200)) < 0.5;
    }));
    const QRectF where = annotations::boundRect(*moved);
    for (const bool flattenAll : {false, true}) {
        SCOPED_TRACE(flattenAll ? "flattened" : "with annotations");
        const QByteArray bytes = exported(*pane->controller().note(), flattenAll);
        ASSERT_FALSE(bytes.isEmpty());
        const ReadBack read = readBack(bytes, 0);
        // The note's space is the page's, y downwards, at 1 pixel per point.
        EXPECT_GT(countPixels(read.page, where.toAlignedRect(), isBlue), 30) << "the moved stamp is drawn where it lies";
        if (flattenAll) {
            EXPECT_TRUE(read.text.contains(QStringLiteral("CHECKED"))) << read.text.toStdString();
        }
    }
}

}  // namespace mainwindow

namespace mainwindow {

// Narrowed, the compact toolbar's stamp and watermark pages carry the same items: they open the same
// sheets, at the compact toolbar.
TEST_F(StampAndWatermarkSheetsTest, TheCompactToolbarsStampAndWatermarkPagesOpenTheSheetsToo)
{
    NoteCanvasPane *pane = openPdf(QStringLiteral("Narrow.pdf"), 1);
    ASSERT_TRUE(pane);
    window->setMinimumWidth(200);
    QWidget *paneWidget = pane->paneWidget();
    for (int step = 0; step < 6 && paneWidget->width() > 300; ++step) {
        window->resize(std::max(window->width() - (paneWidget->width() - 280), 200), window->height());
        testsupport::settleLayout(window.get());
    }
    toolbars::ICyclePhoneToolbarController &compact = pane->compactToolbar();
    ASSERT_TRUE(compact.isCompact());
    const struct {
        toolbars::CyclePage page;
        const char *button;
        std::function<bool()> opened;
        std::function<ui::Popover *()> popover;
    } cases[] = {
        {toolbars::CyclePage::Stamp, "compact_toolbarAddCustomStamp",
         [&] { return pane->customStamps().openSheet() != nullptr; }, [&] { return pane->customStamps().openPopover(); }},
        {toolbars::CyclePage::Watermark, "compact_toolbarAddWatermark",
         [&] { return pane->watermark().openSheet() != nullptr; }, [&] { return pane->watermark().openPopover(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        QWidget *page = compact.pageWidget(c.page);
        ASSERT_TRUE(page);
        auto *button = page->findChild<QAbstractButton *>(QString::fromLatin1(c.button));
        ASSERT_TRUE(button);
        button->click();
        ASSERT_TRUE(test::spinUntil(c.opened));
        // At the compact toolbar, which shows the control standing for the item.
        ASSERT_TRUE(c.popover()->sourceView());
        EXPECT_TRUE(c.popover()->sourceView()->isVisible());
        EXPECT_TRUE(compact.isAncestorOf(c.popover()->sourceView()) || c.popover()->sourceView() == &compact);
        c.popover()->dismiss();
        ASSERT_TRUE(test::spinUntil([&] { return c.popover() == nullptr; }));
    }
}

}  // namespace mainwindow
