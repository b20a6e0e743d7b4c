/*
 * Drives the text list through scene events and checks what is stored as well as what is drawn. A
 * press on the layer puts its one editor into a cell; keys and input-method events sent to the
 * scene reach that editor, which passes the text on to the paragraph, and the controller's
 * snapshot and frames tell the layer what to show. So a test loads a note, presses a paragraph and
 * then types. Results are read wherever they matter: in the snapshot, the editor, the delegate's
 * calls, the stored entities or the rendered pixels.
 */
#include "Screenshot.h"
#include "TextNoteFixture.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/text/AttributedStringCoder.h"
#include "textnotes/ITextDragItem.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ITextListViewControllerDelegate.h"
#include "textnotes/ParagraphCellItem.h"
#include "textnotes/ParagraphEditorItem.h"
#include "textnotes/TextMeasurer.h"
#include "textnotes/TextListLayer.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextCursor>

#include <functional>

using persistence::TToggleType;

// The text list on a real scene, typed into through key events as a user types.
class TextListLayerTest : public TextNoteFixture {
public:
    void SetUp() override
    {
        TextNoteFixture::SetUp();
        scene = std::make_unique<QGraphicsScene>(QRectF(0, 0, 612, 792));
        list = std::make_unique<textnotes::ITextListViewController>(*manager);
        // Nothing in this fixture calls setView(): the tests rely on the layer being the list's
        // view from its construction on.
        layer = std::make_unique<textnotes::TextListLayer>(*scene, *list, 10);
        view = std::make_unique<QGraphicsView>(scene.get());
        view->resize(640, 500);
        view->show();
        // A scene passes key events to its focus item, and focus needs an active window. The view
        // is therefore shown and activated, and the event loop turned, before a test types.
        view->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The view shows the scene, and the layer was built on the scene and the list, so users go
        // before what they use. One test resets the layer itself; a second reset() does nothing.
        view.reset();
        layer.reset();
        list.reset();
        scene.reset();
        TextNoteFixture::TearDown();
    }
    // Sends the press only, without a release. sendEvent delivers it at once, so the next line of
    // a test already sees the result.
    void key(int code, const QString &text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, code, mods, text);
        QApplication::sendEvent(scene.get(), &press);
    }
    void typeText(const QString &text)
    {
        // The character travels as the event's text with key code 0, so no shortcut can match it.
        // The loop goes by UTF-16 units, which would split a character outside the basic plane
        // into two events.
        for (QChar c : text)
            key(0, QString(c));
    }
    // The texts of the controller's main section in order; children of a closed toggle are not
    // part of it.
    QStringList shown() const
    {
        QStringList out;
        for (const auto &p : list->snapshot().main())
            out << p->attributedText().string();
        return out;
    }
    // A point for pressing into the text: 30 points across is past the 20-point marker room of a
    // paragraph at level 0, and 4 points down is on its first line.
    QPointF inside(int item) const
    {
        const QRectF cell = list->frames().cellFrames.value(*list->paragraphAt(item)->recordName());
        return cell.topLeft() + QPointF(30, 4);
    }

    QRectF cellFrame(int item) const { return list->frames().cellFrames.value(*list->paragraphAt(item)->recordName()); }
    // The darkest grey drawn in the scene's rectangle on a white page (255: nothing drawn there).
    int darkestIn(const QRectF &sceneRect) const
    {
        // Two pixels per point, so thin strokes of small text leave dark enough pixels to find.
        QImage image((sceneRect.size() * 2).toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // Rendering takes in the scene's background too, so tests that compare greys set it to
        // white first.
        scene->render(&painter, QRectF(QPointF(), image.size()), sceneRect);
        painter.end();
        int darkest = 255;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        return darkest;
    }

    std::unique_ptr<QGraphicsScene> scene;
    std::unique_ptr<textnotes::ITextListViewController> list;
    std::unique_ptr<textnotes::TextListLayer> layer;
    std::unique_ptr<QGraphicsView> view;
};

