// What a tap does besides selecting: the menu at the selection's top handles, a linked record's link
// menu, entering a selected flash card, a video link's play symbol; and deleting a group's member with
// a free record through the store.

#include "EveryKindNote.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/IFlashCardView.h"
#include "annotations/layers/ObjectHyperlinks.h"
#include "annotations/layers/OverlayPresenter.h"
#include "overlay/FloatingView.h"
#include "overlay/VideoLinkView.h"
#include "persistence/WebAddressHelpers.h"

#include <QGraphicsScene>

using namespace overlay;
namespace kinds = annotations::kinds;

namespace {

// Takes the place of the dialogs and the desktop. Action sheets, alerts and opened addresses are
// kept in lists for the tests to inspect, while prompts, choices and link confirmations are
// dropped and their callbacks never run. A test that wants an action taken must call the sheet's
// handler itself.
class RecordingPresenter : public annotations::OverlayPresenter {
public:
    void presentActionSheet(const annotations::ActionSheetRequest &request) override { sheets.append(request); }
    void presentTextPrompt(const annotations::TextPromptRequest &) override {}
    void showAlert(const QString &message) override { alerts.append(message); }
    void presentChoices(const QStringList &, const QString &, const QRectF &,
                        std::function<void(const QString &)>) override
    {
    }
    void setClipboardText(const QString &) override {}
    void confirmOpeningLink(const QUrl &, std::function<void(bool)>) override {}
    void openExternally(const QUrl &url, std::function<void(bool)> done) override
    {
        opened.append(url);
        // The answer comes before the call returns, so a test can look at the alerts straight
        // after the tap without waiting. The callback is run unconditionally and therefore must
        // not be empty.
        done(opens);
    }
    QList<annotations::ActionSheetRequest> sheets;
    QStringList alerts;
    QList<QUrl> opened;
    // The answer given to openExternally; a test sets it to false to play a desktop that cannot
    // open the address. The address is recorded either way.
    bool opens = true;
};

}  // namespace

