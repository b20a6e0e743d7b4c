// A PDF's text field no higher than its font, typed into with the keyboard in a real window: the typed
// text is drawn whole, its descenders hanging half the descender below the field's centre as the field's
// drawing places them, none cut off where the field ends.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "HandWrittenPdf.h"
#include "PagewrightWindowFixture.h"
#include "Screenshot.h"
#include "XSession.h"
#include "annotations/layers/FormTextFieldItem.h"
#include "editor/NoteEditorController.h"
#include "mainwindow/MainWindow.h"
#include "overlay/FloatingView.h"
#include "platform/canvas/NoteCanvasView.h"
#include "support/WaitHelpers.h"

#include <QFile>
#include <QGraphicsScene>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

// One page of 300 points with a text field 200 wide and 13 high for 12-point Helvetica.
QByteArray tightFieldPdf()
{
    return testpdf::assemblePdf({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DA (/Helv 12 Tf 0 g) "
        "/DR << /Font << /Helv 5 0 R >> >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Resources << >> /Annots [4 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [40 200 240 213] /DA (/Helv 12 Tf 0 g) "
        "/F 4 /P 3 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    });
}

class FormFieldWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("form-field-window-test"), QSize(1000, 800)); }
};

// The darkest pixel of a row of the screen between two x positions (global points).
int darkestIn(const QImage &shot, const QPoint &origin, int y, int left, int right)
{
    int darkest = 255;
    for (int x = left; x <= right; ++x)
        darkest = std::min(darkest, qGray(shot.pixel(x - origin.x(), y - origin.y())));
    return darkest;
}

TEST_F(FormFieldWindowTest, TextTypedIntoATightFieldIsDrawnWhole)
{
    const QString path = dir.filePath(QStringLiteral("Tight Form.pdf"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(tightFieldPdf());
    }
    QString opened;
    QObject::connect(window.get(), &MainWindow::noteOpened, window.get(), [&](const QString &name) { opened = name; });
    window->importPickedFiles({path}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return !opened.isEmpty(); }));
    canvas::NoteCanvasView &view = controller().canvas();
    ASSERT_TRUE(test::spinUntil([&] { return controller().floatingView().index().size() == 1 && view.isSharp(); }));
    xdo({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window->winId())});
    annotations::FormTextFieldItem *field = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (QGraphicsItem *item : view.scene()->items())
            if (auto *text = dynamic_cast<annotations::FormTextFieldItem *>(item); text && text->isVisible())
                field = text;
        return field != nullptr;
    })) << "the field shows no view";

    // A click in the field and the keyboard's letters, with descenders.
    const QRectF frame = field->mapRectToScene(QRectF(QPointF(0, 0), field->size()));
    moveTo(globalOf(frame.center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    ASSERT_TRUE(test::spinUntil([&] { return field->isEditing(); })) << "the click did not start editing";
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("gypsy jig")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return field->shownText() == QStringLiteral("gypsy jig"); }))
        << field->shownText().toStdString();
    test::spinFor(400);

    const auto expectDescendersBelow = [&](const QString &name) {
      testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        test::spinFor(400);
        const QRect shown = window->frameGeometry();
        const QImage shot = window->screen()->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height()).toImage();
        EXPECT_FALSE(testsupport::saveImage(shot, QStringLiteral("formfield-tight-%1-%2").arg(name, theme)).isEmpty());
        // Below the field's bottom edge, over the typed letters: the descenders of g, y, p and j.
        const QPoint bottomLeft = globalOf(frame.bottomLeft());
        const QPoint bottomRight = globalOf(QPointF(frame.left() + 70, frame.bottom()));
        const double zoom = view.noteViewport().zoomScale();
        int darkest = 255;
        for (int y = bottomLeft.y() + 2; y <= bottomLeft.y() + int(2 * zoom); ++y)
            darkest = std::min(darkest, darkestIn(shot, shown.topLeft(), y, bottomLeft.x() + 1, bottomRight.x()));
        EXPECT_LT(darkest, 110) << name.toStdString() << ", " << theme.toStdString()
                                << ": no descender drawn below the field's edge";
      });
    };
    expectDescendersBelow(QStringLiteral("typing"));
    // Return ends the edit and stores the text; the field shows it as stored.
    xdo({QStringLiteral("key"), QStringLiteral("Return")}, 600);
    ASSERT_TRUE(test::spinUntil([&] { return !field->isEditing(); }));
    ASSERT_TRUE(test::spinUntil([&] { return view.isSharp(); }));
    expectDescendersBelow(QStringLiteral("typed"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace
}  // namespace mainwindow