TEST_F(TextListLayerTest, EveryShownParagraphIsOneCellAndOnlyTheEditedOneHasAnEditor)
{
    auto col = singleColumnBlock(0);
    for (int i = 0; i < 50; ++i)
        paragraph(col, QString("paragraph %1").arg(i));
    list->loadNote(note);
    // Loading alone makes the cells; the editor comes only with a press.
    EXPECT_EQ(layer->cellCount(), 50);
    EXPECT_FALSE(layer->isEditing());
    ASSERT_TRUE(layer->pressAt(inside(3)));
    EXPECT_TRUE(layer->editor().isVisible());
    EXPECT_EQ(layer->editor().paragraph(), list->paragraphAt(3));
    EXPECT_FALSE(layer->pressAt(QPointF(5, 5))) << "the margin holds no cell";
}

TEST_F(TextListLayerTest, TypingReturnTabAndBackspaceThroughTheEditor)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "", 0, TToggleType::Bullet);
    list->loadNote(note);
    ASSERT_TRUE(layer->pressAt(inside(0)));
    typeText("abcdef");
    EXPECT_EQ(shown(), QStringList({"abcdef"}));
    // textCursor() returns a copy, so the moved cursor has to be handed back with setTextCursor()
    // to take effect.
    QTextCursor cursor = layer->editor().textCursor();
    cursor.setPosition(3);
    layer->editor().setTextCursor(cursor);
    key(Qt::Key_Return);
    EXPECT_EQ(shown(), QStringList({"abc", "def"}));
    EXPECT_EQ(layer->editor().paragraph(), list->paragraphAt(1));
    // After the split the caret goes on at the start of the new second paragraph, and the editor
    // has moved there with it.
    EXPECT_EQ(layer->editor().textCursor().position(), 0);
    EXPECT_EQ(layer->editor().toPlainText(), "def");
    key(Qt::Key_Tab);
    EXPECT_EQ(list->paragraphAt(1)->indentLevelValue(), 1);
    EXPECT_EQ(layer->editor().toPlainText(), "def") << "the tab is not typed";
    // The caret is at the start of a paragraph indented by the Tab above. Backspace joins it to
    // the one before in a single step, without taking the indent back first, and the caret lands
    // at the seam, position 3.
    key(Qt::Key_Backspace);
    EXPECT_EQ(shown(), QStringList({"abcdef"}));
    EXPECT_EQ(layer->editor().toPlainText(), "abcdef");
    EXPECT_EQ(layer->editor().textCursor().position(), 3);
    // Typing once more shows that the editor is now tied to the joined paragraph and not to the
    // one that went away.
    typeText("X");
    EXPECT_EQ(shown(), QStringList({"abcXdef"}));
}

