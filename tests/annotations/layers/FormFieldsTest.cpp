/*
 * Takes form fields from the stored record to the view on the canvas and back. The fixture makes
 * Widget records, an IAnnotLayer shows them, and the tests either send mouse and key events
 * through the scene or call the layer's change methods directly. Changes reach the store in the
 * background, so tests call settle() before they read a record again. The plain tests check the
 * rules behind the views without any records: tab order, text editing and font fitting.
 */
#include "LayerFixture.h"

#include "annotations/FormFieldLook.h"
#include "annotations/FormFieldPainting.h"
#include "annotations/layers/FieldEditState.h"
#include "annotations/layers/FormChoiceItem.h"
#include "annotations/layers/FormTextFieldItem.h"
#include "annotations/layers/FormWidgetItem.h"
#include "annotations/layers/LayerKind.h"
#include "annotations/layers/WidgetFontFitting.h"
#include "annotations/layers/WidgetReadingOrder.h"
#include "platform/pdf/AnnotationFixtures.h"
#include "platform/pdf/Document.h"
#include "platform/text/PageTextLayout.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QKeyEvent>
#include <QPainter>

#include <QStyleOptionGraphicsItem>
#include <QImage>
#include <mutex>

using namespace annotations;

namespace {

// Everything logged while it lives.
class LogCapture {
public:
    // Lines left by an earlier capture are dropped before the handler goes in. The lines are
    // shared by all instances, so only one capture may live at a time: a second would clear what
    // the first had gathered.
    LogCapture()
    {
        s_lines.clear();
        // Qt takes a plain function pointer here, so the lambda cannot capture the object, which
        // is why the lines and their mutex are static.
        m_previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
                // Messages can come from any thread, background saves among them.
                std::lock_guard lock(s_mutex);
                s_lines.append(message);
            });
    }
    // Puts the earlier handler back, so later messages are reported as before.
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    QString all() const
    {
        std::lock_guard lock(s_mutex);
        return s_lines.join(QLatin1Char('\n'));
    }

private:
    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

// Goes to the scene rather than to an item, so the scene passes it to whichever item has the
// focus, as with real typing. Without a focused item the key reaches no field.
void sendKey(QGraphicsScene &scene, int key, const QString &text = {}, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&scene, &press);
}

void typeText(QGraphicsScene &scene, const QString &text)
{
    // The characters are sent as event text with key code 0, one press each, so a field has to
    // take them from the text and not from the key.
    for (const QChar c : text)
        sendKey(scene, 0, QString(c));
}

}  // namespace

// The helpers only create records; nothing is in the store until a test calls save(), and
// stateOf() and tokenOf() need the record to be there.
class FormFieldsTest : public LayerFixture {
public:
    std::shared_ptr<persistence::Annotation> field(const QString &fieldType, const QRectF &rect)
    {
        auto a = annotation(kinds::Widget, rect);
        a->setWidgetFieldType(fieldType);
        return a;
    }
    // Control type 1 makes the button a radio button; the tests use 2 for a check box and 0 for a
    // push button. A missing name is passed on as missing, which is not the same as an empty one.
    std::shared_ptr<persistence::Annotation> radio(const std::optional<QString> &name, int state)
    {
        auto a = field(kinds::WidgetButton, {0, 0, 20, 20});
        a->setWidgetControlType(1);
        a->setFieldName(name);
        a->setButtonWidgetState(state);
        return a;
    }
    // The caller has to keep the returned layer while it uses the view. A field type without a
    // view leaves view() null, and nothing is added to the scene.
    std::unique_ptr<IAnnotLayer> shown(const std::shared_ptr<persistence::Annotation> &record)
    {
        auto layer = std::make_unique<IAnnotLayer>(environment());
        EXPECT_TRUE(layer->attachMediaOrCoverView(record, false, 1));
        if (layer->view())
            scene.addItem(layer->view());
        return layer;
    }
    // Reads the record from the store, not the object passed in, which may still hold the old
    // value. The -1 sets a state that was never stored apart from a stored 0.
    int stateOf(const std::shared_ptr<persistence::Annotation> &a)
    {
        return stored(*a->recordName())->buttonWidgetState().value_or(-1);
    }
    QString tokenOf(const std::shared_ptr<persistence::Annotation> &a)
    {
        return stored(*a->recordName())->imagetoken().value_or(QString());
    }
};

