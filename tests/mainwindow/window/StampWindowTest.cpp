// The Pagewright window on a real X server: on a PDF page of 12-point text at zoom 1, a stamp is placed
// from the toolbar's stamp strip with the mouse. Its caption, 12 points like the page's text, is as high
// as that text on screen, in the light and the dark look.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "PagewrightWindowFixture.h"
#include "platform/pdf/AnnotationFixtures.h"

#include "Screenshot.h"
#include "XSession.h"
#include "annotations/AnnotationKinds.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "overlay/FloatingView.h"
#include "platform/canvas/NoteCanvasView.h"
#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/PresetStripsRow.h"
#include "toolbars/strips/ToolbarStampDataSource.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QAbstractButton>
#include <QFile>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

// A line of capitals in Helvetica at 12 points, its baseline 700 points up the page.
const QRectF kTextLinePdf(72, 700, 200, 12);

QByteArray twelvePointPage()
{
    fixtures::AnnotatedPdf pdf({QRectF(0, 0, 612, 792)});
    pdf.page(0).replaceKey("/Resources", fixtures::AnnotatedPdf::object(
                                             "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                             "/Encoding /WinAnsiEncoding >> >> >>"));
    pdf.page(0).replaceKey("/Contents", QPDFObjectHandle::newStream(
                                            &pdf.pdf(), "0 g BT /F1 12 Tf 72 700 Td (HHHHHHHHHHHH) Tj ET\n"));
    return pdf.bytes();
}

// The rows spanned by the pixels of `area` that `ink` accepts.
int inkRows(const QImage &image, const QRect &area, const std::function<bool(QRgb)> &ink)
{
    int top = -1, bottom = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (ink(image.pixel(x, y))) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
    return top < 0 ? 0 : bottom + 1 - top;
}

class StampWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("stamp-window-test"), QSize(1200, 860)); }
};

}  // namespace

TEST_F(StampWindowTest, AStampFromTheToolbarIsAsHighAsThePagesTextOfItsPointSize)
{
    const QString path = dir.filePath(QStringLiteral("Twelve Points.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(twelvePointPage());
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    canvas::NoteCanvasView &view = controller().canvas();
    ASSERT_TRUE(test::spinUntil([&] { return view.document() && view.isSharp(); }));
    test::spinFor(800);  // the pane's placement plays out
    view.setZoomScale(1.0);
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));

    // The stamp tool, then the strip's first stamp ("VOID", red), both by mouse.
    toolbars::IPadToolbarController &toolbar = static_cast<NoteCanvasPane *>(window->notePane())->toolbar();
    QAbstractButton *stampTool = toolbar.button(toolbars::ToolbarItem::ToolStamp);
    ASSERT_TRUE(stampTool && stampTool->isVisible());
    moveTo(stampTool->mapToGlobal(stampTool->rect().center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    auto *row = window->findChild<toolbars::PresetStripsRow *>(QStringLiteral("presetStrips"));
    ASSERT_TRUE(row);
    ASSERT_TRUE(test::spinUntil([&] {
        return row->stampGroup()->isVisible() && row->stampStrip()->model().count() == 4;
    }));
    toolbars::SwatchStrip *stamps = row->stampStrip()->collectionView;
    ASSERT_TRUE(stamps);
    moveTo(stamps->mapToGlobal(stamps->stripLayout().cellRect(0).center().toPoint()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 600);

    overlay::FloatingView &overlay = controller().floatingView();
    QRectF stampBounds;
    ASSERT_TRUE(test::spinUntil([&] {
        for (const overlay::IndexedRecord *record : overlay.index().tapCandidates())
            if (record->kind == annotations::AnnotationKind::CustomStamp)
                stampBounds = record->bounds;
        return !stampBounds.isEmpty();
    }));
    // Off the page's line of text, so that neither hides the other.
    const QRectF page = view.document()->layout.pageRect(0);
    const QRectF textLine(page.left() + kTextLinePdf.left(), page.top() + page.height() - kTextLinePdf.bottom() - 2,
                          kTextLinePdf.width(), kTextLinePdf.height() + 6);
    ASSERT_FALSE(stampBounds.intersects(textLine)) << "the stamp went onto the text";
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));

    const auto onScreen = [&](const QRectF &note) {
        const QPoint origin = window->frameGeometry().topLeft();
        return QRect(globalOf(note.topLeft()) - origin, globalOf(note.bottomRight()) - origin);
    };
    // The caption lies in the stamp's body, the font size clear of its edges.
    const double f = 12;
    const QRectF body = stampBounds.adjusted(f, f / 2, -f, -f / 2);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        test::spinFor(400);
        ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
        const QRect frame = window->frameGeometry();
        const QImage shot =
            window->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("realwindow-stamp-12pt-%1").arg(theme)).isEmpty());
        const int textHeight = inkRows(shot, onScreen(textLine), [](QRgb p) { return qGray(p) < 128; });
        const int captionHeight = inkRows(shot, onScreen(body), [](QRgb p) {
            return qRed(p) > 170 && qGreen(p) < 110 && qBlue(p) < 110;
        });
        ASSERT_GT(textHeight, 6) << theme.toStdString();
        EXPECT_NEAR(captionHeight, textHeight, 1) << theme.toStdString()
                                                  << ": 12-point capitals are as high on the stamp as on the page";
    });
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace mainwindow
