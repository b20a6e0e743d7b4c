/*
 * Drives the text style panels through their own widgets, with clicks, typed text and picks from
 * the colour grid, and checks what the user would see and what leaves the panel. The style editor
 * takes its swatches from a palette on the fixture's stores and reports through a delegate. The
 * font editor works on a text and a fake host, which gets its typing attributes before the state
 * is built, and reports through a callback. The look is an application-wide palette, so a test
 * that changes it affects whatever widgets are open.
 */
#include "FakeTextHost.h"
#include "KeyInput.h"

#include "support/RealStoresFixture.h"
#include "support/Screenshot.h"

#include "persistence/manager/EntityFactories.h"
#include "platform/ui/ColorAssets.h"
#include "platform/ui/Popover.h"
#include "textboxes/FontBase.h"
#include "textstyles/FontCatalogue.h"
#include "textstyles/FontEditViewController.h"
#include "textstyles/FontParagraphListViewController.h"
#include "textstyles/FontStyleViewController.h"
#include "textstyles/TextStylePalette.h"
#include "toolbars/pickers/ColorPickerViewController.h"
#include "toolbars/pickers/FontPickerViews.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QToolButton>

#include <cstdlib>

namespace {

using textstyles::FontCatalogue;
using textstyles::FontStyleEditorState;
using textstyles::FontStyleViewController;
using Item = FontStyleEditorState::Item;

// Counts the two outcomes of confirming, a new preset or a changed one, and ignores the preset and
// index it is handed. A cancel shows as a counter that stays at zero.
class CountingReceiver : public textstyles::INewPenViewDelegate {
public:
    void didAddFontStyle(const std::shared_ptr<textboxes::FontBase> &) override { ++added; }
    void didEditFontStyle(int, const std::shared_ptr<textboxes::FontBase> &) override { ++edited; }
    int added = 0;
    int edited = 0;
};

class PanelsTest : public RealStoresFixture {
public:
    void SetUp() override
    {
        RealStoresFixture::SetUp();
        // A fatal assertion in the base class ends just that function, so this one has to look
        // before it reads stores that may not have been opened.
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }

    // With a preset the state opens for editing it; without one it starts a new preset, which
    // confirming reports through didAddFontStyle. The palette is built from the fixture's context
    // and factories, so editors made in one test share the same stored colours.
    std::unique_ptr<FontStyleViewController> styleEditor(const std::shared_ptr<textboxes::FontBase> &preset = nullptr)
    {
        auto state = preset ? std::make_unique<FontStyleEditorState>(FontCatalogue::shared(), *preset, 0)
                            : std::make_unique<FontStyleEditorState>(FontCatalogue::shared());
        auto editor = std::make_unique<FontStyleViewController>(
            std::move(state), std::make_unique<textstyles::TextStylePalette>(context, *factories));
        editor->resize(FontStyleViewController::kPreferredSize);
        return editor;
    }