TEST_F(FormFieldsTest, TappingARadioButtonTurnsOffTheOthersOfItsFieldName)
{
    auto a = radio(QStringLiteral("size"), 1);
    auto b = radio(QStringLiteral("size"), 0);
    auto c = radio(QStringLiteral("size"), 0);
    auto other = radio(QStringLiteral("colour"), 1);
    auto unnamed1 = radio(std::nullopt, 1);
    auto unnamed2 = radio(std::nullopt, 0);
    save();
    const int rowsBefore = historyRows();

    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(b, false, 1));
    // The token returned is the one written to the records that changed, so comparing tokens tells
    // which of them have to redraw. An empty result means that nothing was stored.
    const auto token = layer.formButtonWidgetDidToggle(b, layer.view());
    ASSERT_TRUE(token.has_value());
    settle();
    EXPECT_EQ(stateOf(a), 0);
    EXPECT_EQ(stateOf(b), 1);
    EXPECT_EQ(stateOf(c), 0);
    EXPECT_EQ(stateOf(other), 1) << "another field name is another group";
    for (const auto &member : {a, b, c})
        EXPECT_EQ(tokenOf(member), *token) << "every member of the group redraws";
    EXPECT_NE(tokenOf(other), *token);
    EXPECT_EQ(historyRows(), rowsBefore + 1) << "one save with an undo entry";

    // The record is fetched again so that the layer sees its stored state, which is now 1.
    EXPECT_FALSE(layer.formButtonWidgetDidToggle(stored(*b->recordName()), layer.view()).has_value())
        << "a selected radio button stays selected, and nothing is written";
    settle();
    EXPECT_EQ(historyRows(), rowsBefore + 1);

    // Without a field name the group is "NIL": the other unnamed button keeps its state.
    IAnnotLayer unnamedLayer(environment());
    ASSERT_TRUE(unnamedLayer.attachMediaOrCoverView(unnamed2, false, 1));
    // A null view is accepted: the change is stored just the same, with no view that has to take
    // it over.
    ASSERT_TRUE(unnamedLayer.formButtonWidgetDidToggle(unnamed2, nullptr).has_value());
    settle();
    EXPECT_EQ(stateOf(unnamed2), 1);
    EXPECT_EQ(stateOf(unnamed1), 1);
}

TEST_F(FormFieldsTest, CheckBoxesFlipAndPushButtonsAskTheEditor)
{
    auto box = field(kinds::WidgetButton, {0, 0, 20, 20});
    box->setWidgetControlType(2);
    auto push = field(kinds::WidgetButton, {0, 40, 80, 20});
    push->setWidgetControlType(0);
    save();
    IAnnotLayer layer(environment());
    ASSERT_TRUE(layer.attachMediaOrCoverView(box, false, 1));
    ASSERT_TRUE(layer.formButtonWidgetDidToggle(box, nullptr).has_value());
    settle();
    EXPECT_EQ(stateOf(box), 1) << "a missing state counts as off";
    // The stored record now has state 1, so the same call turns it back to 0. Two calls cover both
    // directions, the first of them from a state that was never set.
    ASSERT_TRUE(layer.formButtonWidgetDidToggle(stored(*box->recordName()), nullptr).has_value());
    settle();
    EXPECT_EQ(stateOf(box), 0);

    const int rows = historyRows();
    IAnnotLayer pushLayer(environment());
    ASSERT_TRUE(pushLayer.attachMediaOrCoverView(push, false, 1));
    EXPECT_FALSE(pushLayer.formButtonWidgetDidToggle(push, pushLayer.view()).has_value());
    // The press is handed to the host by the record's name instead of being stored, so the call
    // returns no token even though something happened.
    EXPECT_EQ(host.actions, QStringList{*push->recordName()});
    host.delegate = false;
    EXPECT_FALSE(pushLayer.formButtonWidgetDidToggle(push, pushLayer.view()).has_value());
    EXPECT_EQ(host.actions.size(), 1) << "no editor, no action";
    settle();
    EXPECT_EQ(historyRows(), rows) << "push buttons store nothing";
}