// Compose keys and CJK input methods type through input-method events, not keys: a commit types at the
// caret, a composition shows without being stored, and its commit is stored and saved like typing.
TEST_F(TextListLayerTest, InputMethodsTypeIntoTheEditedParagraph)
{
    auto col = singleColumnBlock(0);
    auto edited = paragraph(col, "caf");
    paragraph(col, "below");
    // Stores the starting text, so the only change left to save later is what the input method
    // types.
    save(false);
    list->loadNote(note);
    ASSERT_TRUE(layer->pressAt(inside(0)));
    QTextCursor cursor = layer->editor().textCursor();
    cursor.movePosition(QTextCursor::End);
    layer->editor().setTextCursor(cursor);
    int saves = 0;
    QObject::connect(list.get(), &textnotes::ITextListViewController::saved, [&] { ++saves; });
    const auto send = [&](QInputMethodEvent &event) { QApplication::sendEvent(scene.get(), &event); };

    QInputMethodEvent accent;
    accent.setCommitString(QStringLiteral("\u00e9"));
    send(accent);
    EXPECT_EQ(layer->editor().toPlainText(), QStringLiteral("caf\u00e9"));
    EXPECT_EQ(edited->attributedText().string(), QStringLiteral("caf\u00e9"));

    // An event with a preedit text and no commit string, as an input method sends while the user
    // is still choosing.
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    send(composing);
    EXPECT_EQ(edited->attributedText().string(), QStringLiteral("caf\u00e9")) << "a composition is not text yet";
    QInputMethodEvent composed;
    // The commit takes the place of the composition. If "ni" stayed behind, the text would hold it
    // before the committed character.
    composed.setCommitString(QStringLiteral("\u4f60"));
    send(composed);
    EXPECT_EQ(layer->editor().toPlainText(), QStringLiteral("caf\u00e9\u4f60"));
    // Position 5 counts c, a, f, the accented e and the one committed ideograph, each a single
    // UTF-16 unit.
    EXPECT_EQ(layer->editor().textCursor().position(), 5) << "the caret after the committed text";
    EXPECT_EQ(shown(), QStringList({QStringLiteral("caf\u00e9\u4f60"), QStringLiteral("below")}));

    // The save is made later from the event loop, so the test waits for it rather than checking
    // right after the commit.
    ASSERT_TRUE(test::spinUntil([&] { return saves == 1; })) << "saved as typing is";
    settle();
    EXPECT_FALSE(main()->hasChanges());
    // Read back from the file, past every context of the manager.
    auto reader = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                      manager->coordinator().shared_from_this());
    const auto read = persistence::fetchObjectByRecordName<persistence::TParagraph>(*edited->recordName(), *reader);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->attributedText().string(), QStringLiteral("caf\u00e9\u4f60"));
}