TEST(MenuHandleTest, TheZoneIsTheCircleThroughTheHandlesCorners)
{
    const MenuHandles handles{QRectF(100, 100, 20, 20), QRectF(300, 100, 20, 20)};
    // For a 20-point square this is about 14.14, so the circle reaches some 4 points beyond the
    // middle of each side but only just to the corners. On the diagonal, a point 11 right and 11
    // down from the centre is 15.56 away and misses.
    const double r = std::sqrt(200.0);  // half the diagonal of a 20-point square
    struct Row {
        const char *what;
        QPointF point;
        std::optional<QRectF> handle;
    };
    const Row rows[] = {
        {"the left handle's centre", {110, 110}, handles.leftTop},
        {"inside the left circle, beyond the square's edge", {110 - r + 0.5, 110}, handles.leftTop},
        {"1 point outside the left circle", {110 - r - 1, 110}, std::nullopt},
        {"1 point outside the circle on the diagonal", {110 + r / std::sqrt(2.0) + 1, 110 + r / std::sqrt(2.0) + 1},
         std::nullopt},
        {"on the right handle", {305, 115}, handles.rightTop},
        {"between the handles", {210, 110}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(menuHandleAt(handles, row.point), row.handle) << row.what;
    // An empty rectangle has its centre at (0, 0), the very point tapped here, so distance from
    // the centre alone could not rule it out. The line after shows that one missing handle leaves
    // the other working.
    EXPECT_FALSE(menuHandleAt(MenuHandles{}, QPointF(0, 0)).has_value()) << "handles not drawn have no zone";
    EXPECT_EQ(menuHandleAt({QRectF(), handles.rightTop}, QPointF(310, 110)), handles.rightTop);
}

// Gives each test a fresh view over the base fixture's note and manager, with the recording
// presenter attached. A test typically builds its records, saves, opens the note in the view and
// then taps by page coordinates.
class TapActionsTest : public EveryKindNoteFixture {
public:
    void SetUp() override
    {
        // The base has to be set up first, because the view is constructed on its manager.
        EveryKindNoteFixture::SetUp();
        view = std::make_unique<FloatingView>(scene, *manager);
        view->setPresenter(&presenter);
    }
    void TearDown() override
    {
        // The view goes before the base is torn down, since it was built on the manager that the
        // base provides.
        view.reset();
        EveryKindNoteFixture::TearDown();
    }
    QGraphicsScene scene;
    RecordingPresenter presenter;
    std::unique_ptr<FloatingView> view;
};

TEST_F(TapActionsTest, ATapInATopHandlesZoneOpensTheMenuThere)
{
    auto square = shape(kinds::Square, annotations::ShapeType::kRectangle, {100, 100, 80, 60}, Qt::red);
    save(false);
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString name = *square->recordName();
    // Each handle is 12 points square and centred at y = 82, above the record's top edge at 100.
    // The taps on them therefore miss the record, and a menu can come only from the handle's zone.
    const MenuHandles handles{QRectF(94, 76, 12, 12), QRectF(174, 76, 12, 12)};

    EXPECT_FALSE(view->tapSelect(QPointF(100, 82), Qt::NoModifier, 1, false, false, handles).taken)
        << "nothing selected: no frame, no handles";
    view->setSelection({name});
    // The fifth argument says whether the selection's frame is showing. The tap is about 5.4
    // points from the handle's centre at (100, 82), inside the zone of half the diagonal, about
    // 8.5.
    const auto onLeft = view->tapSelect(QPointF(95, 80), Qt::NoModifier, 1, false, true, handles);
    EXPECT_TRUE(onLeft.taken);
    EXPECT_EQ(onLeft.menuAt, handles.leftTop);
    EXPECT_EQ(view->selection(), QStringList{name}) << "the menu is the selection's";
    const auto onRight = view->tapSelect(QPointF(185, 82), Qt::NoModifier, 1, false, true, handles);
    EXPECT_EQ(onRight.menuAt, handles.rightTop);

    // 1 point outside the circle and outside every object: not taken.
    const double r = std::sqrt(72.0);
    EXPECT_FALSE(view->tapSelect(QPointF(100 - r - 1, 82 - 10), Qt::NoModifier, 1, false, true, handles).taken);

    // With a lasso round the selection the handles do not open the menu.
    view->setSelection({name});
    // Twelve points are enough to count as a lasso rather than a call for the paste menu. They
    // form an ellipse round the square's centre (140, 130), wide enough to hold the whole square,
    // so the selection survives and the lasso path stays.
    QList<QPointF> lasso;
    for (int i = 0; i < 12; ++i)
        lasso << QPointF(140 + 90 * std::cos(i * M_PI / 6), 130 + 70 * std::sin(i * M_PI / 6));
    view->lassoSelect(lasso, LassoMode::Any);
    ASSERT_FALSE(view->lassoPath().isEmpty());
    const auto withLasso = view->tapSelect(QPointF(95, 80), Qt::NoModifier, 1, false, true, handles);
    EXPECT_FALSE(withLasso.menuAt == std::optional<QRectF>(handles.leftTop));
}

TEST_F(TapActionsTest, ALinkedRecordShowsItsLinkMenuUntilSelected)
{
    auto linked = shape(kinds::Square, annotations::ShapeType::kRectangle, {100, 100, 80, 60}, Qt::red);
    linked->setLinkURL(QStringLiteral("http://example.org/a"));
    auto other = shape(kinds::Circle, annotations::ShapeType::kCircle, {300, 100, 60, 60}, Qt::blue);
    save(false);
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString name = *linked->recordName();
    // Selecting another record keeps the linked one unselected, the state in which a plain tap
    // shows its link menu.
    view->setSelection({*other->recordName()});
    QList<QRectF> menuWanted;
    QObject::connect(view.get(), &FloatingView::selectionMenuRequested,
                     [&](const QRectF &rect) { menuWanted.append(rect); });

    const auto first = view->tapSelect(QPointF(140, 130), Qt::NoModifier, 1, false, true);
    EXPECT_TRUE(first.taken);
    EXPECT_TRUE(first.linkMenuShown);
    EXPECT_FALSE(first.menuAt.has_value());
    EXPECT_EQ(view->selection(), QStringList{*other->recordName()}) << "the link menu leaves the selection";
    // The tapped record becomes the active one while the selection stays elsewhere, so the two can
    // differ as long as the link menu is open.
    EXPECT_EQ(view->activeRecord(), name);
    ASSERT_EQ(presenter.sheets.size(), 1);
    const annotations::ActionSheetRequest &sheet = presenter.sheets.first();
    EXPECT_EQ(sheet.message, QStringLiteral("http://example.org/a"));
    auto selectObject = std::find_if(sheet.actions.begin(), sheet.actions.end(), [](const auto &a) {
        return a.title == annotations::ObjectHyperlinks::kSelectObject;
    });
    ASSERT_NE(selectObject, sheet.actions.end());
    ASSERT_TRUE(selectObject->handler);
    // The presenter only stores the sheet, so the choice is made by running the handler here. The
    // tap has long returned by then, which is why the menu's rectangle arrives through the signal
    // and not in the tap's result.
    selectObject->handler();
    EXPECT_EQ(view->selection(), QStringList{name}) << "\"Select Object\" selects it alone";
    ASSERT_EQ(menuWanted.count(), 1);
    const QRectF menuRect = menuWanted.first();
    EXPECT_TRUE(menuRect.contains(QRectF(100, 100, 80, 60))) << "the menu points at the record";

    // Selected, the same tap selects it with the menu; a modifier never opens the link menu.
    const auto again = view->tapSelect(QPointF(140, 130), Qt::NoModifier, 1, false, true);
    EXPECT_FALSE(again.linkMenuShown);
    EXPECT_TRUE(again.menuAt.has_value());
    // Clearing the selection puts the record back in the state that showed the link menu, so the
    // modifier is the one thing that differs from the first tap. The count of sheets stays at 1.
    view->deselectAll();
    const auto shifted = view->tapSelect(QPointF(140, 130), Qt::ShiftModifier, 1, false, false);
    EXPECT_FALSE(shifted.linkMenuShown);
    EXPECT_EQ(view->selection(), QStringList{name});
    EXPECT_EQ(presenter.sheets.size(), 1);
}

TEST_F(TapActionsTest, ATapOnTheEmptyPartOfASelectedCardTypesInItsShowingSide)
{
    auto card = userGroup(QRectF(100, 100, 200, 150));
    card->setIsFlashCard(true);
    // The back is showing, and the member below has isFrontOrBack false, which places it on that
    // same side. It fills only (120, 130) to (160, 160), so a tap at (250, 200) meets the bare
    // card.
    card->setIsFrontShowing(false);
    auto member = shape(kinds::Square, annotations::ShapeType::kRectangle, {120, 130, 40, 30}, Qt::red);
    member->setParent(card);
    member->setIsFrontOrBack(false);
    save(false);
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString cardName = *card->recordName();
    annotations::IAnnotLayer *layer = view->layers().layer(cardName);
    auto *cardView = layer ? dynamic_cast<annotations::IFlashCardView *>(layer->viewForFlashCard()) : nullptr;
    ASSERT_NE(cardView, nullptr);

    // Not selected: the tap selects the card; nothing is typed in.
    EXPECT_TRUE(view->tapSelect(QPointF(250, 200), Qt::NoModifier, 1, false, false).taken);
    ASSERT_EQ(view->selection(), QStringList{cardName});
    EXPECT_FALSE(cardView->backView()->textView()->isEditing());

    // Selected, a member of the showing side is picked as before.
    EXPECT_EQ(view->tapSelect(QPointF(140, 145), Qt::NoModifier, 1, false, true).enteredCard, std::nullopt);
    EXPECT_EQ(view->selection(), QStringList{*member->recordName()});

    // The tap on the member moved the selection there, so the card is selected again first.
    // Entering it then clears the selection, which leaves typing and a selected object apart.
    view->setSelection({cardName});
    const auto entered = view->tapSelect(QPointF(250, 200), Qt::NoModifier, 1, false, true);
    EXPECT_TRUE(entered.taken);
    EXPECT_EQ(entered.enteredCard, cardName);
    EXPECT_FALSE(entered.menuAt.has_value());
    EXPECT_TRUE(view->selection().isEmpty());
    EXPECT_TRUE(cardView->backView()->textView()->isEditing()) << "the showing side";
    EXPECT_FALSE(cardView->frontView()->textView()->isEditing());
    EXPECT_EQ(view->flashCards().typedText(), cardView->backView()->textView());

    int ended = 0;
    QObject::connect(view.get(), &FloatingView::cardTextEditingEnded, [&] { ++ended; });
    view->flashCards().endTyping();
    EXPECT_FALSE(cardView->backView()->textView()->isEditing());
    EXPECT_EQ(view->flashCards().typedText(), nullptr);
    EXPECT_EQ(ended, 1);
    // Ending twice is harmless: the signal is sent only when typing was in progress, so listeners
    // hear of each session once.
    view->flashCards().endTyping();
    EXPECT_EQ(ended, 1) << "no typing, nothing to end";
}

TEST_F(TapActionsTest, AVideoLinkShowsAFrameWhosePlaySymbolOpensTheVideo)
{
    auto video = annotation(kinds::YoutubeVideo, QRectF(100, 100, 320, 180));
    video->setVideoid(QStringLiteral("aBc_12-x"));
    auto broken = annotation(kinds::YoutubeVideo, QRectF(100, 400, 320, 180));
    // The quote and angle brackets fall outside the characters allowed in an id. Such a record
    // still gets its view, but can never be turned into an address.
    broken->setVideoid(QStringLiteral("a\"><script>"));
    save(false);
    ASSERT_TRUE(view->openNote(note->objectID()));

    annotations::IAnnotLayer *layer = view->layers().layer(*video->recordName());
    auto *shown = layer ? dynamic_cast<VideoLinkView *>(layer->view()) : nullptr;
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->parentItem(), view->hosts().host(HostLayer::Video));
    // The view's own rectangle is mapped to the root of the hosts, where page coordinates apply,
    // so the check covers position and scale together.
    const QRectF placed = shown->mapRectToItem(view->hosts().root(), shown->rect());
    EXPECT_NEAR(placed.x(), 100, 1e-3);
    EXPECT_NEAR(placed.y(), 100, 1e-3);
    EXPECT_NEAR(placed.width(), 320, 1e-3);
    EXPECT_NEAR(placed.height(), 180, 1e-3);
    EXPECT_TRUE(shown->canPlay());

    const QRectF symbol = videoPlaySymbolRect(QSizeF(320, 180));
    EXPECT_EQ(symbol, QRectF(160 - 22.5, 90 - 22.5, 45, 45));
    // The symbol is centred in the frame, so on the page it spans (237.5, 167.5) to (282.5,
    // 212.5). This tap is its middle, while (110, 110) lies in the frame but outside the symbol.
    EXPECT_TRUE(view->playVideoAt(QPointF(260, 190)));
    const QString watch = persistence::VideoServiceSettings::current().watchPagePrefix();
    ASSERT_EQ(presenter.opened.size(), 1);
    EXPECT_EQ(presenter.opened.first(), QUrl(watch + "aBc_12-x"));
    EXPECT_FALSE(view->playVideoAt(QPointF(110, 110))) << "the frame outside the symbol selects as any record";
    EXPECT_TRUE(view->tapSelect(QPointF(110, 110), Qt::NoModifier, 1, false, false).taken);
    EXPECT_EQ(view->selection(), QStringList{*video->recordName()});

    presenter.opens = false;
    EXPECT_TRUE(view->playVideoAt(QPointF(260, 190)));
    ASSERT_EQ(presenter.alerts.size(), 1) << "a video the desktop cannot open says so";
    EXPECT_TRUE(presenter.alerts.first().startsWith(annotations::ObjectHyperlinks::kCannotOpen));

    annotations::IAnnotLayer *brokenLayer = view->layers().layer(*broken->recordName());
    auto *brokenView = brokenLayer ? dynamic_cast<VideoLinkView *>(brokenLayer->view()) : nullptr;
    ASSERT_NE(brokenView, nullptr);
    EXPECT_FALSE(brokenView->canPlay()) << "an id outside the id alphabet plays nothing";
    // This is the middle of the second frame, where a playable video would have its symbol. The
    // count of 2 below comes from the two taps on the first video, so nothing was opened here.
    EXPECT_FALSE(view->playVideoAt(QPointF(260, 490)));
    EXPECT_EQ(presenter.opened.size(), 2);
}

TEST_F(TapActionsTest, DeletingAGroupMemberWithAFreeStrokeDeletesJustThem)
{
    auto g = userGroup(QRectF(100, 100, 200, 80));
    auto m1 = shape(kinds::Square, annotations::ShapeType::kRectangle, {100, 100, 60, 60}, Qt::red);
    m1->setParent(g);
    auto m2 = shape(kinds::Circle, annotations::ShapeType::kCircle, {200, 100, 60, 60}, Qt::blue);
    m2->setParent(g);
    auto free = stroke(QRectF(100, 300, 120, 40), QStringLiteral("Pen"), Qt::black, 3);
    save(false);
    ASSERT_TRUE(view->openNote(note->objectID()));
    const QString group = *g->recordName(), first = *m1->recordName(), second = *m2->recordName(),
                  swept = *free->recordName();
    ASSERT_TRUE(view->index().contains(group));

    // One member and one free stroke are as many objects as the group has members, yet not all of them.
    view->setSelection({first, swept});
    // Empty until the callback runs, which keeps a delete that has not answered yet apart from one
    // that failed.
    std::optional<bool> done;
    view->selectionCommands().deleteSelection([&](const auto &r) { done = r.ok(); });
    ASSERT_TRUE(test::spinUntil([&] { return done.has_value(); }));
    ASSERT_TRUE(*done);
    settle();
    EXPECT_EQ(stored(first), nullptr);
    EXPECT_EQ(stored(swept), nullptr) << "the swept stroke goes";
    EXPECT_NE(stored(second), nullptr) << "the other member stays";
    // The index is waited for separately, as it may still list the stroke after the store has
    // dropped it.
    ASSERT_TRUE(test::spinUntil([&] { return !view->index().contains(swept); }));
    EXPECT_TRUE(view->index().contains(group)) << "so does its group";

    // Every member selected: the whole group goes.
    auto m3 = shape(kinds::Square, annotations::ShapeType::kRectangle, {100, 100, 60, 60}, Qt::green);
    m3->setParent(g);
    save(false);
    ASSERT_TRUE(test::spinUntil([&] { return view->index().contains(*m3->recordName()); }));
    const QString third = *m3->recordName();
    view->setSelection({second, third});
    // Without the reset the value from the first delete would still be there and the wait below
    // would end at once.
    done.reset();
    view->selectionCommands().deleteSelection([&](const auto &r) { done = r.ok(); });
    ASSERT_TRUE(test::spinUntil([&] { return done.has_value(); }));
    settle();
    EXPECT_EQ(stored(second), nullptr);
    EXPECT_EQ(stored(third), nullptr);
    // The group was never selected by name. It goes because its full set of members was, which is
    // the same rule deletionTargets applies.
    ASSERT_TRUE(test::spinUntil([&] { return !view->index().contains(group); })) << "the group itself is deleted";
}