TEST_F(FormFieldsTest, ChoicesAndTextsAreStoredOnlyWhenTheyChange)
{
    auto choice = field(kinds::WidgetChoice, {0, 0, 100, 20});
    // The choices are kept as one string, joined by the separator seen here.
    choice->setChoices(QStringLiteral("red%#&$green%#&$blue"));
    choice->setWidgetStringValue(QStringLiteral("red"));
    auto text = field(kinds::WidgetText, {0, 40, 100, 20});
    save();
    const int rows = historyRows();
    IAnnotLayer choiceLayer(environment());
    ASSERT_TRUE(choiceLayer.attachMediaOrCoverView(choice, false, 1));
    // "red" is already the stored value, so no token comes back and no save is made.
    EXPECT_FALSE(choiceLayer.formChoiceWidgetDidChange(choice, QStringLiteral("red")).has_value());
    const auto token = choiceLayer.formChoiceWidgetDidChange(choice, QStringLiteral("blue"));
    ASSERT_TRUE(token.has_value());
    IAnnotLayer textLayer(environment());
    ASSERT_TRUE(textLayer.attachMediaOrCoverView(text, false, 1));
    ASSERT_TRUE(textLayer.formTextWidgetDidChange(text, QStringLiteral("typed"), 15.5).has_value());
    settle();
    EXPECT_EQ(stored(*choice->recordName())->widgetStringValue(), QStringLiteral("blue"));
    EXPECT_EQ(tokenOf(choice), *token);
    const auto storedText = stored(*text->recordName());
    EXPECT_EQ(storedText->widgetStringValue(), QStringLiteral("typed"));
    // The size is given as a double and stored as a float. 15.5 is exact in both, so comparing for
    // equality is sound.
    EXPECT_EQ(storedText->fontSize(), 15.5f) << "stored with the font size the view shows";
    // One row for the choice and one for the text: picking "red" again added none.
    EXPECT_EQ(historyRows(), rows + 2);
    EXPECT_FALSE(textLayer.formTextWidgetDidChange(storedText, QStringLiteral("typed"), 15.5).has_value());
}

TEST_F(FormFieldsTest, TheViewThatStoredAChangeKeepsItsStateAndTheOthersRedraw)
{
    auto a = radio(QStringLiteral("g"), 1);
    auto b = radio(QStringLiteral("g"), 0);
    save();
    auto layerA = shown(a);
    auto layerB = shown(b);
    auto *viewA = dynamic_cast<FormWidgetButtonItem *>(layerA->view());
    auto *viewB = dynamic_cast<FormWidgetButtonItem *>(layerB->view());
    ASSERT_TRUE(viewA && viewB);
    EXPECT_TRUE(viewA->look().isOn);
    EXPECT_FALSE(viewB->look().isOn);

    // A click on b: the view turns on at once.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setPos({10, 10});
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    release.setPos({10, 10});
    scene.sendEvent(viewB, &press);
    scene.sendEvent(viewB, &release);
    // Checked before settle(), so this is the view's own immediate change and not the stored
    // record coming back.
    EXPECT_TRUE(viewB->look().isOn);
    settle();
    // The overlay hands the saved records over and asks both views to refresh.
    layerA->setAnnotation(stored(*a->recordName()));
    // Both views get fresh records carrying the same new token. The result of
    // updateFromAnnotation() tells whether that token was news to the view: b took it over when it
    // stored the change, so only a has to read its state again.
    layerB->setAnnotation(stored(*b->recordName()));
    EXPECT_FALSE(viewB->updateFromAnnotation()) << "b applied the token itself";
    EXPECT_TRUE(viewA->updateFromAnnotation()) << "a got the new token and redraws";
    EXPECT_FALSE(viewA->look().isOn);
}

TEST_F(FormFieldsTest, EachFieldTypeGetsItsView)
{
    struct Row {
        const char *name;
        QString fieldType;
        int maximumLength;
        bool comb;
        bool list;
        FormWidgetViewKind kind;
    };
    // The comb look needs both the flag and a maximum length, since the length gives the number of
    // boxes; with a length of 0 the field falls back to plain text. For choices the list flag
    // alone decides between list and drop-down.
    const std::vector<Row> rows = {
        {"button", kinds::WidgetButton, 0, false, false, FormWidgetViewKind::Button},
        {"comb text", kinds::WidgetText, 6, true, false, FormWidgetViewKind::CombText},
        {"comb flag without length", kinds::WidgetText, 0, true, false, FormWidgetViewKind::Text},
        {"plain text", kinds::WidgetText, 6, false, false, FormWidgetViewKind::Text},
        {"list", kinds::WidgetChoice, 0, false, true, FormWidgetViewKind::List},
        {"drop-down", kinds::WidgetChoice, 0, false, false, FormWidgetViewKind::Combobox},
        {"signature (unknown)", QStringLiteral("/Sig"), 0, false, false, FormWidgetViewKind::None},
    };
    for (const Row &row : rows) {
        auto a = field(row.fieldType, {0, 0, 100, 20});
        a->setMaximumLength(row.maximumLength);
        a->setHasComb(row.comb);
        a->setIsListChoice(row.list);
        EXPECT_EQ(formWidgetViewKind(*a), row.kind) << row.name;
        IAnnotLayer layer(environment());
        // Attaching succeeds even for the unknown type. Whether there is anything to show is seen
        // only from view(), so callers must test it for null.
        EXPECT_TRUE(layer.attachMediaOrCoverView(a, false, 1)) << row.name;
        EXPECT_EQ(layer.view() != nullptr, row.kind != FormWidgetViewKind::None) << row.name;
        EXPECT_EQ(layer.layer(), nullptr) << row.name;
    }
}