// A restyle from outside (the toolbar's font) is one step of the paragraph editor's own undo history:
// undo takes the restyle back first, then the typing before it, and redo brings both again; the stored
// paragraph follows every step.
TEST_F(TextListLayerTest, ARestyleWhileTypingIsOneUndoStepBeforeTheTyping)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "");
    list->loadNote(note);
    ASSERT_TRUE(layer->pressAt(inside(0)));
    typeText("Hello World");
    textnotes::ParagraphEditorItem &editor = layer->editor();
    QTextCursor cursor = editor.textCursor();
    // The anchor at 6 and the caret at 11 select "World".
    cursor.setPosition(6);
    cursor.setPosition(11, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);

    // A copy of the state before the restyle, kept to compare with what undo and redo bring back.
    const text::AttributedString typed = list->paragraphAt(0)->attributedText();
    ASSERT_EQ(typed.string(), QStringLiteral("Hello World"));
    // Starts from the typed attributes, so the restyled text differs from the typed one only in
    // font, colour and underline.
    text::TextAttributes red = typed.attributesAt(6);
    red.font = text::Font{QStringLiteral("Courier"), 20};
    red.foregroundColor = QColor(Qt::red);
    red.underline = true;
    text::AttributedString restyled(QStringLiteral("Hello "), typed.attributesAt(0));
    restyled.append(text::AttributedString(QStringLiteral("World"), red));
    // The characters are the same as in the editor, so only their attributes change. That is what
    // lets the selection and the undo history survive the call.
    editor.setAttributedText(restyled);
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("World")) << "the selection stays";
    const text::AttributedString stored = list->paragraphAt(0)->attributedText();
    // Positions 8 and 10 lie in "World", which covers 6 to 10, and position 4 lies in "Hello",
    // which has to keep its colour.
    EXPECT_EQ(stored.attributesAt(8).foregroundColor, QColor(Qt::red));
    EXPECT_TRUE(stored.attributesAt(10).underline);
    EXPECT_NE(stored.attributesAt(4).foregroundColor, QColor(Qt::red));

    key(Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_EQ(list->paragraphAt(0)->attributedText(), typed) << "the restyle is undone first";
    // Checks only that the text changed, because how many typed characters one undo takes back is
    // not fixed here.
    key(Qt::Key_Z, {}, Qt::ControlModifier);
    EXPECT_NE(list->paragraphAt(0)->attributedText().string(), QStringLiteral("Hello World"))
        << "then the typing before it";
    key(Qt::Key_Z, {}, Qt::ControlModifier | Qt::ShiftModifier);
    // The redo brings back exactly what the last undo took, so the text is whole again but not yet
    // restyled.
    EXPECT_EQ(list->paragraphAt(0)->attributedText(), typed);
    key(Qt::Key_Z, {}, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(list->paragraphAt(0)->attributedText(), stored) << "redo restyles again";

    // Text that differs in its characters is put in place whole, as before.
    editor.setAttributedText(text::AttributedString(QStringLiteral("Other")));
    EXPECT_EQ(list->paragraphAt(0)->attributedText().string(), QStringLiteral("Other"));
}

// The list's owner hears when a paragraph's typing begins and ends: once per paragraph, the one left
// ending before the next begins; a split or a join moving the caret between paragraphs goes on typing.
TEST_F(TextListLayerTest, TypingBeginsAndEndsOncePerParagraphAndSplitsAndJoinsGoOn)
{
    struct Recorder : textnotes::ITextListViewControllerDelegate {
        QStringList calls;
        void textListDidBeginEditing() override { calls << QStringLiteral("begin"); }
        void textListDidEndEditing() override { calls << QStringLiteral("end"); }
    } told;
    auto col = singleColumnBlock(0);
    paragraph(col, "one");
    paragraph(col, "two");
    paragraph(col, "three");
    list->loadNote(note);
    // Set after loading, so the record starts empty with the first press.
    list->setDelegate(&told);
    // Each row names a step, what it does and the calls it may add. The steps build on one
    // another: the split and the join cancel out, so the note has three paragraphs again when the
    // last step presses item 2.
    const struct {
        const char *what;
        std::function<void()> step;
        QStringList added;
    } steps[] = {
        {"a press on a paragraph", [&] { ASSERT_TRUE(layer->pressAt(inside(0))); }, {"begin"}},
        {"another press in it moves the caret only", [&] { ASSERT_TRUE(layer->pressAt(inside(0))); }, {}},
        {"a press on another paragraph", [&] { ASSERT_TRUE(layer->pressAt(inside(1))); }, {"end", "begin"}},
        {"Return splits it", [&] { typeText("x"); key(Qt::Key_Return); }, {}},
        {"Backspace at the start joins it again", [&] { key(Qt::Key_Backspace); }, {}},
        {"Tab indents it", [&] { key(Qt::Key_Tab); }, {}},
        {"the editor put away", [&] { layer->endEditing(); }, {"end"}},
        {"put away again: nothing was edited", [&] { layer->endEditing(); }, {}},
        {"the edited paragraph deleted", [&] {
             // Nothing is pressed elsewhere and endEditing() is not called, so the deletion itself
             // has to end the typing.
             ASSERT_TRUE(layer->pressAt(inside(2)));
             list->deleteParagraph(2);
         }, {"begin", "end"}},
    };
    QStringList expected;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        step.step();
        expected << step.added;
        // Compares the whole history and not just the newest calls, so an extra or misplaced call
        // shows at the step that made it.
        EXPECT_EQ(told.calls, expected);
    }
    EXPECT_FALSE(layer->isEditing());
    // Typing is under way again when the layer is destroyed, which is the case in which an "end"
    // could be sent.
    ASSERT_TRUE(layer->pressAt(inside(0)));
    told.calls.clear();
    layer.reset();
    EXPECT_TRUE(told.calls.isEmpty()) << "a layer going tells nothing";
    // The recorder is local to this test and goes before the fixture's list does, so the list must
    // let go of it here.
    list->setDelegate(nullptr);
}

TEST_F(TextListLayerTest, ClickingAToggleMarkerOpensAndClosesIt)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "toggle", 0, TToggleType::Toggle);
    paragraph(col, "inside", 1);
    list->loadNote(note);
    const QRectF cell = list->frames().cellFrames.value(*list->paragraphAt(0)->recordName());
    // 8 points across lies in the 20-point marker room left of the text, so the press flips the
    // toggle instead of placing a caret.
    ASSERT_TRUE(layer->pressAt(cell.topLeft() + QPointF(8, 6)));
    EXPECT_EQ(shown(), QStringList({"toggle"}));
    EXPECT_EQ(layer->cellCount(), 1);
    // The frame read before the first press still serves: the toggle is the first paragraph, and
    // closing it does not move its top left corner.
    ASSERT_TRUE(layer->pressAt(cell.topLeft() + QPointF(8, 6)));
    EXPECT_EQ(shown(), QStringList({"toggle", "inside"}));
}

