// The page view of the Pagewright window on a real X server: a fifty-page text PDF imported and opened,
// scrolled by the wheel and the keys, zoomed by Ctrl+wheel around the pointer and drawn sharp, a word
// selected by a double click and copied from the edit menu, a line selected by a drag and copied with
// Ctrl+C, all through xdotool's synthetic input under openbox, in the light and the dark look.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "PagewrightWindowFixture.h"
#include "platform/canvas/CanvasFixtures.h"

#include "CrispEdges.h"
#include "Screenshot.h"
#include "XSession.h"
#include "editor/NoteEditorController.h"
#include "mainwindow/MainWindow.h"
#include "pdfview/IPDFView.h"
#include "pdfview/PageTextItem.h"
#include "pdfview/PageTextLayer.h"
#include "pdfview/SelectionEditMenu.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/canvas/ZoomBuckets.h"
#include "platform/pdf/NoteLayout.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/PageText.h"
#include "platform/ui/ColorAssets.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <cmath>

namespace mainwindow {
namespace {

using testsupport::crispEdges;
using testsupport::moveTo;
using testsupport::xdo;

constexpr int kPages = 50;

// The colour a translucent colour gives over white paper.
QColor blendedOverWhite(const QColor &colour)
{
    const double a = colour.alphaF();
    return QColor::fromRgbF(float(colour.redF() * a + (1 - a)), float(colour.greenF() * a + (1 - a)),
                            float(colour.blueF() * a + (1 - a)));
}

// The colour most pixels of a picture have.
QColor commonestColour(const QImage &picture)
{
    const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            ++counts[pixels.pixel(x, y)];
    QRgb commonest = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    return QColor(commonest);
}

bool closeTo(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

class PageViewWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("page-view-window-test"), QSize(1200, 860)); }

    canvas::NoteCanvasView &view() { return controller().canvas(); }

    // The note point `along` the width of the `occurrence`-th match of `word` on a page, at its middle
    // height.
    QPointF wordAt(int page, const QString &word, int occurrence = 0, double along = 0.5)
    {
        const QRectF box = wordBox(page, word, occurrence);
        return QPointF(box.left() + along * box.width(), box.center().y());
    }
    // The note rectangle of that match.
    QRectF wordBox(int page, const QString &word, int occurrence = 0)
    {
        const auto text = controller().pageText().selection().pageText(page);
        if (!text)
            return {};
        const std::vector<pdf::TextRange> found = text->find(word, Qt::CaseSensitive);
        if (size_t(occurrence) >= found.size())
            return {};
        const pdf::NoteLayout layout = controller().pdfView().layout();
        const QRectF box = text->boundingBox(found[size_t(occurrence)]);
        return layout.pageToNote(page).mapRect(box.translated(pdf::cropOriginInPage(layout.geometry(page))));
    }
    // The real screen under a rectangle of the canvas's viewport.
    QImage grabViewport(const QRect &rect)
    {
        const QPoint at = view().viewport()->mapToGlobal(rect.topLeft());
        return window->screen()->grabWindow(0, at.x(), at.y(), rect.width(), rect.height()).toImage();
    }
    void shoot(const QString &name)
    {
        const QRect frame = window->frameGeometry();
        const QImage shot =
            window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("pageviewwindow-") + name).isEmpty());
    }
    // Waits until the view has scrolled to that offset and every tile shown has arrived.
    bool scrolledTo(double offset)
    {
        const bool reached = test::spinUntil([&] {
            return std::abs(view().noteViewport().contentOffset().y() - offset) < 0.5 && view().isSharp();
        });
        if (!reached)
            ADD_FAILURE() << "scrolled to " << view().noteViewport().contentOffset().y() << ", not "
                          << offset;
        return reached;
    }
    QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }
    // The edit menu stands above the selection, clear of it and of its handles, centred on it.
    void expectMenuAboveTheSelection()
    {
        const QRectF bounds = controller().pageText().selection().firstPageBounds();
        const canvas::NoteViewport &viewport = view().noteViewport();
        const QRect inView =
            QRectF(viewport.viewPointOf(bounds.topLeft()), viewport.viewPointOf(bounds.bottomRight()))
                .toAlignedRect();
        const QRect selection(view().viewport()->mapToGlobal(inView.topLeft()), inView.size());
        const QRect menu = openMenu()->geometry();
        EXPECT_LE(menu.bottom() + pdfview::kEditMenuGap, selection.top())
            << "menu " << menu.y() << "+" << menu.height() << ", selection at " << selection.top();
        EXPECT_LE(std::abs(menu.center().x() - selection.center().x()), 1)
            << "menu " << menu.x() << "+" << menu.width() << ", selection " << selection.x() << "+"
            << selection.width();
    }
    bool menuShown()
    {
        QMenu *menu = openMenu();
        return menu && menu->isVisible() && menu->windowHandle() && menu->windowHandle()->isExposed();
    }
};