TEST(WidgetReadingOrderTest, TabFollowsLinesThenColumns)
{
    // The first two frames span 10 to 30 and 12 to 32 vertically, so they share a line and are
    // ordered from left to right. The third begins at 60 and forms the next line.
    const QList<QRectF> frames{{10, 10, 100, 20}, {200, 12, 100, 20}, {10, 60, 100, 20}};
    EXPECT_EQ(sortWidgetsInReadingOrder(frames), (QList<int>{0, 1, 2}));
    EXPECT_EQ(neighbourInReadingOrder(frames, 0, true), 1) << "their extents overlap, 200 > 10";
    EXPECT_EQ(neighbourInReadingOrder(frames, 1, true), 2);
    EXPECT_EQ(neighbourInReadingOrder(frames, 2, true), std::nullopt) << "no wrap-around";
    EXPECT_EQ(neighbourInReadingOrder(frames, 0, false), std::nullopt);
    EXPECT_EQ(neighbourInReadingOrder(frames, 2, false), 1);
    // An index outside the list has no neighbour, just like the last field going forward.
    EXPECT_EQ(neighbourInReadingOrder(frames, 5, true), std::nullopt);
    const QList<QRectF> reversed{{10, 60, 100, 20}, {200, 12, 100, 20}, {10, 10, 100, 20}};
    // The result holds indexes into the list as given, not the frames: the top left field is the
    // last entry here, so 2 comes first.
    EXPECT_EQ(sortWidgetsInReadingOrder(reversed), (QList<int>{2, 1, 0}));
    // Touching is not overlapping.
    EXPECT_EQ(sortWidgetsInReadingOrder({{200, 20, 10, 10}, {10, 30, 10, 10}}), (QList<int>{0, 1}));
}

TEST_F(FormFieldsTest, TabAndShiftTabMoveBetweenTextFieldsIncludingCombFields)
{
    auto first = field(kinds::WidgetText, {10, 10, 100, 20});
    auto second = field(kinds::WidgetText, {200, 12, 100, 20});
    // A comb field in the middle of the order shows that Tab neither skips it nor gets stuck in
    // it.
    second->setMaximumLength(4);
    second->setHasComb(true);
    auto third = field(kinds::WidgetText, {10, 60, 100, 20});
    save();
    auto l1 = shown(first);
    auto l2 = shown(second);
    auto l3 = shown(third);
    auto *v1 = dynamic_cast<FormTextFieldItem *>(l1->view());
    auto *v2 = dynamic_cast<FormTextFieldItem *>(l2->view());
    auto *v3 = dynamic_cast<FormTextFieldItem *>(l3->view());
    ASSERT_TRUE(v1 && v2 && v3);
    EXPECT_TRUE(v2->isComb());
    // An item in an inactive scene reports no focus even after setFocus(). No window is shown
    // here, so the scene is told directly that its window became active.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&scene, &activate);

    v1->setFocus();
    ASSERT_TRUE(v1->hasFocus());
    typeText(scene, QStringLiteral("ab"));
    sendKey(scene, Qt::Key_Tab);
    EXPECT_TRUE(v2->hasFocus());
    EXPECT_FALSE(v1->isEditing()) << "editing ended in the field left";
    sendKey(scene, Qt::Key_Tab);
    EXPECT_TRUE(v3->hasFocus());
    // Qt delivers Shift and Tab as a key of its own, Key_Backtab, with the Shift modifier still
    // set.
    sendKey(scene, Qt::Key_Backtab, {}, Qt::ShiftModifier);
    EXPECT_TRUE(v2->hasFocus());
    sendKey(scene, Qt::Key_Backtab, {}, Qt::ShiftModifier);
    EXPECT_TRUE(v1->hasFocus());
    sendKey(scene, Qt::Key_Backtab, {}, Qt::ShiftModifier);
    EXPECT_TRUE(v1->hasFocus()) << "Shift-Tab from the first field does nothing";
    // The text was stored when the first Tab ended the editing, and that save may still be on its
    // way.
    settle();
    EXPECT_EQ(stored(*first->recordName())->widgetStringValue(), QStringLiteral("ab"))
        << "the text left was stored";
}

