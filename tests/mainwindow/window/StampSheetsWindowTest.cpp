// The Pagewright window on a real X server: the stamp builder and the watermark sheet opened from the
// toolbar, typed into and ended with the mouse and keys, in the light and the dark look.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "PagewrightWindowFixture.h"
#include "platform/pdf/AnnotationFixtures.h"

#include "Screenshot.h"
#include "XSession.h"
#include "forms/WatermarkSpec.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/canvas/NoteCanvasView.h"
#include "platform/store/ManagedObjectContext.h"
#include "stamps/CustomStampActions.h"
#include "stamps/CustomStampSheet.h"
#include "stamps/SheetParts.h"
#include "stamps/WatermarkActions.h"
#include "stamps/WatermarkSheet.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

class StampSheetsWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("stamp-sheets-window-test"), QSize(1200, 860)); }

    // The cast is unchecked: it relies on the window's note pane being a NoteCanvasPane. The pane
    // is asked for anew on each call, so no pointer is kept here.
    NoteCanvasPane &pane() { return *static_cast<NoteCanvasPane *>(window->notePane()); }

    // Ctrl+A selects what the field already holds, so the typed text replaces it. The field needs
    // the focus first, which is why each call follows a click on it. At 30 ms a key, the 12
    // characters of "Paid in full" take about 360 ms.
    void typeText(const QString &text)
    {
        xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}, 400);
    }
};

}  // namespace

TEST_F(StampSheetsWindowTest, TheStampBuilderAndTheWatermarkSheetAreUsedWithTheMouseAndKeys)
{
    // One US Letter page, 612 by 792 points.
    ASSERT_TRUE(openPdf(QStringLiteral("Sheets.pdf"), fixtures::AnnotatedPdf({QRectF(0, 0, 612, 792)}).bytes()));

    // The stamp tool, its "+ New Custom Stamp", a caption typed, Add.
    toolbars::IPadToolbarController &toolbar = pane().toolbar();
    clickOn(toolbar.button(toolbars::ToolbarItem::ToolStamp));
    QAbstractButton *addStamp = toolbar.button(toolbars::ToolbarItem::AddCustomStamp);
    ASSERT_TRUE(test::spinUntil([&] { return addStamp && addStamp->isVisible(); }));
    clickOn(addStamp, 800);
    // openSheet() is null until the builder is up, so the pointer is taken only after this wait.
    ASSERT_TRUE(test::spinUntil([&] { return pane().customStamps().openSheet() != nullptr; }));
    stamps::CustomStampSheet *builder = pane().customStamps().openSheet();
    clickOn(builder->textField());
    typeText(QStringLiteral("Paid in full"));
    // Keys travel through the X server and arrive one by one; Done is clicked only once the whole
    // caption is in the field.
    ASSERT_TRUE(test::spinUntil([&] { return builder->textField()->text() == QStringLiteral("Paid in full"); }));
    shoot(QStringLiteral("realwindow-stamp-builder"));
    clickOn(builder->bar()->doneButton(), 800);
    QList<std::shared_ptr<persistence::Annotation>> placed;
    // Each poll fetches again and replaces the list. Exactly one annotation with this caption and
    // no unsaved changes means the stamp was placed once and saved, and it makes the front() below
    // valid.
    ASSERT_TRUE(test::spinUntil([&] {
        placed = persistence::fetchObjects<persistence::Annotation>(
            persistence::predicateFor(QStringLiteral("caption == %@"), {QStringLiteral("Paid in full")}),
            *manager->mainThreadManagedObjectContext());
        return placed.size() == 1 && !placed.front()->hasChanges();
    }));
    EXPECT_EQ(placed.front()->type(), std::optional<QString>(QStringLiteral("/CustomStamp")));

    // The text tool's "Watermark", its text typed, Done.
    clickOn(toolbar.button(toolbars::ToolbarItem::ToolText));
    QAbstractButton *watermark = toolbar.button(toolbars::ToolbarItem::AddWatermark);
    // The button may be null or still hidden just after the text tool is chosen, so both are
    // checked before the click.
    ASSERT_TRUE(test::spinUntil([&] { return watermark && watermark->isVisible(); }));
    clickOn(watermark, 800);
    ASSERT_TRUE(test::spinUntil([&] { return pane().watermark().openSheet() != nullptr; }));
    stamps::WatermarkSheet *sheet = pane().watermark().openSheet();
    clickOn(sheet->textField());
    // The text contains a "$", and both the field and the saved watermark are expected to hold it
    // exactly as typed.
    typeText(QStringLiteral("Copy $1"));
    ASSERT_TRUE(test::spinUntil([&] { return sheet->textField()->text() == QStringLiteral("Copy $1"); }));
    shoot(QStringLiteral("realwindow-watermark-sheet"));
    clickOn(sheet->bar()->doneButton(), 800);
    const auto &note = controller().note();
    // The watermark is an optional value on the note. Waiting for it to be set and saved allows
    // the dereference in the next check, which compares the first field of the spec with the typed
    // text.
    ASSERT_TRUE(test::spinUntil([&] { return note->watermarkAll().has_value() && !note->hasChanges(); }));
    EXPECT_EQ(forms::watermarkSpecFields(*note->watermarkAll()).front(), QStringLiteral("Copy $1"));
    shoot(QStringLiteral("realwindow-watermark-on-page"));
    // Covers both sheets, since the alerts are looked at only here, with their text printed on
    // failure.
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace mainwindow