    std::unique_ptr<persistence::EntityFactories> factories;
};

// A left click at a point of the widget, as the window system delivers it.
void clickAt(QWidget *widget, QPoint point)
{
    // Sent directly rather than posted, so both events have been handled when the function
    // returns. The release names no button as still held, since that argument describes the state
    // after the event.
    const QPointF local(point);
    const QPointF global(widget->mapToGlobal(point));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

// The ready-made colour grid inside an open popover.
toolbars::ColorPickerViewController *gridIn(ui::Popover *popover)
{
    // A null popover gives a null grid, so a test can assert on the result alone without looking
    // at the popover first.
    return popover ? popover->findChild<toolbars::ColorPickerViewController *>() : nullptr;
}

bool anyColorDialogShown()
{
    // Looks at visible windows alone, because a dialog that exists but is hidden has not been put
    // before the user.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (qobject_cast<QColorDialog *>(top) && top->isVisible())
            return true;
    return false;
}

TEST_F(PanelsTest, TheStyleEditorsItemsShowTheirStateAndCancelSendsNothing)
{
    const auto preset = textboxes::FontBase::defaultPresets().at(1);  // "Header", Helvetica 18
    auto editor = styleEditor(preset);
    CountingReceiver receiver;
    editor->delegate = &receiver;
    EXPECT_EQ(editor->confirmButton()->text(), QStringLiteral("Edit"));
    EXPECT_EQ(editor->customNameButton()->text(), QStringLiteral("Header"));
    EXPECT_TRUE(editor->paragraphItem(textboxes::FontParagraphType::Header)->property("toggledOn").toBool());
    // A fresh store starts with nine default swatches, and the preset's black makes ten.
    EXPECT_EQ(editor->colorCollectionView()->count(), 10) << "black is not a default: stored at the end";

    // The click changes the state's own copy of the preset: toggle and sample follow at once,
    // while the preset passed in must still have no underline after the cancel.
    editor->item(Item::Underline)->click();
    EXPECT_TRUE(editor->item(Item::Underline)->property("toggledOn").toBool());
    EXPECT_TRUE(editor->sampleLabel()->font().underline());
    int closed = 0;
    QObject::connect(editor.get(), &FontStyleViewController::closeRequested, [&] { ++closed; });
    editor->cancelButton()->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(receiver.edited, 0);
    EXPECT_FALSE(preset->mIsFontUnderline) << "the strip's preset keeps its look";
}

TEST_F(PanelsTest, TheStyleEditorConfirmsANewPresetAndPicksSwatches)
{
    auto editor = styleEditor();
    CountingReceiver receiver;
    editor->delegate = &receiver;
    const int swatches = editor->colorCollectionView()->count();
    ASSERT_GE(swatches, 9);
    // Row 3 is the fourth default swatch; choosing it has to reach both the preset being built and
    // the colour the sample text is drawn in.
    editor->selectColorRow(3);
    EXPECT_EQ(editor->state().selectedFontBase()->mFontColor, QColor(40, 205, 65));
    EXPECT_EQ(editor->sampleLabel()->palette().color(QPalette::WindowText), QColor(40, 205, 65));
    editor->confirmButton()->click();
    EXPECT_EQ(receiver.added, 1);
}

TEST_F(PanelsTest, TheCustomNameFieldRefusesAnEleventhCharacterAndAPasteThatIsTooLong)
{
    auto editor = styleEditor();
    editor->show();
    editor->customNameButton()->click();
    auto *field = editor->findChild<QLineEdit *>(QStringLiteral("customNameField"));
    ASSERT_TRUE(field);
    // Eleven letters go in and ten stay: the last, "k", is dropped.
    typeText(field, QStringLiteral("abcdefghijk"));
    EXPECT_EQ(field->text(), QStringLiteral("abcdefghij"));
    field->clear();
    typeText(field, QStringLiteral("abc"));
    // Three letters are there already and twelve more arrive at once, fifteen in all against a
    // limit of ten. An insertion is taken whole or not at all, so the text stays "abc" and is not
    // filled up to ten.
    field->insert(QStringLiteral("defghijklmno"));
    EXPECT_EQ(field->text(), QStringLiteral("abc")) << "refused whole, not cut";
    editor->acceptCustomName(QStringLiteral("Notes"));
    EXPECT_EQ(editor->customNameButton()->text(), QStringLiteral("Notes"));
}

TEST(ListStylePopover, ReportsTheButtonsInOrderAndAlwaysCloses)
{
    class Chooser : public textstyles::FontParagraphListDelegate {
    public:
        void chooseListStyle(int index) override { chosen << index; }
        QList<int> chosen;
    } chooser;
    textstyles::FontParagraphListViewController popover;
    int closed = 0;
    QList<int> signalled;
    QObject::connect(&popover, &textstyles::FontParagraphListViewController::closeRequested, [&] { ++closed; });
    QObject::connect(&popover, &textstyles::FontParagraphListViewController::listStyleChosen,
                     [&](int index) { signalled << index; });
    // Without a delegate the click must still send the signal and close the popover, so neither
    // may depend on the delegate being set.
    popover.button(0)->click();  // no delegate yet
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(signalled, (QList<int>{0})) << "the editor hears the choice without being the delegate";
    popover.delegate = &chooser;
    for (int i = 0; i < 3; ++i)
        popover.button(i)->click();
    EXPECT_EQ(chooser.chosen, (QList<int>{0, 1, 2}));
    // One click before the delegate was set and three after it: the popover asks to be closed on
    // each, whoever is listening.
    EXPECT_EQ(closed, 4);
    EXPECT_EQ(textstyles::toggleTypeForListStyle(0), 5);
    EXPECT_EQ(textstyles::toggleTypeForListStyle(1), 3);
    EXPECT_EQ(textstyles::toggleTypeForListStyle(2), 2);
    // There are three list styles, so index 3 has no toggle type and the result is empty.
    EXPECT_FALSE(textstyles::toggleTypeForListStyle(3));
}

TEST(FontEditPanel, ControlsReachTheStateAndTheHost)
{
    FakeTextHost host;
    text::TextAttributes attributes;
    attributes.font = text::Font{QStringLiteral("Helvetica"), 12, 400, false};
    attributes.foregroundColor = QColor(Qt::black);
    host.typing = attributes;
    auto state = std::make_unique<textstyles::FontEditState>(FontCatalogue::shared(), &host,
                                                             text::AttributedString(QStringLiteral("Text"), attributes),
                                                             false, true);
    std::optional<text::AttributedString> changed;
    // The callback hands over the whole changed text, and the latest one replaces the last. The
    // variable is declared before the panel, so it outlives the state that writes to it.
    state->changedCallback = [&](const text::AttributedString &text) { changed = text; };
    textstyles::FontEditViewController panel(std::move(state));
    panel.resize(400, 400);
    EXPECT_TRUE(panel.btnDone()->isVisibleTo(&panel)) << "a popover has Done";
    EXPECT_EQ(panel.fontPicker()->currentItem()->text(), QStringLiteral("Helvetica"));
    panel.btnBigger()->click();
    ASSERT_TRUE(changed);
    // One click is one point, 12 to 13; the bold click below takes the weight from 400 to 700.
    EXPECT_EQ(changed->attributesAt(0).font->pointSize, 13);
    panel.btnBold()->click();
    EXPECT_TRUE(panel.btnBold()->property("toggledOn").toBool());
    EXPECT_EQ(changed->attributesAt(0).font->weight, 700);
    EXPECT_EQ(panel.colorCollectionView()->count(), 7) << "the more-colours cell and six fixed colours";
}

// The two font columns draw their rows through the row views: a family named in its first face, a face
// named by its style against the right edge; the item text stays for lookups.
TEST_F(PanelsTest, TheStyleEditorsColumnsShowEachFaceThroughItsRowView)
{
    auto editor = styleEditor(textboxes::FontBase::defaultPresets().at(1));
    QListWidget *families = editor->familyColumn();
    ASSERT_GT(families->count(), 0);
    for (int row : {0, families->count() - 1}) {
        auto *cell = qobject_cast<toolbars::FontPickerCellView *>(families->itemWidget(families->item(row)));
        ASSERT_TRUE(cell) << row;
        EXPECT_EQ(cell->mFontName, families->item(row)->text());
        EXPECT_EQ(cell->rowFont().family(), QFont(cell->mFontName).family()) << "drawn in its own family";
    }
    QListWidget *faces = editor->faceColumn();
    ASSERT_GT(faces->count(), 0);
    auto *face = qobject_cast<toolbars::FontPickerRightView *>(faces->itemWidget(faces->item(0)));
    ASSERT_TRUE(face) << "a face row is the right-aligned row view";
    EXPECT_EQ(face->mFontType, faces->item(0)->text());

    // Beneath its row view, the selected row is only its highlight: the item's text is not drawn too.
    editor->show();
    QListWidgetItem *current = families->currentItem();
    ASSERT_TRUE(current);
    // With the row view hidden, the grab holds just what the list paints itself for the item,
    // which is where a second copy of the name would show.
    families->itemWidget(current)->hide();
    const QImage row = families->viewport()->grab(families->visualItemRect(current)).toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < row.height(); ++y)
        for (int x = 0; x < row.width(); ++x)
            colours.insert(row.pixel(x, y));
    EXPECT_LE(colours.size(), 3) << "anti-aliased text would bring many shades";
}

TEST_F(PanelsTest, TheStyleEditorsAddButtonOpensTheColourGridAndAPickBecomesANewSwatch)
{
    auto editor = styleEditor();
    editor->show();
    const int swatches = editor->colorCollectionView()->count();
    editor->addColorButton()->click();
    EXPECT_FALSE(anyColorDialogShown()) << "the ready-made colours, not the platform's colour dialog";
    auto *grid = gridIn(editor->colorGrid());
    ASSERT_TRUE(grid);
    EXPECT_TRUE(editor->colorGrid()->isPresented());
    grid->pickColor(25);
    // The popover may be gone or merely hidden after a pick; both count as closed.
    EXPECT_FALSE(editor->colorGrid() && editor->colorGrid()->isPresented()) << "a pick closes the grid";
    ASSERT_EQ(editor->colorCollectionView()->count(), swatches + 1);
    EXPECT_EQ(editor->palette()->colors().last()->mColor, grid->color());
}

TEST(FontEditPanel, ColourCellsAreDiscsAndTheFirstOpensTheColourGrid)
{
    FakeTextHost host;
    text::TextAttributes attributes;
    attributes.font = text::Font{QStringLiteral("Helvetica"), 12, 400, false};
    attributes.foregroundColor = QColor(Qt::black);
    host.typing = attributes;
    auto state = std::make_unique<textstyles::FontEditState>(
        FontCatalogue::shared(), &host, text::AttributedString(QStringLiteral("Text"), attributes), false,
        true);
    std::optional<text::AttributedString> changed;
    state->changedCallback = [&](const text::AttributedString &text) { changed = text; };
    textstyles::FontEditViewController panel(std::move(state));
    panel.resize(400, 400);
    panel.show();
    QListWidget *colors = panel.colorCollectionView();
    // Looks the cell up by position each time: after a pick adds a cell, position 1 means the new
    // one, where a stored pointer would still mean the old.
    auto cellAt = [&](int item) {
        return qobject_cast<toolbars::FontEditColorCell *>(colors->itemWidget(colors->item(item)));
    };
    ASSERT_TRUE(cellAt(0));
    EXPECT_FALSE(cellAt(0)->color) << "the first cell is the more-colours view";
    EXPECT_TRUE(cellAt(0)->moreColorsView->isVisibleTo(cellAt(0)));
    ASSERT_TRUE(cellAt(1) && cellAt(1)->color);

    // A disc tapped through the list becomes the text's colour and wears the ring.
    clickAt(colors->viewport(), colors->visualItemRect(colors->item(2)).center());
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->attributesAt(0).foregroundColor, cellAt(2)->color);
    EXPECT_TRUE(cellAt(2)->selected);
    EXPECT_FALSE(cellAt(1)->selected);

