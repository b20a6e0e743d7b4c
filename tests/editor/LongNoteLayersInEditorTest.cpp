// A long note in the editor: the overlay builds the layers of the pages around the view, and a page's
// records get theirs when the canvas scrolls to it.

#include "overlay/OverlayStoreFixture.h"
#include "platform/canvas/CanvasFixtures.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"

#include <QWidget>

namespace {

constexpr int kLongPdfPages = 16;

}  // namespace

class LongNoteLayersInEditorTest : public OverlayStoreFixture {
public:
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(kLongPdfPages));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        for (int page = 0; page < kLongPdfPages; ++page) {
            const QRectF rect(100, page * 792 + 300, 120, 80);
            auto a = annotation(annotations::kinds::Square, rect);
            annotations::setCustomShape(
                *a, annotations::MyCustomShape::initWithShapeType(annotations::ShapeType::kRectangle, rect));
            a->setLinewidth(3);
            squares.append(a->recordName().value_or(QString()));
        }
        save(false);
        window.resize(800, 600);
        controller = std::make_unique<editor::NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        window.show();
    }
    void TearDown() override
    {
        controller.reset();
        OverlayStoreFixture::TearDown();
    }
    overlay::FloatingView &overlay() { return controller->floatingView(); }
    // The pages whose square has a layer.
    QList<int> layeredPages()
    {
        QList<int> pages;
        for (int page = 0; page < squares.size(); ++page)
            if (overlay().layers().contains(squares[page]))
                pages.append(page);
        return pages;
    }

    QWidget window;
    std::unique_ptr<editor::NoteEditorController> controller;
    QStringList squares;
};

TEST_F(LongNoteLayersInEditorTest, ThePagesInViewHaveLayersAndScrolledToPagesGetThem)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == kLongPdfPages; }));
    ASSERT_TRUE(test::spinUntil([&] { return overlay().layers().contains(squares[0]); }));
    EXPECT_EQ(overlay().index().size(), kLongPdfPages) << "the index holds every page's record";
    const QList<int> atTheTop = layeredPages();
    EXPECT_LT(atTheTop.size(), kLongPdfPages / 2) << "only the pages around the view";
    EXPECT_FALSE(atTheTop.contains(12));

    controller->showPage(12);
    ASSERT_TRUE(test::spinUntil([&] { return overlay().layers().contains(squares[12]) && !overlay().hasPendingLayers(); }));
    EXPECT_FALSE(overlay().layers().contains(squares[0])) << "the top of the note is far behind";
    // What the layer shows lies where the canvas shows page 12.
    const QRectF shown = controller->canvas().noteViewport().visibleNoteRect();
    const QGraphicsItem *item = overlay().layers().layer(squares[12])->layer();
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(shown.adjusted(0, -shown.height(), 0, shown.height()).intersects(item->sceneBoundingRect()));
}