// A single-line field no higher than its font: the text sits half the descender below the centre, so
// its descenders reach below the field. Everything the view draws, typed text and caret included, lies
// in the rectangle it reports, which the view repaints as the user types; ink beyond it was cut off.
TEST_F(FormFieldsTest, ATextFieldReportsTheRectangleItsTextIsDrawnIn)
{
    struct Row {
        const char *why;
        QRectF rect;
        bool comb;
    };
    const Row rows[] = {
        {"a field as high as its 12-point font", {10, 10, 160, 13}, false},
        {"a comb field as tight", {10, 40, 160, 13}, true},
        {"a roomy field", {10, 70, 160, 30}, false},
    };
    for (const Row &row : rows) {
        auto text = field(kinds::WidgetText, row.rect);
        // Chosen for its descenders (g, y, p, j), which are what reaches below a tight field.
        text->setWidgetStringValue(QStringLiteral("gypsy jig"));
        if (row.comb) {
            text->setHasComb(true);
            // Nine boxes for the nine characters of "gypsy jig", so the comb field shows the whole
            // value.
            text->setMaximumLength(9);
        }
        save();
        auto layer = shown(text);
        auto *view = dynamic_cast<FormTextFieldItem *>(layer->view());
        ASSERT_NE(view, nullptr) << row.why;
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&scene, &activate);
        view->setFocus();
        typeText(scene, QStringLiteral("qy"));
        // While the field is being edited its caret is drawn too and has to lie within the
        // reported rectangle as well.
        ASSERT_TRUE(view->isEditing()) << row.why;

        // Drawn at four times its size into a picture with room on every side.
        constexpr int kScale = 4, kRoom = 20;
        // For a 160 by 13 field this is (160 + 40) × 4 = 800 pixels wide and (13 + 40) × 4 = 212
        // high.
        QImage picture(QSize(int(row.rect.width()) + 2 * kRoom, int(row.rect.height()) + 2 * kRoom) * kScale,
                       QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            // Scaled first, so the following translation is measured in field units: the field's
            // origin lands on pixel 80, which is 20 × 4.
            painter.scale(kScale, kScale);
            painter.translate(kRoom, kRoom);
            QStyleOptionGraphicsItem option;
            // Painted directly instead of through the scene, so the rectangle the view reports has
            // no influence on what is drawn and the two can be compared.
            view->paint(&painter, &option, nullptr);
        }
        // Starts out null, and uniting a null rectangle with the first inked pixel gives just that
        // pixel. Pixels are mapped back to field units: pixel 80 becomes 80 / 4 - 20 = 0 and pixel
        // 79 becomes -0.25, already outside the field. Very faint pixels, with an alpha of 8 or
        // less, are ignored.
        QRectF inked;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (qAlpha(picture.pixel(x, y)) > 8)
                    inked |= QRectF(double(x) / kScale - kRoom, double(y) / kScale - kRoom, 1.0 / kScale, 1.0 / kScale);
        ASSERT_FALSE(inked.isEmpty()) << row.why;
        const QRectF reported = view->boundingRect();
        EXPECT_TRUE(reported.contains(inked)) << row.why << ": drawn over (" << inked.left() << ", " << inked.top()
                                              << ")-(" << inked.right() << ", " << inked.bottom() << "), reported down to "
                                              << reported.bottom();
        // Editing is ended while the layer is still alive, since both go at the end of this round
        // and the next field needs the focus.
        view->endEditing();
    }
}

TEST_F(FormFieldsTest, EnteringACombFieldAndLeavingWithoutTypingKeepsItsLongerValue)
{
    // A file's comb field may hold more characters than it has boxes: it shows them cut, and only a
    // change the user types is stored.
    auto comb = field(kinds::WidgetText, {10, 10, 100, 20});
    // Three boxes for six characters: "ABC" is shown, and "DEF" exists only in the record.
    comb->setMaximumLength(3);
    comb->setHasComb(true);
    comb->setWidgetStringValue(QStringLiteral("ABCDEF"));
    auto other = field(kinds::WidgetText, {10, 60, 100, 20});
    save();
    auto layer = shown(comb);
    auto otherLayer = shown(other);
    auto *view = dynamic_cast<FormTextFieldItem *>(layer->view());
    ASSERT_TRUE(view && view->isComb());
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&scene, &activate);

    view->setFocus();
    // Tab ends the editing. The cut text "ABC" differs from the stored value, so comparing the two
    // is not enough to tell whether the user changed anything.
    sendKey(scene, Qt::Key_Tab);
    settle();
    EXPECT_EQ(stored(*comb->recordName())->widgetStringValue(), QStringLiteral("ABCDEF"))
        << "nothing typed, nothing stored";

    view->setFocus();
    // Works on the text shown: "ABC" loses its last letter and becomes "AB", then "x" fills the
    // third box. From this point the edited text replaces the whole value, and "DEF" is gone.
    sendKey(scene, Qt::Key_Backspace);
    typeText(scene, QStringLiteral("x"));
    sendKey(scene, Qt::Key_Tab);
    settle();
    EXPECT_EQ(stored(*comb->recordName())->widgetStringValue(), QStringLiteral("ABx")) << "a typed change is stored";
}