    // visualItemRect is in the viewport's coordinates, so the click goes to the viewport and not
    // to the list itself.
    clickAt(colors->viewport(), colors->visualItemRect(colors->item(0)).center());
    EXPECT_FALSE(anyColorDialogShown());
    auto *grid = gridIn(panel.colorGrid());
    ASSERT_TRUE(grid) << "the more-colours cell opens the ready-made colours";
    // Counted before the pick, which inserts the new colour at position 1 and moves the fixed
    // colours one place on.
    const int cells = colors->count();
    grid->pickColor(47);
    EXPECT_FALSE(panel.colorGrid() && panel.colorGrid()->isPresented());
    EXPECT_EQ(changed->attributesAt(0).foregroundColor, grid->color()) << "the picked colour is applied";
    EXPECT_EQ(colors->count(), cells + 1) << "and joins the cells, first after the more-colours one";
    EXPECT_EQ(cellAt(1)->color, grid->color());
    EXPECT_TRUE(cellAt(1)->selected);
}

// Whether any pixel of the button as drawn is close to `color`: its text is drawn in it.
bool drawsIn(QToolButton *button, const QColor &color)
{
    const QImage image = button->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The three channel differences are added up, so 16 off in each channel, 48 in all,
            // still counts as the colour. That leaves room for the blended edges of thin letters.
            if (std::abs(pixel.red() - color.red()) + std::abs(pixel.green() - color.green()) +
                    std::abs(pixel.blue() - color.blue()) <= 48)
                return true;
        }
    return false;
}