TEST_F(TextListLayerTest, AnEmptyOpenToggleInvitesAChildAndAnEmptyEditedParagraphInvitesText)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "toggle", 0, TToggleType::Toggle);
    paragraph(col, "after", 0);
    list->loadNote(note);
    // darkestIn() can report 255 for an empty place only on a white background.
    scene->setBackgroundBrush(Qt::white);
    const textnotes::ITextParams &param = list->param();
    const double line = QFontMetricsF(param.mainFont, &textnotes::pointPaintDevice()).height();
    // The invitation: 300 points wide past the marker room and the inset, at the bottom of the toggle's cell.
    const QRectF cell = cellFrame(0);
    // With the default parameters this starts 20 + 20 = 40 points into the cell, is one line plus
    // 5 points high and ends 2.5 points above the cell's bottom.
    const QRectF invitation(cell.left() + param.cvToggleLeftInset + param.cvLeftInset,
                            cell.bottom() - param.cvParagraphHeightGap * 0.5 - line - param.cvParagraphHeightGap, 300,
                            line + param.cvParagraphHeightGap);
    // The two bounds tell three cases apart: above 240 would mean nothing drawn, below 150
    // ordinary text, and between them the placeholder.
    const int faint = darkestIn(invitation);
    EXPECT_LT(faint, 240) << "the line is drawn";
    EXPECT_GT(faint, 150) << "in the placeholder grey, not as text";
    EXPECT_LT(darkestIn(QRectF(cell.left() + 20, cellFrame(1).top(), 300, line)), 100) << "the next text, in black";

    // A press on it adds an empty child one level deeper and types into it.
    ASSERT_TRUE(layer->pressAt(invitation.center()));
    ASSERT_EQ(shown(), QStringList({"toggle", "", "after"}));
    EXPECT_EQ(list->paragraphAt(1)->indentLevelValue(), 1);
    EXPECT_TRUE(layer->isEditing());
    EXPECT_EQ(layer->editor().paragraph(), list->paragraphAt(1));
    EXPECT_LT(cellFrame(0).height(), cell.height()) << "the toggle has a child: no more room for the line";

    // The empty edited paragraph shows its own placeholder from where its text starts, in a 60 % grey.
    const QRectF child = cellFrame(1);
    const QRectF textRoom(child.left() + param.cvToggleLeftInset, child.top(), 150, line);
    EXPECT_EQ(layer->editor().textCursor().position(), 0);
    const int hint = darkestIn(textRoom.adjusted(3, 0, 0, 0));  // past the caret, which is black
    EXPECT_GT(hint, 120);
    EXPECT_LT(hint, 200);
    key(Qt::Key_X, "x");
    // Starting 12 points in passes over the typed "x" and the caret, so a darker pixel here could
    // only come from the placeholder.
    EXPECT_EQ(darkestIn(textRoom.adjusted(12, 0, 0, 0)), 255) << "the first character takes the placeholder away";
    key(Qt::Key_Backspace);
    EXPECT_LT(darkestIn(textRoom.adjusted(12, 0, 0, 0)), 200) << "deleting the last one brings it back";

    // Not being typed into, an empty paragraph shows nothing.
    layer->endEditing();
    // The full room is checked this time, from where the caret stood, so neither the caret nor the
    // placeholder may remain.
    EXPECT_EQ(darkestIn(textRoom), 255);
}