TEST(FieldEditStateTest, KeepsToTheMaximumLengthAndOneLine)
{
    // The arguments are the text, the maximum length and whether several lines are allowed. Five
    // characters leave room for two more: "d\ne" becomes "d e", of which "d " still fits.
    FieldEditState single(QStringLiteral("abc"), 5, false);
    EXPECT_TRUE(single.insert(QStringLiteral("d\ne")));
    EXPECT_EQ(single.text(), QStringLiteral("abcd ")) << "a line break becomes a blank, the rest is cut";
    // The text is full, so nothing changes and false is returned, as for the backspace at the
    // start below.
    EXPECT_FALSE(single.insert(QStringLiteral("x")));
    single.moveHome();
    EXPECT_FALSE(single.backspace());
    // Removes the character after the caret, the "a", as the caret is still at the start.
    EXPECT_TRUE(single.deleteForward());
    EXPECT_EQ(single.text(), QStringLiteral("bcd "));

    // A maximum length of 0 means no limit. With several lines allowed a break is kept, and a
    // carriage return with its line feed counts as one break.
    FieldEditState multi(QString(), 0, true);
    multi.insert(QStringLiteral("one\r\ntwo"));
    EXPECT_EQ(multi.text(), QStringLiteral("one\ntwo"));
    // The limit holds for the starting text as well, not only for what is typed.
    EXPECT_EQ(FieldEditState(QStringLiteral("toolong"), 3, false).text(), QStringLiteral("too"));
}

TEST(WidgetFontFittingTest, ScalesTheFontToTheView)
{
    // The arguments are the size of the text, the size of the view, the font size and whether it
    // may only shrink. The height factor leaves 2 points free: (20 - 2) / 14 = 1.2857, smaller
    // than 160 / 80 = 2, so it decides.
    const auto grown = fittingFontSize({80, 14}, {160, 20}, 12, false);
    ASSERT_TRUE(grown.has_value());
    EXPECT_NEAR(*grown, 15.43, 0.01) << "min(2, 1.2857) × 12";
    EXPECT_FALSE(fittingFontSize({80, 14}, {160, 20}, 12, true).has_value()) << "only shrinking";
    // Here the width decides: 40 / 80 = 0.5 halves the size to 6, and shrinking is allowed.
    const auto shrunk = fittingFontSize({80, 14}, {40, 20}, 12, true);
    ASSERT_TRUE(shrunk.has_value());
    EXPECT_NEAR(*shrunk, 6, 1e-9);
    // (15.6 - 2) / 14 × 12 is about 11.66, only 0.34 from the present size, too little to change
    // the font for.
    EXPECT_FALSE(fittingFontSize({80, 14}, {80, 15.6}, 12, false).has_value()) << "within 0.5: kept";
    // A text without width gives no ratio to work with, so there is no result.
    EXPECT_FALSE(fittingFontSize({0, 14}, {80, 20}, 12, false).has_value());
}

TEST_F(FormFieldsTest, MultiLineAndEmptyFieldsKeepTheirFont)
{
    auto multi = field(kinds::WidgetText, {0, 0, 300, 100});
    multi->setWidgetStringValue(QStringLiteral("text"));
    multi->setIsMultiline(true);
    EXPECT_FALSE(widgetFittingFontSize(*multi, {300, 100}, false).has_value());
    auto bare = field(kinds::WidgetText, {0, 0, 300, 100});
    bare->setIncludeText(false);
    EXPECT_FALSE(widgetFittingFontSize(*bare, {300, 100}, false).has_value());
    // The control case: same rectangle and same text as the first field but on one line, so the
    // missing results above come from the flags and not from the size.
    auto single = field(kinds::WidgetText, {0, 0, 300, 100});
    single->setWidgetStringValue(QStringLiteral("text"));
    EXPECT_TRUE(widgetFittingFontSize(*single, {300, 100}, false).has_value());
}