// A panel left open while the look changes under it: its toggles, on and off, take the new look's
// colours, both in the palette they are drawn with and on screen.
TEST_F(PanelsTest, TogglesFollowAChangeOfLookWhileThePanelIsOpen)
{
    FakeTextHost host;
    text::TextAttributes attributes;
    // Weight 700 makes the bold toggle start on and leaves underline off, giving the font editor
    // one toggle of either kind.
    attributes.font = text::Font{QStringLiteral("Helvetica"), 14, 700, false};
    host.typing = attributes;
    textstyles::FontEditViewController fontEdit(std::make_unique<textstyles::FontEditState>(
        FontCatalogue::shared(), &host, text::AttributedString(QStringLiteral("Text"), attributes), false, true));
    fontEdit.resize(400, 400);
    auto styleEditor = this->styleEditor(textboxes::FontBase::defaultPresets().at(1));  // "Header"

    struct Case {
        const char *panel;
        QWidget *widget;
        QToolButton *on;
        QToolButton *off;
    };
    const Case cases[] = {
        {"font editor", &fontEdit, fontEdit.btnBold(), fontEdit.btnUnderline()},
        {"style editor", styleEditor.get(), styleEditor->paragraphItem(textboxes::FontParagraphType::Header),
         styleEditor->paragraphItem(textboxes::FontParagraphType::Body)},
    };
    // The palette belongs to the whole application, so it is kept here and put back after the loop
    // for the tests that follow.
    const QPalette original = QApplication::palette();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.panel);
        // Starting from light for both panels makes the dark palette below a real change; the
        // second panel would otherwise meet a look left dark by the first.
        QApplication::setPalette(testsupport::themePalette(testsupport::Theme::light));
        testsupport::settleLayout(c.widget);
        ASSERT_TRUE(c.on->property("toggledOn").toBool());
        ASSERT_FALSE(c.off->property("toggledOn").toBool());
        const QColor lightOn = ui::namedColor(QStringLiteral("color_stroke_selected"));

        QApplication::setPalette(testsupport::themePalette(testsupport::Theme::dark));
        testsupport::settleLayout(c.widget);
        // Looked up again because the same name gives another colour under the dark palette. If
        // the two were equal, the checks below would pass without a toggle having changed, hence
        // the assertion.
        const QColor darkOn = ui::namedColor(QStringLiteral("color_stroke_selected"));
        const QColor darkText = c.widget->palette().color(QPalette::WindowText);
        ASSERT_NE(darkOn, lightOn);
        EXPECT_EQ(c.on->palette().color(QPalette::ButtonText), darkOn);
        EXPECT_EQ(c.off->palette().color(QPalette::ButtonText), darkText);
        EXPECT_TRUE(drawsIn(c.on, darkOn)) << "the selected toggle is drawn in the dark look's colour";
        EXPECT_TRUE(drawsIn(c.off, darkText)) << "the other toggles in the dark look's text";
        EXPECT_TRUE(c.on->font().bold());
        EXPECT_FALSE(c.off->font().bold());
    }
    QApplication::setPalette(original);
}

