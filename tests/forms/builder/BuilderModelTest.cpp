/*
 * Checks the parts of the form builder that can run without a window or a stored note: row lists
 * and sheet heights, the model behind a sheet, link vetting, the quick-start catalogue and the
 * scroll calculation. The table-driven tests take a new case as one more row. The sheet model is
 * driven by calls in sequence instead, with counters in its callbacks showing which changes are
 * announced and which are held back. Those counters add up across calls, so the order of calls in
 * that test matters.
 */
#include "forms/builder/BuilderRows.h"
#include "forms/builder/BuilderSheetModel.h"
#include "forms/builder/FieldScroll.h"
#include "forms/builder/PushButtonLinks.h"
#include "forms/builder/QuickStartFields.h"

#include <gtest/gtest.h>

using namespace forms;
using namespace forms::builder;
using K = IFormAttributeKey;
using O = IFormBuildOptions;

TEST(BuilderRowsTest, SheetHeightsFollowTheRows)
{
    // The heights fit 56 plus 44 a row: nine rows give 56 + 396 = 452 and five give 276. The four
    // rows of customstamp come to 254, which is 22 above that sum, so the height depends on which
    // rows are present and not just on how many.
    const struct {
        O option;
        bool adding;
        // Empty keeps a choices group at five rows; 1 and 2 each bring a sixth.
        std::optional<qint64> kind;
        int rows;
        double height;
    } cases[] = {
        {O::customstamp, true, {}, 4, 254}, {O::textInputBox, true, {}, 9, 452}, {O::watermark, true, {}, 7, 364},
        {O::checkbox, true, {}, 6, 320},    {O::radio, true, {}, 6, 320},        {O::choicesgroup, false, {}, 5, 276},
        {O::choicesgroup, true, {}, 5, 276}, {O::choicesgroup, true, 1, 6, 320}, {O::choicesgroup, true, 2, 6, 320},
    };
    for (const auto &c : cases) {
        const QStringList rows = formBuildRows(c.option, c.adding, c.kind);
        EXPECT_EQ(rows.size(), c.rows) << int(c.option);
        EXPECT_EQ(formBuildContentSize(rows), QSizeF(390, c.height)) << int(c.option);
    }
}

TEST(BuilderSheetModelTest, ChangesReachTheDictionaryAndTheStoredFieldByTheRules)
{
    BuilderSheetModel adding(O::textInputBox);
    int passed = 0;
    adding.passOn = [&](const FormAttributes &) { ++passed; };
    adding.setFontSize(20);
    EXPECT_EQ(passed, 0) << "a new field is not on the page yet";
    EXPECT_EQ(adding.commitTitle(), QStringLiteral("Add"));

    // Passing attributes makes this an editing model: the commit title becomes Done instead of
    // Add, and changes go out through passOn. The counter still stands at 0 from the model above,
    // so both can share it.
    BuilderSheetModel editing(O::textInputBox, defaultFormAttributes(O::textInputBox));
    int refreshed = 0;
    editing.passOn = [&](const FormAttributes &) { ++passed; };
    editing.refreshed = [&] { ++refreshed; };
    // The comb depends on a positive limit, so the limit goes in before the comb is switched on.
    editing.limitCountChanged(4);
    editing.setHasComb(true);
    EXPECT_TRUE(editing.combEnabled());
    editing.limitCountChanged(0);
    EXPECT_EQ(editing.attributes().boolean(K::hasComb), false) << "a limit of 0 clears the comb";
    EXPECT_FALSE(editing.combEnabled());
    editing.limitCountChanged(-1);
    EXPECT_FALSE(editing.combEnabled());
    // Three limit changes and the comb make four. The choices below raise refreshed to 5 but leave
    // this count alone.
    EXPECT_EQ(passed, 4);
    editing.setChoices({"A"});
    EXPECT_EQ(passed, 4) << "new choices show only after Done";
    EXPECT_EQ(refreshed, 5);
    EXPECT_EQ(editing.commitTitle(), QStringLiteral("Done"));

    BuilderSheetModel button(O::button);
    button.setUrl(QStringLiteral("example.com"));
    EXPECT_FALSE(button.urlEnabled());
    // The URL row follows the action type, not whether an address has been entered. The address
    // was set before the type, and it survives the later switch to another action.
    button.actionTypeChanged(PDFActionType::url);
    EXPECT_TRUE(button.urlEnabled());
    button.actionTypeChanged(PDFActionType::gotoPage);
    EXPECT_EQ(button.attributes().text(K::url), QStringLiteral("example.com")) << "the URL is kept";

    BuilderSheetModel radio(O::radio);
    // A radio group is built from its choices, so an empty list blocks the commit, both at the
    // start and after the list has been emptied again.
    EXPECT_FALSE(radio.canCommit());
    radio.setChoices({"Yes"});
    EXPECT_TRUE(radio.canCommit());
    radio.setChoices({});
    EXPECT_FALSE(radio.canCommit());

    BuilderSheetModel choice(O::choicesgroup);
    int rowsChanged = 0;
    choice.rowsChanged = [&] { ++rowsChanged; };
    EXPECT_EQ(choice.rows().size(), 5);
    // Style 1 adds a row and replaces the default name. Going back to 0 reverses both, so
    // rowsChanged fires once for each switch.
    choice.boxstyleChanged(1);
    EXPECT_EQ(choice.rows().size(), 6);
    EXPECT_EQ(choice.attributes().text(K::boxName), QStringLiteral("Choose a Number"));
    choice.boxstyleChanged(0);
    EXPECT_EQ(choice.rows().size(), 5);
    EXPECT_EQ(choice.attributes().text(K::boxName), QStringLiteral("Choose a Status"));
    EXPECT_EQ(rowsChanged, 2);
}