TEST_F(FormFieldsTest, PasswordsAreShownMaskedAndNoValueIsLogged)
{
    const QString secret = QStringLiteral("hunter2-secret");
    auto password = field(kinds::WidgetText, {0, 0, 200, 24});
    password->setIsPasswordField(true);
    password->setWidgetStringValue(secret);
    auto plain = field(kinds::WidgetText, {0, 40, 200, 24});
    save();
    // One bullet for each character: the length can be seen but not the text.
    EXPECT_EQ(formFieldLook(*password).shownValue(), QString(secret.size(), QChar(0x2022)));

    // Starts after the setup was saved and stays to the end, so it covers showing the field,
    // typing in it and storing it.
    LogCapture log;
    auto passwordLayer = shown(password);
    auto *view = dynamic_cast<FormTextFieldItem *>(passwordLayer->view());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shownText(), QString(secret.size(), QChar(0x2022)));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&scene, &activate);
    view->setFocus();
    // The key goes into the real text behind the bullets; the stored value checked at the end has
    // the "X" appended.
    typeText(scene, QStringLiteral("X"));
    EXPECT_EQ(view->shownText(), QString(secret.size() + 1, QChar(0x2022))) << "masked while typing too";
    view->endEditing();

    auto plainLayer = shown(plain);
    // An ordinary field is given the same text, because values of unmasked fields must not be
    // logged either.
    ASSERT_TRUE(plainLayer->formTextWidgetDidChange(plain, secret, 12).has_value());
    settle();
    EXPECT_EQ(stored(*password->recordName())->widgetStringValue(), secret + QStringLiteral("X"));
    EXPECT_FALSE(log.all().contains(secret)) << log.all().toStdString();
}

TEST_F(FormFieldsTest, ADropDownOpensTheChoicesAndAListPicksTheRowClicked)
{
    auto dropDown = field(kinds::WidgetChoice, {0, 0, 120, 20});
    dropDown->setChoices(QStringLiteral("one%#&$two%#&$three"));
    auto list = field(kinds::WidgetChoice, {0, 40, 120, 80});
    list->setChoices(QStringLiteral("one%#&$two%#&$three"));
    list->setIsListChoice(true);
    save();
    auto dropLayer = shown(dropDown);
    auto *drop = dynamic_cast<FormChoiceItem *>(dropLayer->view());
    ASSERT_NE(drop, nullptr);
    // A complete left click inside the drop-down, in the item's own coordinates, which is what
    // makes it ask the host's presenter to show the choices.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setPos({5, 5});
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    release.setPos({5, 5});
    scene.sendEvent(drop, &press);
    scene.sendEvent(drop, &release);
    EXPECT_EQ(host.fakePresenter.shownChoices, (QStringList{"one", "two", "three"}));
    // The fake presenter keeps the callback it was given, so calling it stands in for the user
    // picking an entry. Checked first, since calling an empty function would throw.
    ASSERT_TRUE(host.fakePresenter.pickChoice);
    host.fakePresenter.pickChoice(QStringLiteral("three"));
    EXPECT_EQ(drop->look().value, QStringLiteral("three"));

    auto listLayer = shown(list);
    auto *rows = dynamic_cast<FormChoiceItem *>(listLayer->view());
    ASSERT_NE(rows, nullptr);
    // The height of one row, taken from the metrics of the font the view itself uses, so the test
    // does not depend on the font installed.
    const double t = text::pageFontMetrics(rows->look().font).height();
    // Rows start 1 point below the top, so 1 + 1.5 rows is the middle of the second row, index 1.
    // With three choices, 1 + 3.5 rows would be the middle of a fourth.
    const auto second = rows->rowAt({10, 1 + 1.5 * t});
    ASSERT_EQ(second, 1);
    EXPECT_FALSE(rows->rowAt({10, 1 + 3.5 * t}).has_value()) << "below the last choice";
    rows->choose(rows->look().choices[*second]);
    settle();
    EXPECT_EQ(stored(*dropDown->recordName())->widgetStringValue(), QStringLiteral("three"));
    EXPECT_EQ(stored(*list->recordName())->widgetStringValue(), QStringLiteral("two"));
}

namespace {

// The copy an import keeps of a list box (six rows, "a" to "f") whose file chose "b" and "d".
QByteArray listChoosingTwoRows()
{
    // A document with a single widget. The field flags carry the PDF multi-select bit, so the
    // value may be an array naming two options.
    fixtures::AnnotatedPdf pdf;
    pdf.annotate(0, "<< /Subtype /Widget /FT /Ch /Ff 2097152 /T (letters) /Opt [(a) (b) (c) (d) (e) (f)] "
                    "/V [(b) (d)] /Rect [100 500 200 640] /DA (/Helv 12 Tf 0 g) >>");
    // Page 0, annotation 0: the one added above.
    return pdf::Document::fromBytes(pdf.bytes()).value().singleAnnotationBytes(0, 0).value();
}

// The bands of chosen rows the view paints down its middle.
int markedBands(FormChoiceItem &view)
{
    // Looks only at the pixels of the middle column and counts how often a run of the marking
    // colour begins. Chosen rows next to each other would merge into one band, so the rows under
    // test need an unchosen one between them.
    const QSize size = view.size().toSize();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        view.paint(&painter, nullptr, nullptr);
    }
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < size.height(); ++y) {
        const QColor c = image.pixelColor(size.width() / 2, y);
        // A tolerance on each channel, so small rounding differences in the painted colour do not
        // break a band apart.
        const bool marked =
            std::abs(c.red() - 153) < 8 && std::abs(c.green() - 193) < 8 && std::abs(c.blue() - 241) < 8;
        // Adds 1 only on the first pixel of a band, when the pixel above was not marked.
        bands += marked && !inBand;
        inBand = marked;
    }
    return bands;
}

}  // namespace