TEST_F(TextListLayerTest, ListMarkersShowTheKindNotTheCount)
{
    auto col = singleColumnBlock(0);
    const struct {
        const char *text;
        TToggleType type;
        QString marker;
    } cases[] = {
        {"one", TToggleType::Number, "1."}, {"two", TToggleType::Number, "1."},   {"x", TToggleType::Alphabet, "a."},
        {"y", TToggleType::Alphabet, "a."}, {"dot", TToggleType::Bullet, "\u2022"}, {"plain", TToggleType::Nothing, ""},
        {"box", TToggleType::Check, ""},
    };
    // Paragraphs are added in table order, so index i below means both the row and the item in the
    // snapshot.
    for (const auto &c : cases)
        paragraph(col, c.text, 0, c.type);
    list->loadNote(note);
    // The second numbered paragraph still reads "1." and the second lettered one "a.", and a check
    // paragraph has no marker text.
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(textnotes::listMarker(list->snapshot(), i), cases[i].marker) << cases[i].text;
}

TEST_F(TextListLayerTest, Screenshot)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "Shopping", 0, TToggleType::Toggle);
    paragraph(col, "bread and butter", 1, TToggleType::Bullet);
    paragraph(col, "milk", 1, TToggleType::Bullet);
    paragraph(col, "First step", 0, TToggleType::Number);
    paragraph(col, "Second step, with a longer text that wraps onto a second line of the page for sure", 0,
              TToggleType::Number);
    paragraph(col, "to do", 0, TToggleType::Check);
    paragraph(col, "option", 0, TToggleType::Alphabet);
    paragraph(col, "An empty toggle", 0, TToggleType::Toggle);
    paragraph(col, "", 0);
    // A second block with two half-width columns puts side-by-side cells into the same picture.
    auto b = block(1);
    paragraph(column(b, 0, 0.5f), "Left column");
    paragraph(column(b, 1, 0.5f), "Right column");
    list->loadNote(note);
    scene->setBackgroundBrush(Qt::white);
    // Items count from 0 across the note: the first block holds items 0 to 8, and the empty
    // paragraph is its last.
    ASSERT_TRUE(layer->pressAt(inside(8)));  // the empty paragraph, being typed into
    view->centerOn(306, 250);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(view.get(), "textnotes_list_" + suffix).isEmpty());
    });
}