TEST_F(PanelsTest, ScreenshotsOfThePanelsInBothThemes)
{
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        // The panels are made inside the callback, so they are built anew under each theme; the
        // suffix keeps the pictures apart, and an empty result counts as a failed save.
        auto editor = styleEditor(textboxes::FontBase::defaultPresets().at(0));
        EXPECT_FALSE(testsupport::saveScreenshot(editor.get(), QStringLiteral("textstyles_style_editor_") + suffix).isEmpty());

        FakeTextHost host;
        text::TextAttributes attributes;
        attributes.font = text::Font{QStringLiteral("Helvetica"), 14, 700, false};
        host.typing = attributes;
        textstyles::FontEditViewController panel(std::make_unique<textstyles::FontEditState>(
            FontCatalogue::shared(), &host, text::AttributedString(QStringLiteral("Text"), attributes), false, true));
        panel.resize(400, 400);
        EXPECT_FALSE(testsupport::saveScreenshot(&panel, QStringLiteral("textstyles_font_editor_") + suffix).isEmpty());

        textstyles::FontParagraphListViewController list;
        list.resize(textstyles::FontParagraphListViewController::kPreferredSize);
        EXPECT_FALSE(testsupport::saveScreenshot(&list, QStringLiteral("textstyles_list_styles_") + suffix).isEmpty());
    });
}

}  // namespace
