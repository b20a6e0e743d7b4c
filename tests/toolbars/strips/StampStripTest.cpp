/*
 * Tests the stamp strip from its stored records up to the row of widgets that shows it. The model
 * tests check which defaults are written, the order of the stamps, deletion, and how copies
 * arriving from another device are reduced. Two tests without a store check the duplicate rule and
 * the item size by themselves. The widget tests build a whole row of strips, click a stamp, delete
 * one through its menu and measure the cells at several widths. Strips follow changes saved in the
 * shared context, and where that may take a turn of the event loop the tests wait for the new
 * count.
 */
#include "toolbars/pickers/SwatchStrip.h"
#include "toolbars/strips/PresetStripsRow.h"
#include "toolbars/strips/StampStrip.h"
#include "toolbars/strips/ToolbarStampDataSource.h"

#include "StripFixture.h"

#include "forms/StampPath.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/records/RecordNames.h"
#include "platform/foundation/Uuid.h"
#include "toolbars/ClickHelpers.h"
#include "support/Screenshot.h"
#include "support/WaitHelpers.h"

#include <QMenu>

namespace {

using namespace toolbars;

// Adds to the strip fixture the entity factories that write stamp records. Strips get them by
// reference and the row's services by plain pointer, so the fixture keeps them alive for the whole
// test.
class StampStripTest : public StripFixture {
public:
    void SetUp() override
    {
        StripFixture::SetUp();
        // A fatal failure in the base set-up does not stop this function, and the next line needs
        // the stores.
        if (HasFatalFailure())
            return;
        factories = std::make_unique<persistence::EntityFactories>(stores.cloud, stores.local);
    }
    // Reads through count() and stampAt(), so it gives what the strip offers in its own order and
    // not the order of the records in the store.
    QStringList captions(const StampStrip &strip) const
    {
        QStringList shown;
        for (int row = 0; row < strip.count(); ++row)
            shown << strip.stampAt(row)->caption;
        return shown;
    }
    // A stamp as another device or the stamp builder stores it.
    void storeStamp(const QString &caption, const QString &recordName, const QDateTime &added)
    {
        // The caller chooses the record name, and the name decides whether the stamp counts as a
        // default or as the user's own.
        auto record = factories->createCustomStamp(*context, false, recordName);
        ASSERT_TRUE(record);
        record->setCaption(caption);
        record->setAdded(added);
        ASSERT_TRUE(context->save().ok());
    }
    std::unique_ptr<persistence::EntityFactories> factories;
};

// In row order; the position here is also the index in a default's record name.
const QStringList kDefaultCaptions{"VOID", "COMPLETED", "CONFIDENTIAL", "SIGN HERE"};

TEST_F(StampStripTest, AFreshStoreShowsTheFourDefaultsFirstAndTheUsersStampsAfterThemOldestFirst)
{
    // Both stamps are stored before the strip is set up and carry past dates. They still come
    // after the defaults, so the date orders the user's stamps only among themselves.
    storeStamp(QStringLiteral("Paid"), QStringLiteral("CustomStamp.") + foundation::newUuidString(),
               QDateTime::currentDateTimeUtc().addDays(-2));
    storeStamp(QStringLiteral("Draft"), QStringLiteral("CustomStamp.") + foundation::newUuidString(),
               QDateTime::currentDateTimeUtc().addDays(-1));
    StampStrip strip(context, *factories);
    strip.setUp();
    EXPECT_EQ(captions(strip), kDefaultCaptions + QStringList({"Paid", "Draft"}));
    const auto sign = strip.stampAt(3);
    EXPECT_EQ(sign->boxStyle, 1);
    EXPECT_EQ(sign->capitalized, std::optional<bool>(true));
    EXPECT_EQ(sign->color.rgb(), QColor(243, 153, 56).rgb());
    EXPECT_EQ(strip.stampAt(0)->color.rgb(), QColor(255, 0, 0).rgb());
    // The defaults are saved, under names a synced copy is accepted by.
    ASSERT_EQ(savedRecords<persistence::CustomStamp>().size(), 6);
    // The row number is part of the name: the default at row 2 starts with CustomStamp.Default.2.
    // and so can be recognised without looking at its caption.
    for (int row = 0; row < 4; ++row) {
        const QString name = strip.recordAt(row)->recordName().value_or(QString());
        EXPECT_TRUE(name.startsWith(QStringLiteral("CustomStamp.Default.%1.").arg(row))) << name.toStdString();
        EXPECT_TRUE(persistence::isAcceptableRecordName(name, QStringLiteral("CustomStamp"))) << name.toStdString();
    }

    StampStrip again(context, *factories);
    again.setUp();
    EXPECT_EQ(again.count(), 6) << "the defaults are written once";
    // Six stamps have rows 0 to 5, so 6 is the first row outside.
    EXPECT_FALSE(strip.stampAt(6)) << "nothing outside the list";
}

TEST_F(StampStripTest, ADeletedDefaultStaysGoneUntilAllFourAreGone)
{
    StampStrip strip(context, *factories);
    strip.setUp();
    ASSERT_TRUE(strip.deleteStamp(1));
    EXPECT_EQ(captions(strip), QStringList({"VOID", "CONFIDENTIAL", "SIGN HERE"})) << "the strip follows at once";
    EXPECT_EQ(savedRecords<persistence::CustomStamp>().size(), 3) << "saved at once";
    StampStrip reopened(context, *factories);
    reopened.setUp();
    // The defaults are restored only when none is left, so a single deletion is not undone by the
    // next start. Three remain here and three are shown.
    EXPECT_EQ(reopened.count(), 3) << "one default left: none comes back";
    // After the deletion the rows are 0 to 2, so there is nothing at row 3 to delete.
    EXPECT_FALSE(strip.deleteStamp(3));
    // Row 0 is deleted each time because the remaining stamps move up. The count has to fall with
    // each deletion for the loop to end.
    while (strip.count() > 0)
        ASSERT_TRUE(strip.deleteStamp(0));
    StampStrip last(context, *factories);
    last.setUp();
    EXPECT_EQ(captions(last), kDefaultCaptions) << "all four gone: all four come back";
}

TEST_F(StampStripTest, DefaultsFromAnotherDeviceShrinkToOnePerIndexAndUserStampsStay)
{
    StampStrip strip(context, *factories);
    strip.setUp();
    // The other device wrote its defaults later, and the user made a "VOID" of their own.
    const QDateTime later = QDateTime::currentDateTimeUtc().addDays(-1);
    for (int i = 0; i < 4; ++i)
        storeStamp(kDefaultCaptions[i], defaultStampRecordName(i), later);
    // The caption equals a default's, but the record name has no default index, so the stamp is no
    // copy and has to survive.
    storeStamp(QStringLiteral("VOID"), QStringLiteral("CustomStamp.") + foundation::newUuidString(), later.addSecs(5));
    // Nine records are stored by now: four defaults, four copies and the user's stamp. Reducing
    // them to five can take until the event loop has run, hence the wait.
    ASSERT_TRUE(test::spinUntil([&] { return strip.count() == 5; }));
    EXPECT_EQ(captions(strip), kDefaultCaptions + QStringList({"VOID"}));
    EXPECT_EQ(savedRecords<persistence::CustomStamp>().size(), 5);
}

TEST(StampDuplicateRuleTest, OfEachDefaultTheEarliestStaysAndEqualDatesKeepTheFirst)
{
    // Fixed dates in UTC keep the cases independent of the clock and the time zone.
    const QDateTime early(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime late = early.addDays(1);
    const QString d0 = QStringLiteral("CustomStamp.Default.0.");
    const QString d1 = QStringLiteral("CustomStamp.Default.1.");
    struct Case {
        const char *why;
        QList<StampRecordKey> records;
        QList<int> doomed;
    };
    // The result lists the positions to remove. In the first case both names belong to default 0,
    // position 0 is a day later than position 1, and so 0 is returned. A record takes part only if
    // its name has an index after the prefix and it has a date; the endings a and b do not matter.
    const Case cases[] = {
        {"the later copy goes", {{d0 + "a", late}, {d0 + "b", early}}, {0}},
        {"equal dates keep the first", {{d0 + "a", early}, {d0 + "b", early}}, {1}},
        {"different defaults are no copies", {{d0 + "a", early}, {d1 + "b", late}}, {}},
        {"a user's stamp never takes part", {{QStringLiteral("CustomStamp.x"), late}, {QStringLiteral("CustomStamp.x"), early}}, {}},
        {"no date: kept, and removes nothing", {{d0 + "a", std::nullopt}, {d0 + "b", early}}, {}},
        {"a name shorter than the key", {{QStringLiteral("CustomStamp.Default."), late}, {QStringLiteral("CustomStamp.Default."), early}}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(duplicatedDefaultStampPositions(c.records), c.doomed) << c.why;
}

TEST(StampItemSizeTest, AnItemIsFourPointsLargerThanItsOutlineAndATagIsOneFontSizeWider)
{
    CustomStampOrg box{QStringLiteral("Paid"), Qt::red, 0, true};
    CustomStampOrg tag = box;
    tag.boxStyle = 1;
    // The outline has to be built with the same caption, style and font size 20 that the item
    // uses, or the sizes cannot agree.
    const QRectF outline = forms::makeStampPath(box.caption, 0, true, std::nullopt, 20.0).path.boundingRect();
    // Adding left() to right() repeats the space before the outline behind it. An outline from 2
    // to 62 would give 62 + 2 + 4 = 68.
    EXPECT_NEAR(stampItemSize(box).width(), outline.right() + outline.left() + 4, 1e-9);
    EXPECT_NEAR(stampItemSize(box).height(), outline.bottom() + outline.top() + 4, 1e-9);
    EXPECT_NEAR(stampItemSize(tag).width() - stampItemSize(box).width(), 20, 0.5);
}

TEST_F(StampStripTest, AClickPlacesTheStampAndTheRightClickMenuDeletesIt)
{
    QWidget window;
    window.resize(900, 200);
    inkpanels::DrawToolPanelServices services;
    services.context = context;
    services.factories = factories.get();
    services.defaults = defaults.get();
    // The row lives on the stack although the window is its parent. It is declared later and so
    // destroyed first, which takes it out of the window's children before the window deletes them.
    PresetStripsRow row(services, *defaults, &window);
    row.setGeometry(0, 0, 900, 40);
    QStringList placed;
    row.stampChosen = [&placed](const CustomStampOrg &stamp) { placed << stamp.caption; };
    row.setUp();
    window.show();
    // The click below is aimed at a cell's rectangle, which is right only once the layout has
    // given the strip its place.
    testsupport::settleLayout(&window);
    ToolbarStampDataSource *stamps = row.stampStrip();
    ASSERT_EQ(stamps->collectionView->count(), 4);
    leftClickAt(stamps->collectionView, stamps->collectionView->stripLayout().cellRect(2).center().toPoint());
    EXPECT_EQ(placed, QStringList({"CONFIDENTIAL"}));

    EXPECT_FALSE(stamps->makeStampMenu(4)) << "no menu between or beyond the stamps";
    // The caller owns the menu. Its action is triggered directly, since opening the menu would
    // wait for input.
    std::unique_ptr<QMenu> menu(stamps->makeStampMenu(0));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Delete"));
    menu->actions()[0]->trigger();
    // The view follows the deletion through the model, possibly after the event loop has run. The
    // check is fatal because stamp 0 is read next.
    ASSERT_TRUE(test::spinUntil([&] { return stamps->collectionView->count() == 3; }));
    EXPECT_EQ(stamps->model().stampAt(0)->caption, QStringLiteral("COMPLETED"));
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        window.update();
        testsupport::saveScreenshot(&window, QStringLiteral("stamp-strip-") + suffix);
    });
}

// A row narrower than its strips leaves the stamps less than their cells want: the cells narrow so that
// every stamp shows whole, and where even that is too wide the list ends after the last whole stamp.
TEST_F(StampStripTest, ANarrowRowShowsEveryStampWholeOrEndsItsListAfterAWholeOne)
{
    QWidget window;
    inkpanels::DrawToolPanelServices services;
    services.context = context;
    services.factories = factories.get();
    services.defaults = defaults.get();
    PresetStripsRow row(services, *defaults, &window);
    row.setUp();
    window.show();
    ToolbarStampDataSource *stamps = row.stampStrip();
    SwatchStrip *list = stamps->collectionView;
    // From wide to narrow, so the same row has to narrow its cells again at each step.
    for (const int width : {1400, 1000, 820, 700, 560}) {
        window.resize(width, 60);
        row.setGeometry(0, 0, width, 40);
        testsupport::settleLayout(&window);
        ASSERT_EQ(list->count(), 4) << width;
        // The list's right edge, converted to the row's coordinates so that it can be compared
        // with the row's width.
        const int listEnd = list->mapTo(&row, QPoint(list->width(), 0)).x();
        EXPECT_LE(listEnd, row.width()) << width << ": the list ends inside the row";
        int whole = 0;
        for (int i = 0; i < list->count(); ++i) {
            const QRectF cell = list->stripLayout().cellRect(i);
            // A cell passes if it lies wholly inside the list or starts at or beyond its right
            // edge. Anything between the two would be a stamp cut short.
            const bool inside = cell.left() >= 0 && cell.right() <= list->width();
            EXPECT_TRUE(inside || cell.left() >= list->width()) << width << ": stamp " << i << " is cut short";
            whole += inside ? 1 : 0;
        }
        // Four cells have three spacings between them. From this width on, cells at their
        // narrowest all fit, so all four stamps have to be whole. Below it at least one must be.
        if (stamps->width() >= 4 * ToolbarStampDataSource::kNarrowestCellWidth + 3 * ToolbarStampDataSource::kCellSpacing) {
            EXPECT_EQ(whole, 4) << width << " (stamps " << stamps->width() << ")";
        }
        EXPECT_GE(whole, 1) << width;
    }
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        window.resize(820, 60);
        row.setGeometry(0, 0, 820, 40);
        testsupport::settleLayout(&window);
        testsupport::saveScreenshot(&window, QStringLiteral("stamp-strip-narrow-") + suffix);
    });
}

}  // namespace
