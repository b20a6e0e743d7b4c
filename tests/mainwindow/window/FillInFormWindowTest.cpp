// The Pagewright window on a real X server: the fill-in form screen as the window's top pane over an open
// document, typed into, written on with the pen after its brush popover, a push button of the file
// pressed, and left through Done and Exit, with the mouse and keys, in the light and the dark look.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "PagewrightWindowFixture.h"
#include "platform/pdf/AnnotationFixtures.h"

#include "Screenshot.h"
#include "XSession.h"
#include "forms/fill/FillInFormScreen.h"
#include "forms/fill/FillPageView.h"
#include "forms/fill/RealWorldForm.h"
#include "inkpanels/BrushDetailViewController.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

class FillInFormWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("fill-in-form-window-test"), QSize(1200, 860)); }

    template <typename T>
    T *editor(forms::fill::FillInFormScreen &screen, const QString &name)
    {
        for (forms::fill::FillPageView *page : screen.pageViews())
            for (QWidget *w : page->fieldEditors())
                if (w->objectName() == QStringLiteral("field:") + name)
                    if (auto *typed = qobject_cast<T *>(w))
                        return typed;
        return nullptr;
    }
};

}  // namespace

TEST_F(FillInFormWindowTest, TheFillInScreenIsAPaneFilledWithTheMouseKeysAndPen)
{
    // A document open beneath, then the form over it.
    const QString beneath = dir.filePath(QStringLiteral("Beneath.pdf"));
    const QString form = dir.filePath(QStringLiteral("application.pdf"));
    for (const auto &[path, bytes] : {std::pair{beneath, fixtures::AnnotatedPdf({QRectF(0, 0, 612, 792)}).bytes()},
                                      std::pair{form, fillfixtures::makeRealWorldForm()}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    window->importPickedFiles({beneath}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return window->isDocumentShown() && !window->paneStack().isAnimating(); }, 20000));
    ASSERT_TRUE(window->openFillInForm(form));
    QPointer<forms::fill::FillInFormScreen> screen = window->fillInFormScreen();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(test::spinUntil([&] { return !window->paneStack().isAnimating() && screen->isVisible() && screen->pagesReady(); }));
    EXPECT_EQ(screen->window(), window.get());

    // Typed into with the keys.
    QLineEdit *name = editor<QLineEdit>(*screen, QStringLiteral("name"));
    ASSERT_TRUE(name);
    clickOn(name);
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Ada Lovelace")}, 400);
    xdo({QStringLiteral("key"), QStringLiteral("Tab")}, 300);
    EXPECT_EQ(screen->model().value(QStringLiteral("name")), QStringLiteral("Ada Lovelace"));
    clickOn(editor<QCheckBox>(*screen, QStringLiteral("agree")));
    EXPECT_EQ(screen->model().value(QStringLiteral("agree")), QStringLiteral("Yes"));

    // Draw: the brush popover opens at the button; a width chosen in it, then a signature.
    clickOn(screen->drawButton(), 600);
    ASSERT_TRUE(test::spinUntil([&] { return screen->brushDetail() && screen->brushDetail()->isVisible(); }));
    shoot(QStringLiteral("fill-in-form-pane-brush"));
    inkpanels::BrushDetailViewController *detail = screen->brushDetail();
    detail->sizeSelectViewDidSelect(detail->mSizeSelectView, 5);
    xdo({QStringLiteral("key"), QStringLiteral("Escape")}, 400);
    forms::fill::FillPageView *page = screen->pageViews().front();
    const QPoint from = page->mapToGlobal(QPoint(60, int(page->height() * 0.85)));
    moveTo(from);
    xdo({QStringLiteral("mousedown"), QStringLiteral("1")}, 100);
    for (int i = 1; i <= 8; ++i)
        moveTo(from + QPoint(i * 25, (i % 2) * 14), 40);
    xdo({QStringLiteral("mouseup"), QStringLiteral("1")}, 300);
    ASSERT_EQ(screen->model().strokes().size(), 1);
    EXPECT_EQ(screen->model().strokes().front().width, 5);
    clickOn(screen->drawButton());
    EXPECT_FALSE(screen->model().isDrawing());
    shoot(QStringLiteral("fill-in-form-pane"));

    // The file's own button goes to its place on page two, at its zoom.
    clickOn(editor<QPushButton>(*screen, QStringLiteral("next")), 600);
    EXPECT_DOUBLE_EQ(screen->scale(), 2 * forms::fill::FillInFormScreen::kBaseScale);
    EXPECT_EQ(screen->currentPage(), 1);
    ASSERT_TRUE(test::spinUntil([&] { return screen->pagesReady(); }));
    shoot(QStringLiteral("fill-in-form-pane-goto"));

    // Done, then Exit: the pane leaves and the document beneath is shown again.
    QTimer::singleShot(400, [this] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(top); box && box->isVisible())
                for (QAbstractButton *b : box->buttons())
                    if (b->text() == QStringLiteral("Exit"))
                        clickOn(b);
    });
    clickOn(screen->doneButton());
    EXPECT_TRUE(test::spinUntil([&] { return !screen && !window->fillInFormScreen(); }, 5000));
    EXPECT_TRUE(window->isDocumentShown());
    ASSERT_TRUE(test::spinUntil([&] { return !window->paneStack().isAnimating(); }));
    QWidget *note = window->notePane()->paneWidget();
    const QRect shown(note->mapTo(window.get(), QPoint(0, 0)), note->size());
    EXPECT_TRUE(note->isVisible() && window->rect().intersected(shown).width() > window->width() / 3)
        << "the note beneath is in view again";
}

}  // namespace mainwindow