TEST_F(PageViewWindowTest, AFiftyPagePdfIsScrolledZoomedAndItsTextSelectedByMouseAndKeys)
{
    const QByteArray bytes = canvasfixtures::makeTextPdf(kPages);
    const QString path = dir.filePath(QStringLiteral("Fifty Pages.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(),
                     [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    ASSERT_TRUE(
        test::spinUntil([&] { return view().document() && view().document()->pageCount() == kPages; }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    // The pane's placement has played out: the canvas spans the window beside the page strip, down to
    // its bottom edge.
    int stripWidth = 0;
    for (const QWidget *child : window->findChildren<QWidget *>())
        if (child->inherits("pages::PageStripPanel") && child->isVisible())
            stripWidth = child->width();
    ASSERT_TRUE(test::spinUntil([&] {
        return view().width() >= window->width() - stripWidth - 4 &&
               view().mapTo(window.get(), QPoint(0, view().height())).y() >= window->height() - 4;
    })) << view().width()
        << "x" << view().height() << " beside a strip of " << stripWidth;
    ASSERT_TRUE(test::spinUntil([&] { return view().isSharp(); }));
    const double openingZoom = view().noteViewport().zoomScale();
    pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes);
    ASSERT_TRUE(renderer);

    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        SCOPED_TRACE(suffix.toStdString());
        // Each look starts at the top at the zoom the document opened with.
        view().setZoomScale(openingZoom);
        view().setContentOffset(QPointF(0, 0));
        ASSERT_TRUE(test::spinUntil([&] { return view().isSharp(); }));
        shoot(QStringLiteral("top-") + suffix);

        // A click on the paper right of a line gives the canvas the keys; four wheel notches down
        // scroll by four notch steps.
        const QPointF blank = wordAt(0, QStringLiteral("dog."), 2, 1) + QPointF(150, 0);
        moveTo(globalOf(blank), 50);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 50);
        EXPECT_TRUE(test::spinUntil([&] { return view().hasFocus(); }));
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("4"),
             QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("5")},
            50);
        EXPECT_TRUE(scrolledTo(4 * canvas::NoteCanvasView::kWheelNotchStep));

        // Page Down three times, End to the last page, Page Up back into the one before it.
        const double pageStep = view().noteViewport().viewSize().height() - canvas::NoteCanvasView::kLineStep;
        const double beforeKeys = view().noteViewport().contentOffset().y();
        xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("Next"),
             QStringLiteral("Next"), QStringLiteral("Next")},
            50);
        EXPECT_TRUE(scrolledTo(beforeKeys + 3 * pageStep));
        xdo({QStringLiteral("key"), QStringLiteral("End")}, 50);
        const double bottom = view().noteViewport().maximumOffset().y();
        EXPECT_TRUE(scrolledTo(bottom));
        EXPECT_TRUE(view()
                        .document()
                        ->layout.pagesMeeting(view().noteViewport().visibleNoteRect())
                        .contains(kPages - 1));
        xdo({QStringLiteral("key"), QStringLiteral("Prior")}, 50);
        EXPECT_TRUE(scrolledTo(bottom - pageStep));
        ASSERT_TRUE(test::spinUntil([&] { return view().isSharp(); }));
        shoot(QStringLiteral("scrolled-") + suffix);

        // The page under the middle of the view, and a line of it in the lower part of the view, leaving room
        // for the edit menu above it (the page's text is built for it).
        const QRectF visible = view().noteViewport().visibleNoteRect();
        const pdf::NoteLayout layout = controller().pdfView().layout();
        int page = -1;
        for (int index : layout.pagesMeeting(QRectF(visible.center(), QSizeF(1, 1))))
            page = index;
        ASSERT_GE(page, kPages - 3) << "a late page is shown";
        ASSERT_TRUE(
            test::spinUntil([&] { return controller().pageText().selection().pageText(page) != nullptr; }));
        const QRectF pageRect = layout.pageRect(page);
        int line = 0;
        while (line < 40 &&
               wordBox(page, QStringLiteral("quick"), line).top() < visible.top() + visible.height() * 0.4)
            ++line;
        ASSERT_LT(line, 40);

        // Ctrl+wheel up with the pointer on that line's "page": each notch zooms by 1.2 around the pointer.
        // The first keeps the point's height; the content, still narrower than the view, stays centred.
        // Once it is wider the point stays under the pointer across too.
        const QPoint pointer = globalOf(wordAt(page, QStringLiteral("page"), line));
        moveTo(pointer, 50);
        const QPointF viewPointer = view().viewport()->mapFromGlobal(pointer);
        const QPointF under = view().noteViewport().notePointAt(viewPointer);
        const double zoomBefore = view().noteViewport().zoomScale();
        const int bucketBefore = view().currentBucket();
        xdo({QStringLiteral("keydown"), QStringLiteral("ctrl"), QStringLiteral("click"), QStringLiteral("4")},
            50);
        ASSERT_TRUE(test::spinUntil([&] { return view().noteViewport().zoomScale() > zoomBefore * 1.19; }));
        EXPECT_NEAR(view().noteViewport().zoomScale(), zoomBefore * 1.2, 1e-9);
        EXPECT_NEAR(view().noteViewport().notePointAt(viewPointer).y(), under.y(), 0.5);
        const QPointF underWider = view().noteViewport().notePointAt(viewPointer);
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("4"), QStringLiteral("keyup"),
             QStringLiteral("ctrl")},
            50);
        ASSERT_TRUE(test::spinUntil([&] { return view().noteViewport().zoomScale() > zoomBefore * 1.72; }))
            << view().noteViewport().zoomScale();
        EXPECT_NEAR(view().noteViewport().zoomScale(), zoomBefore * 1.728, 1e-9);
        EXPECT_GT(view().noteViewport().contentOffset().x(), view().noteViewport().minimumOffset().x())
            << "the zoomed page reaches beyond the view's left edge";
        const QPointF stays = view().noteViewport().notePointAt(viewPointer);
        EXPECT_NEAR(stays.x(), underWider.x(), 0.5);
        EXPECT_NEAR(stays.y(), under.y(), 0.5);
        const QRect around = QRect(viewPointer.toPoint() - QPoint(150, 100), QSize(500, 200))
                                 .intersected(view().viewport()->rect());
        ASSERT_TRUE(test::spinUntil([&] { return view().isSharp(); }));
        // Sharp on the screen too: the text around the pointer has the edges of poppler's own picture of
        // it at that scale, clearly more than a picture stretched from the tiles of the zoom before.
        const double zoom = view().noteViewport().zoomScale();
        const QPointF corner =
            (view().noteViewport().notePointAt(around.topLeft()) - pageRect.topLeft()) * zoom;
        pdf::Result<QImage> reference = renderer.value().render(page, zoom);
        ASSERT_TRUE(reference);
        const QImage expected = reference.value().copy(QRect(corner.toPoint(), around.size()));
        pdf::Result<QImage> before = renderer.value().render(page, canvas::bucketScale(bucketBefore));
        ASSERT_TRUE(before);
        const QImage stretchedWhole =
            before.value().scaled(reference.value().size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage stretched = stretchedWhole.copy(QRect(corner.toPoint(), around.size()));
        const double sharp = crispEdges(expected);
        const double soft = crispEdges(stretched);
        ASSERT_GT(sharp, soft * 1.2) << "the stretched picture is softer";
        double shown = 0;
        EXPECT_TRUE(test::spinUntil(
            [&] {
                shown = crispEdges(grabViewport(around));
                return shown > (sharp + soft) / 2;
            },
            std::chrono::seconds(10)))
            << shown << " shown against " << sharp << " sharp and " << soft << " stretched";
        shoot(QStringLiteral("zoomed-") + suffix);

        // A double click on "quick" selects the word and opens the edit menu over it; its "Copy" copies it.
        QGuiApplication::clipboard()->clear();
        moveTo(globalOf(wordAt(page, QStringLiteral("quick"), line)), 50);
        xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")},
            50);
        pdfview::PageTextLayer &text = controller().pageText();
        ASSERT_TRUE(test::spinUntil([&] {
            return text.selection().selectedText() == QStringLiteral("quick");
        })) << text.selection().selectedText().toStdString();
        ASSERT_TRUE(test::spinUntil([&] { return menuShown(); }));
        expectMenuAboveTheSelection();
        // The selection lies over the word and is drawn there in the look's selection colour, laid over
        // the white paper.
        ASSERT_EQ(text.item().selectionRects().size(), 1);
        const QRectF selected = text.item().selectionRects().front();
        const QRectF quickBox = wordBox(page, QStringLiteral("quick"), line);
        EXPECT_NEAR(selected.left(), quickBox.left(), 1);
        EXPECT_NEAR(selected.right(), quickBox.right(), 1);
        EXPECT_LE(selected.top(), quickBox.top() + 1);
        EXPECT_GE(selected.bottom(), quickBox.bottom() - 1);
        QColor selectionColour = ui::namedColor(QStringLiteral("color_stroke_selected"));
        selectionColour.setAlphaF(0.3f);
        const QColor tint = blendedOverWhite(selectionColour);
        const QRectF shownSelection(view().noteViewport().viewPointOf(selected.topLeft()),
                                    view().noteViewport().viewPointOf(selected.bottomRight()));
        const QRect sampled = shownSelection.adjusted(2, 2, -2, -2).toAlignedRect();
        QColor shownTint;
        EXPECT_TRUE(test::spinUntil(
            [&] {
                shownTint = commonestColour(grabViewport(sampled));
                return closeTo(shownTint, tint, 4);
            },
            std::chrono::seconds(5)))
            << shownTint.name().toStdString() << " shown, " << tint.name().toStdString() << " wanted";
        test::spinFor(100);  // the menu's first paint, for the picture
        shoot(QStringLiteral("word-selected-") + suffix);
        QMenu *menu = openMenu();
        QAction *copy = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == QStringLiteral("Copy"))
                copy = action;
        ASSERT_TRUE(copy);
        moveTo(menu->mapToGlobal(menu->actionGeometry(copy).center()), 50);
        xdo({QStringLiteral("click"), QStringLiteral("1")}, 50);
        EXPECT_TRUE(test::spinUntil([&] {
            return QGuiApplication::clipboard()->text() == QStringLiteral("quick");
        })) << QGuiApplication::clipboard()->text().toStdString();
        EXPECT_TRUE(test::spinUntil([&] { return openMenu() == nullptr; }));
        xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 50);
        EXPECT_TRUE(test::spinUntil([&] { return !text.hasSelection(); }));

        // A drag from the start of the next line to past its end selects the whole line.
        const int next = line + 1;
        const QString lineText =
            QStringLiteral("Line %1 of page %2: the quick brown fox jumps over the lazy dog.")
                .arg(next + 1)
                .arg(page + 1);
        const QPointF from = wordAt(page, QStringLiteral("Line %1 ").arg(next + 1), 0, 0.02);
        const QPointF to = wordAt(page, QStringLiteral("dog."), next, 1) + QPointF(4, 0);
        moveTo(globalOf(from), 50);
        xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 50);
        for (int step = 1; step <= 6; ++step)
            moveTo(globalOf(from + (to - from) * step / 6.0), 30);
        xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 50);
        ASSERT_TRUE(test::spinUntil([&] { return text.selection().selectedText() == lineText; }))
            << text.selection().selectedText().toStdString();
        ASSERT_TRUE(test::spinUntil([&] { return menuShown(); }));
        expectMenuAboveTheSelection();
        test::spinFor(100);  // the menu's first paint, for the picture
        shoot(QStringLiteral("line-selected-") + suffix);
        // Escape closes the menu and keeps the selection; Ctrl+C copies it.
        xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 50);
        ASSERT_TRUE(test::spinUntil([&] { return openMenu() == nullptr; }));
        EXPECT_EQ(text.selection().selectedText(), lineText);
        xdo({QStringLiteral("key"), QStringLiteral("ctrl+c")}, 50);
        EXPECT_TRUE(test::spinUntil([&] { return QGuiApplication::clipboard()->text() == lineText; }))
            << QGuiApplication::clipboard()->text().toStdString();
        xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 50);
        EXPECT_TRUE(test::spinUntil([&] { return !text.hasSelection(); }));
    });
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow
