/*
 * Drives the folder sheet through its buttons, grids and fields, and checks both what it shows and
 * which folders it hands to its finished callback. The tests first show a sheet for creating or
 * editing, then make choices, and end with Done or Cancel. Folders handed over are gathered in one
 * list, so an unchanged length means that nothing was written. A second sheet on the same store
 * shows what was stored and not just remembered by the first.
 */
#include "library/foldersheet/FolderSheet.h"

#include "Screenshot.h"
#include "persistence/library/LibraryFixture.h"
#include "toolbars/pickers/OvalView.h"
#include "toolbars/pickers/SwatchStrip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListView>

#include <gtest/gtest.h>

namespace {

using foldersheet::FolderSheet;
using foldersheet::IconKind;

class FolderSheetWidgetTest : public LibraryFixture {
public:
    QList<std::shared_ptr<persistence::Folder>> written;

    std::unique_ptr<FolderSheet> makeSheet()
    {
        auto sheet = std::make_unique<FolderSheet>(*manager);
        // The callback holds a pointer to the fixture, so a sheet must not outlive its test; the
        // tests keep it in a local unique_ptr.
        sheet->finished = [this](const std::shared_ptr<persistence::Folder> &folder) { written << folder; };
        return sheet;
    }
};

TEST_F(FolderSheetWidgetTest, ANewEmojiFolderIsMadeAndTheNextOpeningRemembersTheChoices)
{
    auto sheet = makeSheet();
    sheet->showForCreate();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->nameField()->placeholderText(), QStringLiteral("Untitled Folder"));
    ASSERT_EQ(sheet->palette().colors().size(), 9) << "the default palette";

    // The name field is still empty, so Done must neither close the sheet nor call back. The same
    // sheet is then used for the rest of the test.
    sheet->doneButton()->click();
    EXPECT_TRUE(sheet->isVisible()) << "an empty name is ignored";
    EXPECT_TRUE(written.isEmpty());

    sheet->kindButton(IconKind::Emoji)->click();
    ASSERT_EQ(sheet->state().kind(), IconKind::Emoji);
    ASSERT_GT(sheet->emojiGrid()->model()->rowCount(), 3);
    // Emitting the signal needs no mouse position or scrolling. Row 3 is used because row 0 is
    // chosen by default and would pass even if the click were ignored.
    emit sheet->emojiGrid()->clicked(sheet->emojiGrid()->model()->index(3, 0));
    const QString emoji = sheet->state().selectedEmoji();
    EXPECT_EQ(emoji, sheet->state().emojis().at(3));
    emit sheet->colorStrip()->rowClicked(4);
    sheet->nameField()->setText(QStringLiteral("Recipes"));
    // The pictures are taken before Done, while the sheet is still visible with its choices made.
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        testsupport::saveScreenshot(sheet.get(), QStringLiteral("folder-sheet-emoji-%1").arg(theme));
    });
    sheet->doneButton()->click();
    EXPECT_FALSE(sheet->isVisible());
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0]->name(), QStringLiteral("Recipes"));
    EXPECT_EQ(written[0]->icon_type(), 2);
    EXPECT_EQ(written[0]->icon_name(), emoji);
    // QColor's comparison includes the colour spec, so toRgb brings the palette's colour to the
    // same form as the unpacked one.
    EXPECT_EQ(foldersheet::colorFromPacked(written[0]->icon_color()), sheet->palette().colors()[4]->mColor.toRgb());

    // The same sheet is opened again: the name starts empty, while the kind, the emoji and the
    // marked colour stay.
    sheet->showForCreate();
    EXPECT_TRUE(sheet->nameField()->text().isEmpty());
    EXPECT_TRUE(sheet->kindButton(IconKind::Emoji)->isChecked()) << "the kind chosen last";
    EXPECT_EQ(sheet->state().selectedEmoji(), emoji);
    EXPECT_EQ(sheet->palette().selectedIndex(), 4);
    sheet->reject();
    EXPECT_EQ(written.size(), 1) << "Cancel writes nothing";
}