TEST_F(TextListLayerTest, ParagraphsDroppedFromElsewhereShowWhereTheyGoAndLandThere)
{
    auto col = singleColumnBlock(0);
    paragraph(col, "first");
    paragraph(col, "second");
    list->loadNote(note);
    // Built by hand and not started by this list's own drag, so the layer has to treat it as
    // coming from elsewhere.
    textnotes::ITextDragItem outside;
    persistence::TParagraphCodable snapshot;
    snapshot.textData = text::archiveAttributedString(text::AttributedString("dropped"));
    outside.paragraphs = {snapshot};
    QMimeData mime;
    ASSERT_TRUE(outside.writeTo(mime));
    const QRectF first = list->frames().cellFrames.value(*list->paragraphAt(0)->recordName());
    // One point above the first cell's lower edge: still inside the cell but well past its middle,
    // so the drop goes after it.
    const QPointF below(first.left() + 10, first.bottom() - 1);
    // The drop line is an item of the scene, so comparing the item count shows whether it is
    // there.
    const int itemsBefore = int(scene->items().size());

    // The drag offers both copy and move, which leaves the choice to the layer.
    QDragMoveEvent move(below.toPoint(), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    layer->dragDropEvent(&move, below);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_EQ(move.dropAction(), Qt::CopyAction) << "a drag from elsewhere copies";
    EXPECT_GT(scene->items().size(), itemsBefore) << "the drop line shows";

    QDragMoveEvent far(QPoint(10, 700), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // No cell is near a point 500 below the first one. The refusal also has to take down the line
    // the previous move put up.
    layer->dragDropEvent(&far, QPointF(first.left() + 10, first.bottom() + 500));
    EXPECT_FALSE(far.isAccepted());
    EXPECT_EQ(scene->items().size(), itemsBefore) << "no target, no feedback";

    QDropEvent drop(below, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The last move had no target, so the drop works out its place from its own point and does not
    // reuse an earlier one.
    layer->dragDropEvent(&drop, below);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(shown(), QStringList({"first", "dropped", "second"}));
    EXPECT_EQ(layer->cellCount(), 3);

    QMimeData junk;
    // The data carries the right type identifier, but its contents do not make a usable paragraph.
    // The drop has to be refused as a whole, with nothing inserted.
    junk.setData(textnotes::ITextDragItem::kTypeIdentifier, "[{\"toggleType\": 9}]");
    QDropEvent refused(below, Qt::CopyAction, &junk, Qt::LeftButton, Qt::NoModifier);
    layer->dragDropEvent(&refused, below);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(shown().size(), 3);
}

// Stored changes of shown paragraphs that arrive from elsewhere (another window, undo, sync): the cells
// take what they can in place; only a change of structure rebuilds the list.
TEST_F(TextListLayerTest, StoredChangesUpdateCellsInPlaceAndRebuildOnlyForStructure)
{
    auto col = singleColumnBlock(0);
    auto first = paragraph(col, "first");
    auto second = paragraph(col, "second");
    auto third = paragraph(col, "third");
    // Saved before the list loads, so the later saves carry only the changes under test.
    save(false);
    list->loadNote(note);
    view->viewport()->repaint();  // the cells lay their text out as they are drawn

    // Text from elsewhere: the cell shows it, no rebuild; a taller text moves the cells below.
    const double thirdTop = list->frames().cellFrames.value(*third->recordName()).top();
    // Sixty repeats wrap onto several lines, so the cell must grow and push the third paragraph
    // down.
    second->setAttributedText(text::AttributedString(QStringLiteral("second ") + QStringLiteral("grows ").repeated(60)));
    save();
    // The list reacts to a save after it has been made, so the checks wait until pending work has
    // run.
    settle();
    EXPECT_FALSE(list->coreData().shouldReload) << "a text change rebuilds nothing";
    ASSERT_TRUE(layer->shownCell(*second));
    EXPECT_EQ(layer->shownCell(*second)->text, second->attributedText());
    EXPECT_GT(list->frames().cellFrames.value(*third->recordName()).top(), thirdTop);

    // The text list's own indent is shown already when its save comes back.
    list->indentParagraph(1, 1);
    settle();
    EXPECT_EQ(second->indentLevelValue(), 1);
    EXPECT_FALSE(list->coreData().shouldReload) << "the cell already shows the level";

    // An indent from elsewhere is a change of structure.
    third->setIndentLevel(2);
    save();
    settle();
    EXPECT_TRUE(list->coreData().shouldReload);
    EXPECT_EQ(layer->shownCell(*third)->indentLevel, 2);

    // A list style from elsewhere redraws the markers in place, the numbering after it too.
    first->setToggleType(qint16(TToggleType::Number));
    second->setToggleType(qint16(TToggleType::Number));
    save();
    settle();
    // The flag was true after the indent above and is false again, so it describes the latest
    // change and does not stay set.
    EXPECT_FALSE(list->coreData().shouldReload);
    EXPECT_EQ(layer->shownCell(*first)->toggleType, qint16(TToggleType::Number));
    EXPECT_EQ(layer->shownCell(*second)->toggleType, qint16(TToggleType::Number));

    // A paragraph the list does not show asks for nothing.
    auto toggle = paragraph(col, "toggle", 0, TToggleType::Toggle);
    // Closed before the save, so the child at level 1 made next does not get a cell at all.
    toggle->setIsExpanded(false);
    auto hidden = paragraph(col, "hidden", 1);
    save();
    settle();
    // Everything after this depends on the paragraph being hidden, so the test stops here if it is
    // not.
    ASSERT_FALSE(list->snapshot().contains(hidden.get()));
    hidden->setAttributedText(text::AttributedString("still hidden"));
    // The same kind of change made the list rebuild for the third paragraph. Here it must not, and
    // level 3 keeps the paragraph under the closed toggle.
    hidden->setIndentLevel(3);
    save();
    settle();
    EXPECT_FALSE(list->coreData().shouldReload);
}