// The canvas marks the rows a list box's file chose as the drawn pages do, while its value is the file's.
TEST_F(FormFieldsTest, AListWhoseFileChoseSeveralRowsMarksEachUntilOneIsPicked)
{
    auto list = field(kinds::WidgetChoice, {0, 0, 100, 140});
    list->setChoices(QStringLiteral("a%#&$b%#&$c%#&$d%#&$e%#&$f"));
    list->setIsListChoice(true);
    // The record's value can name just one row. It agrees with the file's choice here, which is
    // the condition for the rows of the file to count.
    list->setWidgetStringValue(QStringLiteral("b"));
    list->setPdfAnnotData(listChoosingTwoRows());
    // The same box without the file's bytes, to show that the second band comes from them and not
    // from the value.
    auto single = field(kinds::WidgetChoice, {0, 200, 100, 140});
    single->setChoices(*list->choices());
    single->setIsListChoice(true);
    single->setWidgetStringValue(QStringLiteral("b"));
    save();

    auto singleLayer = shown(single);
    auto *one = dynamic_cast<FormChoiceItem *>(singleLayer->view());
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(markedBands(*one), 1) << "without its file's choice, the row of its value";

    auto listLayer = shown(list);
    auto *rows = dynamic_cast<FormChoiceItem *>(listLayer->view());
    ASSERT_NE(rows, nullptr);
    // Indexes start at 0, so "b" and "d" are rows 1 and 3, with "c" keeping their bands apart.
    EXPECT_EQ(rows->look().chosenRows(), (QList<int>{1, 3}));
    EXPECT_EQ(markedBands(*rows), 2) << "both rows the file chose, apart";

    // The new value no longer matches what the file chose, so the two rows of the file are dropped
    // although its bytes are still in the record.
    rows->choose(QStringLiteral("e"));
    settle();
    EXPECT_EQ(stored(*list->recordName())->widgetStringValue(), QStringLiteral("e"));
    EXPECT_EQ(markedBands(*rows), 1) << "a row picked is the one chosen";
    // A second layer starts without the first view's state, so what it marks can come only from
    // the record.
    auto againLayer = shown(list);
    auto *again = dynamic_cast<FormChoiceItem *>(againLayer->view());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(markedBands(*again), 1) << "and stays so when the record is read again";
}

// A list scrolled to show its chosen row picks the row shown under a click, not the one that would be
// there unscrolled.
TEST_F(FormFieldsTest, AListScrolledToItsChosenRowPicksTheRowShownUnderAClick)
{
    // Only 40 points high for six rows, with the fifth one chosen, so the list cannot show "e"
    // without scrolling.
    auto list = field(kinds::WidgetChoice, {0, 0, 100, 40});
    list->setChoices(QStringLiteral("a%#&$b%#&$c%#&$d%#&$e%#&$f"));
    list->setIsListChoice(true);
    list->setWidgetStringValue(QStringLiteral("e"));
    save();
    auto layer = shown(list);
    auto *rows = dynamic_cast<FormChoiceItem *>(layer->view());
    ASSERT_NE(rows, nullptr);
    const double t = text::pageFontMetrics(rows->look().font).height();
    // Asked with the same height as the field, 40, so that it gives the row the view itself starts
    // from.
    const int first = firstShownListRow(rows->look(), 40);
    // Guards the checks below: in an unscrolled list the row under the pointer and the row index
    // would agree anyway, and the test would prove nothing.
    ASSERT_GT(first, 0) << "a box of a few rows scrolled to show \"e\"";
    EXPECT_EQ(rows->rowAt({10, 1 + 0.5 * t}), first) << "the top row shown";
    // Each position is the middle of a shown row, counted from the first one visible: if the list
    // began at row 3, the second row shown would be index 4.
    EXPECT_EQ(rows->rowAt({10, 1 + 1.5 * t}), first + 1);
}