TEST_F(FolderSheetWidgetTest, EditingShowsTheFolderAndStoresItsRename)
{
    auto existing = folder(cloud());
    existing->setName(QStringLiteral("Work"));
    existing->setIcon_type(1);
    existing->setIcon_name(QStringLiteral("star"));
    existing->setIcon_color(foldersheet::storedIconColor(0xFF007AFFLL));
    ASSERT_TRUE(save());

    auto sheet = makeSheet();
    sheet->showForEditing(existing);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Work"));
    EXPECT_TRUE(sheet->kindButton(IconKind::Symbol)->isChecked());
    EXPECT_EQ(sheet->palette().selectedIndex(), 0) << "the folder's blue is the first default";
    const QModelIndex current = sheet->symbolGrid()->currentIndex();
    // An invalid index has no data to read, so a missing mark is reported here and not as a wrong
    // name below.
    ASSERT_TRUE(current.isValid());
    EXPECT_EQ(current.data(Qt::ToolTipRole).toString(), QStringLiteral("star")) << "its symbol is marked";

    // "star" does not contain "circle", so the chosen symbol leaves the grid before Done is
    // pressed.
    sheet->searchField()->setText(QStringLiteral("circle"));
    EXPECT_LT(sheet->symbolGrid()->model()->rowCount(), 1658);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
        testsupport::saveScreenshot(sheet.get(), QStringLiteral("folder-sheet-edit-%1").arg(theme));
    });
    sheet->nameField()->setText(QStringLiteral("Work 2026"));
    sheet->doneButton()->click();
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(written[0], existing);
    ASSERT_TRUE(save());
    EXPECT_EQ(existing->name(), QStringLiteral("Work 2026"));
    EXPECT_EQ(existing->icon_name(), QStringLiteral("star")) << "the symbol hidden by the search is still the one stored";
}

// The sheet keeps its light look under a dark desktop, whose theme gives item views a dark palette of
// their own: the icon grids too, or their dark field shows in the middle of the light sheet.
TEST_F(FolderSheetWidgetTest, TheIconGridsStayLightUnderADarkDesktopsItemViewPalette)
{
    // This palette belongs to the whole application, so it is kept here and put back at the end;
    // otherwise later tests would run with the dark one.
    const QPalette saved = QApplication::palette("QAbstractItemView");
    QPalette dark = saved;
    dark.setColor(QPalette::Base, QColor(28, 28, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 232));
    // Set before the sheet is made, so that its grids are created under the dark palette.
    QApplication::setPalette(dark, "QAbstractItemView");
    auto sheet = makeSheet();
    sheet->showForCreate();
    // The call is qualified because FolderSheet has a palette() of its own, the list of folder
    // colours, which hides the one from QWidget.
    const QColor sheetBase = sheet->QWidget::palette().color(QPalette::Base);
    for (QListView *grid : {sheet->symbolGrid(), sheet->emojiGrid()}) {
        EXPECT_EQ(grid->palette().color(QPalette::Base), sheetBase) << grid->objectName().toStdString();
        // The viewport is a widget of its own that fills the field behind the icons, so its
        // palette is checked as well.
        EXPECT_EQ(grid->viewport()->palette().color(QPalette::Base), sheetBase) << grid->objectName().toStdString();
    }
    sheet->reject();
    // The checks above use EXPECT, which does not leave the function, so a failed one still
    // reaches this line.
    QApplication::setPalette(saved, "QAbstractItemView");
}

TEST_F(FolderSheetWidgetTest, TheAddButtonTakesAColourOffThePalette)
{
    auto sheet = makeSheet();
    sheet->showForCreate();
    const QString doomed = sheet->palette().colors()[1]->recordName;
    // The dropped text is the record name of the colour. It was read beforehand, because row 1
    // holds another colour after the removal.
    emit sheet->addColorButton()->textDropped(doomed);
    EXPECT_EQ(sheet->palette().colors().size(), 8);
    EXPECT_EQ(sheet->colorStrip()->count(), 8);
    sheet->didPickColor(QColor(10, 20, 30));
    EXPECT_EQ(sheet->palette().colors().size(), 9);
    EXPECT_EQ(sheet->palette().selectedColor(), QColor(10, 20, 30)) << "a picked colour is marked";

    auto reopened = makeSheet();
    reopened->showForCreate();
    // Eight colours left plus the picked one make nine again, the same count as at the start. That
    // is why the loop below also looks for the removed name.
    EXPECT_EQ(reopened->palette().colors().size(), 9) << "the removed colour stays away";
    for (const auto &item : reopened->palette().colors())
        EXPECT_NE(item->recordName, doomed);
}

}  // namespace