TEST(PushButtonLinksTest, OnlyWebPagesAndMailAddressesOpen)
{
    const struct {
        const char *stored;
        const char *url;
        bool opens;
    } cases[] = {
        {"http://example.com/a", "http://example.com/a", true},
        {"https://example.com/form?x=1", "https://example.com/form?x=1", true},
        {"HTTPS://Example.com", "https://example.com", true},
        {"mailto:someone@example.com", "mailto:someone@example.com", true},
        {"example.com/path", "http://example.com/path", true},
        {"example.com:8080/path", "http://example.com:8080/path", true},
        {"file:///etc/passwd", "file:///etc/passwd", false},
        {"smb://server/share", "smb://server/share", false},
        {"javascript:alert(1)", "javascript:alert(1)", false},
        {"myapp://do-something", "myapp://do-something", false},
        {"", "", false},
    };
    for (const auto &c : cases) {
        const PushButtonLink link = pushButtonLink(QString::fromUtf8(c.stored));
        EXPECT_EQ(link.mayOpen, c.opens) << c.stored;
        // The empty input has no address to compare, just the refusal checked above.
        if (*c.url) {
            EXPECT_EQ(link.url.toString(), QString::fromUtf8(c.url)) << c.stored << ": no http:// before another scheme";
        }
    }
    EXPECT_EQ(cannotOpenMessage(QStringLiteral("smb://x")), QStringLiteral("Cannot open url smb://x"));
}

TEST(QuickStartFieldsTest, RawValuesAndTemplates)
{
    // The position in the list and the spelling of raw values are both pinned: the eighth entry is
    // MrMrs, and the lookup is case-sensitive.
    EXPECT_EQ(allQuickStartOptions().size(), 11);
    EXPECT_EQ(allQuickStartOptions()[7], IFormWidgetQuickStartOptions::MrMrs);
    EXPECT_EQ(quickStartOptionFromRawValue(QStringLiteral("MrMrs")), IFormWidgetQuickStartOptions::MrMrs);
    EXPECT_EQ(quickStartOptionFromRawValue(QStringLiteral("mrmrs")), std::nullopt);
    EXPECT_EQ(quickStartEntries(IFormWidgetQuickStartOptions::SSN).front().limit, 9);
    EXPECT_EQ(quickStartKind(IFormWidgetQuickStartOptions::yesno), O::checkbox);
    // A signature has no field kind, so callers must handle an empty result.
    EXPECT_EQ(quickStartKind(IFormWidgetQuickStartOptions::signature), std::nullopt);
}

TEST(FieldScrollTest, AHiddenFieldComesToTheMiddleAboveTheKeyboardWithinTheContent)
{
    struct Case {
        const char *what;
        QRectF field;        // note coordinates, scale 1
        double viewTop;      // where the field's top stands in the view
        double keyboard;
        std::optional<double> y;
    };
    // The view is 600 high and the content 1000, so without a keyboard the offset stays between 0
    // and 400. The field's centre goes to the middle of the uncovered height: 610 - 300 = 310,
    // while 960 - 300 = 660 is held at 400. A keyboard of 200 leaves 400 uncovered, giving 460 -
    // 200 = 260.
    const Case cases[] = {
        {"inside the view", QRectF(20, 300, 100, 20), 100, 0, std::nullopt},
        {"partly above the view", QRectF(20, 50, 100, 20), -10, 0, 0.0},  // held at the content's start
        {"partly below the view", QRectF(20, 600, 100, 20), 590, 0, 310.0},
        {"near the content's end", QRectF(20, 950, 100, 20), 650, 0, 400.0},
        {"behind the keyboard", QRectF(20, 450, 100, 20), 450, 200, 260.0},
        {"above the keyboard", QRectF(20, 300, 100, 20), 300, 200, std::nullopt},
    };
    for (const Case &c : cases) {
        FieldScrollInput in;
        in.field = c.field;
        in.fieldInView = QRectF(QPointF(c.field.x(), c.viewTop), c.field.size());
        in.viewSize = QSizeF(800, 600);
        in.contentHeight = 1000;
        in.keyboardHeight = c.keyboard;
        in.offsetX = 7;
        const std::optional<QPointF> offset = fieldScrollOffset(in);
        // No offset means the view stays where it is, so presence is compared before the value is
        // read.
        ASSERT_EQ(offset.has_value(), c.y.has_value()) << c.what;
        if (offset) {
            EXPECT_DOUBLE_EQ(offset->y(), *c.y) << c.what;
            EXPECT_EQ(offset->x(), 7) << c.what << ": the horizontal place is kept";
        }
    }
}
