// A notebook in the note editor: its text list stands between the pages and the overlay, a click puts
// the caret in a paragraph, and keys typed on the canvas write and split paragraphs that are saved.

#include "EditorOnPageFixture.h"
#include "platform/canvas/CanvasFixtures.h"

#include "Screenshot.h"
#include "editor/EditorActions.h"
#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "pdfview/FailingFetches.h"
#include "pdfview/IPDFView.h"
#include "peninput/NotePenInput.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/ParagraphEditorItem.h"
#include "textnotes/TextListLayer.h"
#include "textboxes/FontBase.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "overlay/OverlayActions.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTouchEvent>
#include <QWidget>

// Plays a user at a real note editor: synthetic mouse, key, touch and context-menu events go in,
// and the tests compare the text list, the overlay and the stored objects that come out. The note
// is stored as a notebook before the editor is shown, but a test still has to open it and wait for
// the page layout before it touches paragraphs. Mouse events go to the canvas's viewport in view
// coordinates and keys to the canvas itself, so the editor's own routing decides between typing
// and tool keys. Typed text waits in memory until a flush or a timer saves it, which is why tests
// flush and settle before they read the store or count history rows.
class NotebookTypingTest : public EditorOnPageFixture {
public:
    void SetUp() override
    {
        // The base fixture comes first because the page, the note and the window belong to it. A
        // fatal failure inside storePage() would by itself leave just that function; the wrapper
        // makes SetUp stop too, and googletest then skips the test body. The notebook flag is
        // saved before showEditor(), so it is in place when a test opens the note.
        EditorOnPageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(storePage());
        note->setIsNotebook(true);
        save(false);
        showEditor();
    }
    void click(const QPointF &notePoint)
    {
        // The point is given in note coordinates and converted with the zoom and scroll in force
        // at this moment, so a caller may scroll between clicks. Press and release share one
        // position, which keeps the pair from looking like a drag. No timestamp is set; tests in
        // which the spacing of clicks matters build their own events.
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        QMouseEvent press(QEvent::MouseButtonPress, at, controller->canvas().viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller->canvas().viewport(), &press);
        // In Qt the buttons state of a release is what remains held afterwards, hence NoButton
        // here and LeftButton in the press.
        QMouseEvent release(QEvent::MouseButtonRelease, at, controller->canvas().viewport()->mapToGlobal(at),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(controller->canvas().viewport(), &release);
    }
    void key(int k, const QString &text = {})
    {
        // A press without modifiers and without a matching release, delivered synchronously to the
        // canvas, so it does not depend on which widget has the focus. Steps that need Shift or
        // Control build their own QKeyEvent.
        QKeyEvent event(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(&controller->canvas(), &event);
    }
    void typeText(const QString &text)
    {
        // Key code 0 with the character as text means that just the text can be acted on, so no
        // letter sent this way can match a tool key. To test that choice, send a real code with
        // its text, as in key(Qt::Key_P, "p"). One event is sent per QChar, so a character outside
        // the basic plane would arrive as two surrogates.
        for (QChar c : text)
            key(0, QString(c));
    }
    QStringList storedTexts() const
    {
        // Goes through the note's stored paragraphs rather than the text list's snapshot, so typed
        // text shows up here after controller->flushPendingSaves() and settle().
        QStringList out;
        for (const auto &p : note->allParagraphs())
            out << p->attributedText().string();
        return out;
    }

    // Opens the notebook in the notes flavour with a text box reading "Boxed" on its first page, once the
    // overlay shows the box.
    std::shared_ptr<persistence::Annotation> openWithTextBox()
    {
        // The box covers x 100 to 260 and y 300 to 340, so the note point (180, 320) used by the
        // menu test is its centre. It is saved before the note is opened, so the overlay finds it
        // while loading.
        auto box = annotation(annotations::kinds::FreeText, QRectF(100, 300, 160, 40));
        box->setContents(annotations::archivedAttributedText(text::AttributedString(QStringLiteral("Boxed"))));
        save(false);
        controller->setNotesFlavour(true);
        // ASSERT macros need a function that returns void, so this helper uses EXPECT and carries
        // on after a failure. Callers check HasFailure() straight after the call and stop there.
        EXPECT_TRUE(controller->openNote(note->objectID(), 0));
        EXPECT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
        const QString name = box->recordName().value();
        EXPECT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(name) != nullptr; }));
        return box;
    }

    // Opens the notebook, clicks into its first paragraph and types `text` there; gives the paragraph's cell.
    QRectF openAndTypeInTheFirstParagraph(const char *text)
    {
        // A notebook that does not open is reported as a non-fatal failure with an empty rectangle
        // as result, because ASSERT cannot be used in a function with a return value. Callers must
        // check HasFailure() before they use the cell.
        if (!controller->openNote(note->objectID(), 0)
            || !test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; })) {
            ADD_FAILURE() << "the notebook did not open";
            return {};
        }
        textnotes::ITextListViewController &list = controller->textList();
        // Cell frames are looked up by the paragraph's record name. An unknown name would give a
        // null rectangle with its centre at (0, 0), and the click would miss; the isEditing()
        // check below catches that. The frame is measured before the typing, so it is the empty
        // paragraph's cell that is returned.
        const QRectF cell = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
        click(cell.center());
        EXPECT_TRUE(controller->textListLayer().isEditing());
        typeText(text);
        return cell;
    }

};

// Return has to split the paragraph and take the caret along: "World" is typed with no click in
// between and must land in paragraph 1. The text list is checked before the flush and the stored
// paragraphs after it, which separates a typing failure from a saving failure.
TEST_F(NotebookTypingTest, AClickAndKeysWriteParagraphsThatAreSaved)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_EQ(list.snapshot().main().size(), 1) << "an empty notebook starts with one empty paragraph";
    const QRectF cell = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
    click(cell.center());
    ASSERT_TRUE(controller->textListLayer().isEditing());
    typeText("Hello");
    key(Qt::Key_Return);
    typeText("World");
    EXPECT_EQ(list.snapshot().main().size(), 2);
    EXPECT_EQ(list.paragraphAt(1)->attributedText().string(), "World");
    controller->flushPendingSaves();
    settle();
    EXPECT_EQ(storedTexts(), QStringList({"Hello", "World"}));
    // The pictures are taken with both paragraphs in place; an empty result from saveScreenshot()
    // fails the test.
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(&window, "editor_notebook_typing_" + suffix).isEmpty());
    });
}

// Typing in a paragraph is the text editing mode: it holds across a split and a click on another
// paragraph, letters are typed rather than taken as tool keys, Escape returns to the resting mode where
// the tool keys work again, and choosing the pen while typing ends the typing and draws over the text.
TEST_F(NotebookTypingTest, TypingIsTheTextEditingModeUntilEscapeOrAToolEndsIt)
{
    using editor::CASENAME;
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    // Looks the frame up anew at each call, since the split and the typing below add and move
    // cells; a rectangle kept from the start could point at the wrong paragraph.
    auto cellOf = [&](int item) { return list.frames().cellFrames.value(*list.paragraphAt(item)->recordName()); };
    QList<CASENAME> modes;
    // Connected after the note is open, so mode changes made by the opening are not recorded and
    // the list starts with the first click's change.
    QObject::connect(&controller->actions(), &editor::EditorActions::modeChanged,
                     [&](CASENAME mode) { modes << mode; });
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);

    click(cellOf(0).center());
    EXPECT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);
    typeText("Hello");
    key(Qt::Key_Return);
    typeText("World");
    // Exactly one entry: the split passes from the first paragraph to the second without a WAITING
    // in between. The click further down does go through WAITING, because it ends one paragraph's
    // typing before the other's begins.
    EXPECT_EQ(modes, QList<CASENAME>{CASENAME::TEXTEDITING}) << "the split goes on typing";
    click(cellOf(0).center());
    EXPECT_EQ(modes, (QList<CASENAME>{CASENAME::TEXTEDITING, CASENAME::WAITING, CASENAME::TEXTEDITING}))
        << "the paragraph left ends its typing, the one clicked begins";
    // The click at the cell's centre leaves the caret wherever that point falls, so End is needed
    // before the letter can be expected as the last character of "Hellop".
    key(Qt::Key_End);
    key(Qt::Key_P, QStringLiteral("p"));
    EXPECT_EQ(list.paragraphAt(0)->attributedText().string(), "Hellop") << "P is typed, not the pen";
    EXPECT_EQ(controller->actions().currentTool(), toolbars::AnnotationTool::None);

    key(Qt::Key_Escape);
    EXPECT_FALSE(controller->textListLayer().isEditing());
    EXPECT_EQ(controller->currentMode(), CASENAME::WAITING);
    // The same event as before, code and text alike; only the mode differs, and now it picks the
    // pen and leaves the text at "Hellop".
    key(Qt::Key_P, QStringLiteral("p"));
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILNOTEXIST) << "P chooses the pen now";
    EXPECT_EQ(list.paragraphAt(0)->attributedText().string(), "Hellop");

    // Leaves the pen again. With the pen still chosen, the next click would belong to drawing
    // instead of placing a caret in the second paragraph.
    key(Qt::Key_T, QStringLiteral("t"));
    ASSERT_EQ(controller->currentMode(), CASENAME::WAITING);
    click(cellOf(1).center());
    ASSERT_EQ(controller->currentMode(), CASENAME::TEXTEDITING);
    // The tool is chosen through the actions, because the P key would be typed while the paragraph
    // is being edited. This one call has to end the typing, switch the mode and hand the pen to
    // the pen input.
    controller->actions().chooseTool(toolbars::AnnotationTool::Brush);
    EXPECT_FALSE(controller->textListLayer().isEditing());
    EXPECT_EQ(controller->currentMode(), CASENAME::DRAWING_PENCILNOTEXIST);
    EXPECT_EQ(controller->penInput().tool(), peninput::DrawingTool::Pen);
    const int before = int(notesAnnotations().size());
    QWidget *viewport = controller->canvas().viewport();
    // Takes button and buttons apart because the three kinds of event differ: a press has the left
    // button in both, a move has NoButton as its cause with the left button held, and a release
    // has nothing held.
    auto send = [&](QEvent::Type type, const QPointF &note, Qt::MouseButton button, Qt::MouseButtons buttons) {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(note);
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    const QRectF over = cellOf(0);
    send(QEvent::MouseButtonPress, over.topLeft() + QPointF(10, 5), Qt::LeftButton, Qt::LeftButton);
    // Relative to the cell's corner the stroke runs from x = 10 to x = 170 in steps of 8, with y
    // moving between 5 and 7 so that the line is not perfectly straight. It lies over the first
    // paragraph, where a click in the resting mode would start typing.
    for (int i = 1; i <= 20; ++i)
        send(QEvent::MouseMove, over.topLeft() + QPointF(10 + 8 * i, 5 + (i % 3)), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, over.topLeft() + QPointF(170, 6), Qt::LeftButton, Qt::NoButton);
    controller->flushPendingSaves();
    settle();
    EXPECT_EQ(int(notesAnnotations().size()), before + 1) << "the pen draws over the paragraph";
    EXPECT_FALSE(controller->textListLayer().isEditing()) << "and does not type in it";
}

// The caret and the selection of the paragraph being edited show their font on the toolbar's text strip:
// the typing attributes at a caret, the last run of a selection, the list's font where the text has none.
TEST_F(NotebookTypingTest, TheCaretAndTheSelectionShowTheirFontOnTheToolbar)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_EQ(list.snapshot().main().size(), 1);
    std::shared_ptr<textboxes::FontBase> shown;
    // Keeps the last style announced. It is connected before the first click, because placing the
    // caret in the empty paragraph must already announce one.
    QObject::connect(&controller->actions(), &editor::EditorActions::textStyleShown,
                     [&](const std::shared_ptr<textboxes::FontBase> &style) { shown = style; });
    const QRectF cell = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
    click(cell.center());
    ASSERT_TRUE(controller->textListLayer().isEditing());
    ASSERT_TRUE(shown) << "the caret placed in an empty paragraph";
    EXPECT_EQ(shown->mFontName, text::Font::fromQFont(list.param().mainFont).family) << "the list's own font";

    text::TextAttributes small;
    small.font = text::Font{QStringLiteral("Courier"), 10};
    text::TextAttributes big;
    big.font = text::Font{QStringLiteral("Helvetica"), 18};
    big.strikethrough = true;
    // Characters 0 to 2 are Courier 10, characters 3 to 5 Helvetica 18 struck through. The runs
    // differ in family, size and strike, so a style taken from the wrong end fails on all three
    // checks.
    text::AttributedString twoRuns(QStringLiteral("abc"), small);
    twoRuns.append(text::AttributedString(QStringLiteral("def"), big));
    // The editor is closed before the paragraph's text is replaced from outside and opened again
    // by the click, so that it starts from the two runs and not from the empty text it was
    // showing.
    controller->textListLayer().endEditing();
    list.paragraphAt(0)->setAttributedText(twoRuns);
    click(cell.center());
    ASSERT_TRUE(controller->textListLayer().isEditing());
    // The order of the steps matters. Shift+End extends from wherever the caret stands, so the
    // Home before it is needed: from the end of the text the selection would be empty and would
    // not cover both runs.
    const struct {
        const char *name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString family;
        double size;
        bool strike;
    } steps[] = {
        {"a caret at the start takes the first character's style", Qt::Key_Home, Qt::NoModifier, "Courier", 10, false},
        {"a caret at the end the last character's", Qt::Key_End, Qt::NoModifier, "Helvetica", 18, true},
        {"back to the start", Qt::Key_Home, Qt::NoModifier, "Courier", 10, false},
        {"a selection over both runs shows the last", Qt::Key_End, Qt::ShiftModifier, "Helvetica", 18, true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Clearing the last style means that the step itself has to announce one; a value left
        // over from the step before cannot satisfy the check.
        shown.reset();
        QKeyEvent event(QEvent::KeyPress, step.key, step.modifiers);
        QCoreApplication::sendEvent(&controller->canvas(), &event);
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->mFontName, step.family);
        EXPECT_EQ(shown->mFontSize, step.size);
        EXPECT_EQ(shown->mISFontStrike, step.strike);
    }
}

// The cell of an empty paragraph is taller than its line of text: a click anywhere in it, the gap below
// the text too, must leave the caret there for the keys.
TEST_F(NotebookTypingTest, AClickAnywhereInAParagraphsCellStartsTheTyping)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_EQ(list.snapshot().main().size(), 1);
    const QRectF cell = list.frames().cellFrames.value(*list.paragraphAt(0)->recordName());
    // The points lie 2 below the cell's top edge, and 1.5 above its bottom edge at the middle and
    // near the left end. The last two fall in the part of the cell below the line of text.
    const struct {
        const char *name;
        QPointF point;
    } cases[] = {
        {"on the text's line", cell.topLeft() + QPointF(cell.width() / 2, 2)},
        {"in the gap below the text", cell.bottomLeft() + QPointF(cell.width() / 2, -1.5)},
        {"at the cell's left end, low", cell.bottomLeft() + QPointF(2, -1.5)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to start the typing itself, so the editing left by the previous one is
        // ended first. The paragraph keeps its text from case to case and grows from "" to "x",
        // "xx" and "xxx"; as it holds nothing but that letter, the comparison works wherever the
        // caret lands.
        controller->textListLayer().endEditing();
        const QString before = list.paragraphAt(0)->attributedText().string();
        click(c.point);
        EXPECT_TRUE(controller->textListLayer().isEditing());
        typeText("x");
        EXPECT_EQ(list.paragraphAt(0)->attributedText().string(), before + QLatin1Char('x')) << "the key went nowhere";
    }
}

// Covering a paragraph for study: one cover card, hidden and shown again at the paragraph's current cell;
// it follows the paragraph when the text above grows, without a save.
TEST_F(NotebookTypingTest, AParagraphsCoverIsShownHiddenAndShownAgainWhereTheParagraphIs)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    const auto first = list.paragraphAt(0);
    // False means that the list has carried out the change itself and the caller has nothing left
    // to insert. The line break in the new text splits the paragraph, so "first" stays in item 0
    // and "second" becomes item 1.
    ASSERT_FALSE(list.shouldChangeText(0, first->attributedText(), 0, 0, text::AttributedString("first\nsecond")));
    settle();
    const auto second = list.paragraphAt(1);
    const QString secondName = second->recordName().value();
    // Fetches cards by the paragraph they cover and does not filter out hidden ones. The test
    // needs that to show that uncovering keeps the card and that covering again adds no second
    // one.
    const auto coversOfSecond = [&] {
        return persistence::fetchObjects<persistence::AnnotationGroup>(
            persistence::predicateFor(QStringLiteral("coveringObjectID = %@"), {secondName}), *main());
    };
    const auto frameOfSecond = [&] { return list.frames().cellFrames.value(secondName); };
    // A missing coordinate counts as 0, so a card without stored bounds gives a rectangle that
    // cannot equal the cell's frame.
    const auto boundsOf = [](const persistence::AnnotationGroup &group) {
        return QRectF(group.boundx1().value_or(0), group.boundy1().value_or(0), group.boundw().value_or(0),
                      group.boundh().value_or(0));
    };

    list.coverParagraph(1);
    settle();
    auto covers = coversOfSecond();
    ASSERT_EQ(covers.size(), 1);
    const auto cover = covers.first();
    EXPECT_TRUE(cover->isFlashCard());
    // The fallback is the value that fails the check: false under EXPECT_TRUE, true under
    // EXPECT_FALSE. An attribute that was not set is therefore reported instead of passing for the
    // expected value.
    EXPECT_TRUE(cover->isCovering().value_or(false));
    EXPECT_TRUE(cover->isFrontShowing().value_or(false));
    EXPECT_TRUE(cover->isGroup().value_or(false));
    EXPECT_FALSE(cover->isCoveringHidden().value_or(true));
    EXPECT_EQ(boundsOf(*cover), frameOfSecond());
    EXPECT_TRUE(second->isCovered().value_or(false));
    EXPECT_FALSE(second->isCoveredHidden().value_or(true));
    // A permanent ID shows that the new card has been through a save. The list's table of covers
    // must hold this ID and not the temporary one the card had before.
    EXPECT_FALSE(cover->objectID().isTemporaryID());
    EXPECT_EQ(list.coversAndInlines().covers().value(secondName), cover->objectID());
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().layers().contains(cover->recordName().value()); }))
        << "the overlay shows the cover card";

    // The text above grows by a line: the cover follows its paragraph, and nothing is saved for it.
    const QRectF before = frameOfSecond();
    const int historyBeforeMove = historyRows();
    // Sixty times "word " adds 300 characters, enough to wrap the first paragraph and push the
    // second one down. The change is reported to the list without a flush, so the cover's new
    // bounds have to come from the layout alone.
    list.textDidChange(0, text::AttributedString(QStringLiteral("first ") + QStringLiteral("word ").repeated(60)));
    // Fatal on purpose: if the second paragraph had not moved, the cover matching its frame would
    // prove nothing.
    ASSERT_GT(frameOfSecond().top(), before.top());
    EXPECT_EQ(boundsOf(*cover), frameOfSecond());
    EXPECT_EQ(controller->floatingView().index().find(cover->recordName().value())->bounds, frameOfSecond())
        << "the overlay's index follows the move";
    // One row for the typing is expected. A second row would mean that moving the cover had been
    // recorded as a change of the user's.
    list.flushPendingSave();
    settle();
    EXPECT_EQ(historyRows(), historyBeforeMove + 1) << "only the typing was saved";

    list.uncoverParagraph(1);
    settle();
    // Uncovering marks both the card and the paragraph as hidden and takes the paragraph out of
    // the list's covers, but the card stays in the store for the next covering.
    EXPECT_TRUE(cover->isCoveringHidden().value_or(false));
    EXPECT_TRUE(second->isCoveredHidden().value_or(false));
    EXPECT_TRUE(list.coversAndInlines().covers().isEmpty());
    EXPECT_EQ(coversOfSecond().size(), 1) << "an uncovered paragraph keeps its card";

    list.coverParagraph(1);
    settle();
    covers = coversOfSecond();
    ASSERT_EQ(covers.size(), 1) << "covering again shows the same card";
    EXPECT_FALSE(covers.first()->isCoveringHidden().value_or(true));
    EXPECT_FALSE(second->isCoveredHidden().value_or(true));
    // Compared with the frame as it is now, below the grown first paragraph, not with the place
    // where the card was first laid.
    EXPECT_EQ(boundsOf(*covers.first()), frameOfSecond());
}

// Cover and UnCover are each one step of the note's history: undo takes a new card away again or shows
// a hidden one again, redo brings the change back.
TEST_F(NotebookTypingTest, CoverAndUnCoverAreEachOneUndoStep)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_FALSE(list.shouldChangeText(0, list.paragraphAt(0)->attributedText(), 0, 0, text::AttributedString("first\nsecond")));
    // Saves the two paragraphs now, so that their history row is already counted when the rows
    // before the covering are read.
    list.flushPendingSave();
    settle();
    const QString secondName = list.paragraphAt(1)->recordName().value();
    // Returns a hidden card as well, since being stored and being shown are checked separately.
    // Deleted objects are skipped because undoing the first covering removes the card, and a fetch
    // may still return an object that is marked as deleted.
    const auto storedCover = [&]() -> std::shared_ptr<persistence::AnnotationGroup> {
        for (const auto &found : persistence::fetchObjects<persistence::AnnotationGroup>(
                 persistence::predicateFor(QStringLiteral("coveringObjectID = %@"), {secondName}), *main()))
            if (!found->isDeleted())
                return found;
        return nullptr;
    };
    // The card and the paragraph each carry the state, and both must agree: a card that is not
    // hidden, and a paragraph that is covered and not hidden. Undo and redo have to change the two
    // sides together.
    const auto coverShown = [&] {
        const auto cover = storedCover();
        const auto paragraph = persistence::fetchObjectByRecordName<persistence::TParagraph>(secondName, *main());
        return cover && !cover->isCoveringHidden().value_or(true) && paragraph &&
               paragraph->isCovered().value_or(false) && !paragraph->isCoveredHidden().value_or(true);
    };
    const auto undo = [&] {
        ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); }));
        controller->actions().undo();
    };

    const int rows = historyRows();
    list.coverParagraph(1);
    settle();
    ASSERT_TRUE(coverShown());
    // The new card and the paragraph's changed flags share one row; two rows would make the user
    // undo twice for one command.
    EXPECT_EQ(historyRows(), rows + 1) << "covering is one step of the history";
    undo();
    EXPECT_TRUE(test::spinUntil([&] { return !storedCover(); })) << "undo takes the new card away";
    // The paragraph is fetched again in each round, so the check sees its state after the undo and
    // not an object held from before.
    EXPECT_TRUE(test::spinUntil([&] {
        const auto paragraph = persistence::fetchObjectByRecordName<persistence::TParagraph>(secondName, *main());
        return paragraph && !paragraph->isCovered().value_or(false);
    })) << "and the paragraph is no longer covered";
    settle();
    ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canRedo(); }));
    controller->actions().redo();
    EXPECT_TRUE(test::spinUntil(coverShown)) << "redo covers the paragraph again";
    settle();

    // Counted anew rather than derived from the first count, since an undo and a redo have run in
    // between.
    const int rowsBeforeUnCover = historyRows();
    list.uncoverParagraph(1);
    settle();
    ASSERT_TRUE(storedCover());
    EXPECT_TRUE(storedCover()->isCoveringHidden().value_or(false));
    EXPECT_EQ(historyRows(), rowsBeforeUnCover + 1) << "uncovering is one step of the history";
    undo();
    EXPECT_TRUE(test::spinUntil(coverShown)) << "undo shows the hidden card again";
    settle();

    // Covering again shows the kept card: that too is one step.
    list.uncoverParagraph(1);
    settle();
    ASSERT_FALSE(coverShown());
    const int rowsBeforeCoverAgain = historyRows();
    list.coverParagraph(1);
    settle();
    ASSERT_TRUE(coverShown());
    EXPECT_EQ(historyRows(), rowsBeforeCoverAgain + 1) << "covering again is one step of the history";
    // This undo differs from the first one. There the covering had created the card, so undo
    // removed it; here the covering brought back a kept card, so undo hides it and the card must
    // still be found.
    undo();
    EXPECT_TRUE(test::spinUntil([&] { return storedCover() && storedCover()->isCoveringHidden().value_or(false); }))
        << "undo hides the card again";
    EXPECT_FALSE(coverShown());
    settle();
}

// Cover and UnCover asked for right after typing (its save still queued, or not even started) are each
// a step of their own: one undo takes the cover change back and leaves the typed text.
TEST_F(NotebookTypingTest, CoverAndUnCoverRightAfterTypingAreStepsOfTheirOwn)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_FALSE(list.shouldChangeText(0, list.paragraphAt(0)->attributedText(), 0, 0, text::AttributedString("first\nsecond")));
    list.flushPendingSave();
    settle();
    const QString secondName = list.paragraphAt(1)->recordName().value();
    const auto stored = [&] { return persistence::fetchObjectByRecordName<persistence::TParagraph>(secondName, *main()); };
    const auto coverShown = [&] {
        const auto paragraph = stored();
        return paragraph && paragraph->isCovered().value_or(false) && !paragraph->isCoveredHidden().value_or(true);
    };
    // Gives an empty string when the paragraph is not in the store, which cannot equal the typed
    // text and so fails the comparisons below.
    const auto storedText = [&] { return stored() ? stored()->attributedText().string() : QString(); };
    const auto waitForUndo = [&](bool redo) {
        ASSERT_TRUE(test::spinUntil([&] { return redo ? controller->actions().canRedo() : controller->actions().canUndo(); }));
    };

    struct Case {
        const char *why;
        bool cover;           // Cover, else UnCover
        bool typingQueued;    // the typing's save already asked for (else its timer still runs)
    };
    // The order matters, as each case starts from the state the previous one leaves after its
    // redo. The paragraph begins uncovered, and the cases then cover, uncover, cover and uncover
    // it, so every command has something to change.
    const Case cases[] = {
        {"Cover while the typing's save is queued", true, true},
        {"UnCover while the typing's save is queued", false, true},
        {"Cover while the typing waits for its timer", true, false},
        {"UnCover while the typing waits for its timer", false, false},
    };
    int step = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The number makes the text new in each case, "second 1" to "second 4", so there is a real
        // change of text to save alongside the cover.
        const QString typed = QStringLiteral("second %1").arg(++step);
        list.textDidChange(1, text::AttributedString(typed));
        if (c.typingQueued)
            list.flushPendingSave();
        // Read after the flush but before settle(): a flushed save is queued and not yet in the
        // history. Both kinds of case therefore expect two more rows, one for the typing and one
        // for the cover.
        const int rows = historyRows();
        if (c.cover)
            list.coverParagraph(1);
        else
            list.uncoverParagraph(1);
        settle();
        ASSERT_TRUE(test::spinUntil([&] { return coverShown() == c.cover; }));
        settle();
        EXPECT_EQ(historyRows(), rows + 2) << "the typing and the cover are two steps";
        EXPECT_EQ(storedText(), typed);
        if (c.cover) {
            EXPECT_TRUE(list.coversAndInlines().covers().contains(secondName)) << "the text list keeps the cover";
        }

        waitForUndo(false);
        controller->actions().undo();
        EXPECT_TRUE(test::spinUntil([&] { return coverShown() != c.cover; })) << "undo takes the cover change back";
        settle();
        EXPECT_EQ(storedText(), typed) << "and only that";
        waitForUndo(true);
        // The redo is checked in its own right and also puts back the state the next case starts
        // from.
        controller->actions().redo();
        EXPECT_TRUE(test::spinUntil([&] { return coverShown() == c.cover; }));
        settle();
    }
}

// A text box on a notebook's page is moved into the text from its context menu and out again: each way
// one undo step; the menu a right click opens on it offers the move the box allows.
TEST_F(NotebookTypingTest, ATextBoxMovesIntoTheTextAndOutAgainFromItsMenu)
{
    auto box = openWithTextBox();
    ASSERT_FALSE(HasFailure());
    const QString boxName = box->recordName().value();
    textnotes::ITextListViewController &list = controller->textList();
    // Counts the paragraphs of the text that hold this box, leaving out those marked as deleted.
    // The expected count is 1 while the box is inline and 0 once it floats again.
    const auto inlineParagraphs = [&] {
        int count = 0;
        for (const auto &p : persistence::fetchObjects<persistence::TParagraph>(
                 persistence::predicateFor(QStringLiteral("inlineObjectID = %@"), {boxName}), *main()))
            count += !p->isDeleted();
        return count;
    };
    const auto titles = [](const QList<overlay::MenuItem> &items) {
        QStringList out;
        for (const auto &item : items)
            out << item.title;
        return out;
    };

    // A right click on the box selects it and opens its menu.
    const QPointF onBox = controller->canvas().noteViewport().viewPointOf(QPointF(180, 320));
    QStringList shownTitles;
    // Must be set before the right click is sent. It fires when events are next processed, while
    // the menu is open, notes the titles and closes the menu so that the test can go on.
    QTimer::singleShot(0, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                shownTitles << action->text();
            menu->close();
        }
    });
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, onBox.toPoint(),
                                 controller->canvas().viewport()->mapToGlobal(onBox.toPoint()));
    QCoreApplication::sendEvent(controller->canvas().viewport(), &rightClick);
    EXPECT_EQ(controller->floatingView().selection(), QStringList{boxName});
    EXPECT_TRUE(shownTitles.contains(QStringLiteral("Convert to Inline"))) << shownTitles.join(", ").toStdString();
    EXPECT_FALSE(shownTitles.contains(QStringLiteral("Convert to Floating")));
    EXPECT_TRUE(shownTitles.contains(QStringLiteral("Edit Text")));

    settle();  // the opening's own saves are through

    const int rows = historyRows();
    ASSERT_TRUE(controller->performMenuAction(overlay::OverlayAction::ConvertToInline, QPointF(180, 320)));
    settle();
    // Reads the box again from the store with the in-memory state dropped, so the check sees what
    // the move has saved and not an older copy of the box.
    main()->refreshObject(box, false);
    EXPECT_TRUE(box->isInline().value_or(false));
    EXPECT_EQ(inlineParagraphs(), 1) << "a paragraph of the text holds the box";
    EXPECT_TRUE(test::spinUntil([&] { return historyRows() == rows + 1; })) << "one step of the history";
    // The overlay's index is waited for separately from the store, because the menu checked next
    // is about the box as the overlay shows it. Once the box is inline the menu must offer just
    // the way back.
    ASSERT_TRUE(test::spinUntil([&] {
        const overlay::IndexedRecord *shown = controller->floatingView().index().find(boxName);
        return shown && shown->isInline;
    }));
    EXPECT_EQ(titles(controller->menuItems()).filter(QStringLiteral("Convert")), QStringList{"Convert to Floating"});

    // Works on the selection, which is still the box chosen by the right click. The total becomes
    // rows + 2, one step for each direction, and a further call returns false because the box
    // already floats.
    ASSERT_TRUE(controller->convertSelectionToFloating());
    settle();
    main()->refreshObject(box, false);
    EXPECT_FALSE(box->isInline().value_or(true));
    EXPECT_EQ(inlineParagraphs(), 0) << "its paragraph left the text";
    EXPECT_TRUE(test::spinUntil([&] { return historyRows() == rows + 2; })) << "one more step";
    EXPECT_FALSE(controller->convertSelectionToFloating()) << "a floating box has nothing to leave";
    (void)list;
}

// A move asked for while an earlier save of the text's context is still queued is a step of its own: the
// earlier save writes only what came before it (in its own step, or in none), and undo takes back the move
// alone.
TEST_F(NotebookTypingTest, AMoveRightAfterAnotherChangeIsItsOwnUndoStep)
{
    auto box = openWithTextBox();
    ASSERT_FALSE(HasFailure());
    const QString boxName = box->recordName().value();
    settle();
    const auto first = controller->textList().paragraphAt(0);
    ASSERT_TRUE(first);
    // Read from the store: call only while the main context holds no unsaved change of the box.
    const auto boxIsInline = [&] {
        main()->refreshObject(box, false);
        return box->isInline().value_or(false);
    };

    // With history the earlier save adds a row of its own, so 1 + 1 = 2 rows are expected; without
    // history it adds none, so 0 + 1 = 1. A move swallowed by the earlier save would leave the
    // count one short.
    const struct {
        const char *name;
        bool earlierWithHistory;
        int earlierRows;
    } cases[] = {
        {"an earlier change saved with history", true, 1},
        {"an earlier change saved without history", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        controller->floatingView().setSelection({boxName});
        const int rows = historyRows();
        const QString typed = QStringLiteral("typed: ") + QString::fromLatin1(c.name);
        // Changed in the main context and not saved, so the save queued on the next line has
        // something to write. Nothing may wait between that line and the move, or the save would
        // be finished before the move is asked for.
        first->setAttributedText(text::AttributedString(typed));
        manager->saveBackgroundManagedObjectContext(main(), c.earlierWithHistory);  // queued, not yet run
        ASSERT_TRUE(controller->convertSelectionToInline());
        EXPECT_TRUE(test::spinUntil([&] { return historyRows() == rows + c.earlierRows + 1; }))
            << "the move has a step of its own; rows now " << historyRows() - rows;
        settle();
        EXPECT_TRUE(boxIsInline());
        ASSERT_TRUE(test::spinUntil([&] { return controller->actions().canUndo(); }));
        // Undo also makes the box float again, which the next case needs in order to move it
        // inline once more.
        controller->actions().undo();
        EXPECT_TRUE(test::spinUntil([&] { return !boxIsInline(); })) << "undo takes the move back";
        settle();
        // Drops the paragraph's in-memory state, so the typed text must come from the store. In
        // the second case it was saved without a step of its own and still has to survive the
        // undo.
        main()->refreshObject(first, false);
        EXPECT_EQ(first->attributedText().string(), typed) << "and only the move";
    }
}

// A notebook zooms by a tenth within its text list's limits and pages by four fifths of a page.
TEST_F(NotebookTypingTest, ANotebookZoomsByTenthsAndPagesByFourFifthsOfAPage)
{
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    canvas::NoteCanvasView &view = controller->canvas();
    view.setZoomScale(1.0);
    const auto sendKey = [&](int k, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, k, modifiers);
        QCoreApplication::sendEvent(&view, &event);
    };
    sendKey(Qt::Key_Equal, Qt::ControlModifier);
    // The step is added, not multiplied: 1.0 + 0.1 = 1.1, and two steps back give 0.9. Scaling by
    // a factor would miss the tolerance of 1e-9.
    EXPECT_NEAR(view.noteViewport().zoomScale(), 1.1, 1e-9);
    sendKey(Qt::Key_Minus, Qt::ControlModifier);
    sendKey(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(view.noteViewport().zoomScale(), 0.9, 1e-9);
    // From 0.55 a full step would lead to 0.45, below the smallest zoom, so the result is held at
    // 0.5. The second key press checks that the limit also holds when the zoom is already there.
    view.setZoomScale(0.55);
    sendKey(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(view.noteViewport().zoomScale(), 0.5, 1e-9) << "the text list's smallest zoom";
    sendKey(Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_NEAR(view.noteViewport().zoomScale(), 0.5, 1e-9);

    // Enough pages to scroll through.
    controller->textList().textDidChange(0, text::AttributedString(QStringLiteral("line ").repeated(4000)));
    // More than 2376 points of content leave room for a whole page step, which would otherwise be
    // cut short at the end of the note and fail the distance check.
    ASSERT_TRUE(test::spinUntil([&] { return view.noteViewport().contentSize().height() > 3 * 792; }));
    view.setZoomScale(1.0);
    view.setContentOffset(QPointF(view.noteViewport().contentOffset().x(), 0));
    // The offset is read back instead of being taken as 0, so the test does not depend on where
    // the canvas really settles at the top. At zoom 1.0 the offset and the page height are in the
    // same scale: a page 792 high would give a step of 633.6.
    const double top = view.noteViewport().contentOffset().y();
    sendKey(Qt::Key_PageDown, Qt::NoModifier);
    EXPECT_NEAR(view.noteViewport().contentOffset().y(), top + 0.8 * controller->pdfView().layout().pageRect(0).height(), 0.5);
    sendKey(Qt::Key_PageUp, Qt::NoModifier);
    EXPECT_NEAR(view.noteViewport().contentOffset().y(), top, 0.5);
}

// While a paragraph is typed in, a double click (or a finger's double tap) selects the blank-separated word
// under it and a triple click (or tap) the paragraph's whole text.
TEST_F(NotebookTypingTest, DoubleAndTripleClicksAndTapsWhileTypingSelectTheWordAndTheWholeText)
{
    openAndTypeInTheFirstParagraph("alpha beta-x gamma");
    ASSERT_FALSE(HasFailure());
    textnotes::ParagraphEditorItem &editorItem = controller->textListLayer().editor();
    // The note point in the middle of the character at `position` of the edited text.
    const auto charAt = [&](int position) {
        // Computes the place from the live layout, so it does not depend on the font's widths. The
        // x is halfway between the caret positions before and after the character, the y the
        // middle of its line. Just the first block is used, where a position in the block equals a
        // position in the document, and mapToScene() turns the result into a note point.
        const QTextBlock block = editorItem.document()->begin();
        const QTextLine line = block.layout()->lineForTextPosition(position);
        const double x = (line.cursorToX(position) + line.cursorToX(position + 1)) / 2;
        const QPointF inItem = editorItem.document()->documentLayout()->blockBoundingRect(block).topLeft() +
                               QPointF(x, line.y() + line.height() / 2);
        return editorItem.mapToScene(inItem);
    };
    const auto selected = [&] { return editorItem.textCursor().selectedText(); };
    QWidget *viewport = controller->canvas().viewport();
    // The events' own clock. It advances by 20 per mouse event and 30 per touch event, so a row of
    // clicks lies close together whatever the speed of the machine.
    quint64 time = 5000;
    const auto mouse = [&](QEvent::Type type, const QPointF &notePoint) {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(time += 20);
        QCoreApplication::sendEvent(viewport, &event);
    };
    // Position 8 lies inside "beta-x", which takes up positions 6 to 11. The hyphen at 10 must not
    // end the word; the blanks at 5 and 12 do.
    const QPointF onBeta = charAt(8);  // the "a" of "beta-x"
    mouse(QEvent::MouseButtonPress, onBeta);
    mouse(QEvent::MouseButtonRelease, onBeta);
    // Follows Qt's own sequence, in which the second press arrives as MouseButtonDblClick. Qt has
    // no event for a triple click, so the third press comes as an ordinary MouseButtonPress and
    // the editor has to recognise it as belonging to the row.
    mouse(QEvent::MouseButtonDblClick, onBeta);
    mouse(QEvent::MouseButtonRelease, onBeta);
    EXPECT_EQ(selected(), QStringLiteral("beta-x")) << "the word runs from blank to blank";
    mouse(QEvent::MouseButtonPress, onBeta);
    mouse(QEvent::MouseButtonRelease, onBeta);
    EXPECT_EQ(selected(), QStringLiteral("alpha beta-x gamma")) << "a third click takes the whole text";
    EXPECT_TRUE(controller->textListLayer().isEditing());

    // The same by a finger: taps are clicks, the second of a row a double click.
    QPointingDevice screen(QStringLiteral("notebook-test-taps"), 4730, QInputDevice::DeviceType::TouchScreen,
                           QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, 10, 0);
    const auto tap = [&](const QPointF &notePoint) {
        // A touch has no double-tap event either: the taps are plain begin and end pairs, and the
        // editor must count them itself. One point with the same id and place in both events makes
        // each pair a tap and not a drag.
        const QPointF global = viewport->mapToGlobal(controller->canvas().noteViewport().viewPointOf(notePoint));
        for (const auto &[type, state] : {std::pair{QEvent::TouchBegin, QEventPoint::State::Pressed},
                                          std::pair{QEvent::TouchEnd, QEventPoint::State::Released}}) {
            QTouchEvent event(type, &screen, Qt::NoModifier, {QEventPoint(1, state, global, global)});
            event.setTimestamp(time += 30);
            QCoreApplication::sendEvent(viewport, &event);
        }
    };
    const QPointF onGamma = charAt(15);
    QElapsedTimer apart;
    apart.start();
    // Real time and the events' clock are both moved on by 600, so the first tap on "gamma" starts
    // a new row whichever of the two the counting goes by. Without the pause it could be taken as
    // a further click after the mouse's three.
    test::spinUntil([&] { return apart.elapsed() > 600; });  // a new row of taps
    time += 600;
    tap(onGamma);
    tap(onGamma);
    EXPECT_EQ(selected(), QStringLiteral("gamma"));
    tap(onGamma);
    EXPECT_EQ(selected(), QStringLiteral("alpha beta-x gamma"));
    EXPECT_TRUE(controller->textListLayer().isEditing());
}

// A font chosen on the toolbar while a paragraph is typed in: over a word selected with the mouse it
// restyles the word alone and is saved at once; at a caret it changes only what is typed next; a font
// name no installed font has gives the system font at 12 points.
TEST_F(NotebookTypingTest, AToolbarFontRestylesTheSelectedWordOrTheCaretsTypingAndIsSavedAtOnce)
{
    // Takes whichever family is installed first, so the test needs no particular font on the
    // machine.
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty()) << "a font is installed";
    const QRectF cell = openAndTypeInTheFirstParagraph("Hello World");
    ASSERT_FALSE(HasFailure());
    textnotes::ITextListViewController &list = controller->textList();
    controller->flushPendingSaves();
    settle();
    ASSERT_EQ(controller->currentMode(), editor::CASENAME::TEXTEDITING);
    textnotes::ParagraphEditorItem &editorItem = controller->textListLayer().editor();
    const auto charAt = [&](int position) {
        const QTextBlock block = editorItem.document()->begin();
        const QTextLine line = block.layout()->lineForTextPosition(position);
        const double x = (line.cursorToX(position) + line.cursorToX(position + 1)) / 2;
        const QPointF inItem = editorItem.document()->documentLayout()->blockBoundingRect(block).topLeft() +
                               QPointF(x, line.y() + line.height() / 2);
        return editorItem.mapToScene(inItem);
    };
    QWidget *viewport = controller->canvas().viewport();
    quint64 time = 5000;
    const auto mouse = [&](QEvent::Type type, const QPointF &notePoint) {
        const QPointF at = controller->canvas().noteViewport().viewPointOf(notePoint);
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, viewport->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        event.setTimestamp(time += 20);
        QCoreApplication::sendEvent(viewport, &event);
    };
    const auto selectWorld = [&] {
        // A pause in the events' clock, so that the first press starts a new row instead of
        // continuing the clicks of the case before. Position 8 lies in "World", positions 6 to 10.
        time += 1000;  // a new row of clicks
        const QPointF onWorld = charAt(8);
        mouse(QEvent::MouseButtonPress, onWorld);
        mouse(QEvent::MouseButtonRelease, onWorld);
        mouse(QEvent::MouseButtonDblClick, onWorld);
        mouse(QEvent::MouseButtonRelease, onWorld);
        return editorItem.textCursor().selectedText();
    };
    const auto paragraph = list.paragraphAt(0);
    const text::Font listFont = text::Font::fromQFont(list.param().mainFont);

    // For an unknown font name the requested 20 points are dropped together with the name: the
    // result is the system font, written as an empty family, at 12 points.
    const struct {
        const char *name;
        bool selectWord;
        QString fontName;
        text::Font expected;
    } cases[] = {
        {"a word selected with the mouse", true, family, text::Font{family, 20}},
        {"a font name no installed font has", true, QStringLiteral("No Such Face"), text::Font{QString(), 12}},
        {"a caret", false, family, text::Font{family, 20}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from plain "Hello World" without the previous case's styling. The
        // editing is ended before the text is replaced, so the click opens the editor on the new
        // text.
        controller->textListLayer().endEditing();
        paragraph->setAttributedText(text::AttributedString(QStringLiteral("Hello World")));
        click(cell.center());
        ASSERT_EQ(controller->currentMode(), editor::CASENAME::TEXTEDITING);
        if (c.selectWord)
            ASSERT_EQ(selectWorld(), QStringLiteral("World"));
        else
            key(Qt::Key_End);
        // The check after a word's restyle asks for more rows, not for an exact number, since the
        // text put in above is itself saved as a step before the font.
        const int historyBefore = historyRows();
        auto style = std::make_shared<textboxes::FontBase>(c.fontName, false, true, QColor(0, 128, 0), QString(), 20,
                                                           textboxes::FontParagraphType::Body);
        controller->applyFontToSelection(style);
        EXPECT_EQ(controller->currentMode(), editor::CASENAME::TEXTEDITING) << "no new text box while typing";
        // The paragraph's unsaved text is saved as a step of its own first.
        ASSERT_TRUE(test::spinUntil([&] { return editorItem.typingAttributes().foregroundColor == QColor(0, 128, 0); }));
        const text::TextAttributes typing = editorItem.typingAttributes();
        EXPECT_EQ(typing.font, c.expected);
        EXPECT_EQ(typing.foregroundColor, QColor(0, 128, 0));
        EXPECT_TRUE(typing.strikethrough);
        EXPECT_FALSE(typing.underline);
        if (c.selectWord) {
            EXPECT_EQ(editorItem.textCursor().selectedText(), QStringLiteral("World")) << "the selection stays";
            ASSERT_TRUE(test::spinUntil([&] { return historyRows() > historyBefore; })) << "saved at once";
            settle();
            main()->refreshObject(paragraph, false);
            const text::AttributedString stored = paragraph->attributedText();
            EXPECT_EQ(stored.string(), QStringLiteral("Hello World"));
            EXPECT_FALSE(stored.attributesAt(0).strikethrough);
            // The system font (no family) is stored in the family the paragraph draws it with.
            const auto sameFont = [&](const std::optional<text::Font> &font) {
                return font && font->pointSize == c.expected.pointSize &&
                       (c.expected.family.isEmpty() ? font->family != c.fontName : font->family == c.expected.family);
            };
            // Characters 6 and 10 are the first and last letters of "World", so the restyle must
            // reach both ends of the word; character 0 belongs to "Hello" and must keep its font.
            EXPECT_TRUE(sameFont(stored.attributesAt(6).font));
            EXPECT_TRUE(sameFont(stored.attributesAt(10).font));
            EXPECT_FALSE(sameFont(stored.attributesAt(0).font)) << "the word before is left alone";
            EXPECT_EQ(stored.attributesAt(10).foregroundColor, QColor(0, 128, 0));
            EXPECT_TRUE(stored.attributesAt(10).strikethrough);
            EXPECT_FALSE(stored.attributesAt(10).underline);
        } else {
            EXPECT_EQ(list.paragraphAt(0)->attributedText(), text::AttributedString(QStringLiteral("Hello World")))
                << "a caret restyles no text";
            // The "!" becomes character 11 and must carry the new font, while the "d" at 10 before
            // it must not. This shows that the choice was kept at the caret and not spread over
            // the text.
            typeText("!");
            const text::AttributedString typed = list.paragraphAt(0)->attributedText();
            ASSERT_EQ(typed.string(), QStringLiteral("Hello World!"));
            EXPECT_EQ(typed.attributesAt(11).font, c.expected) << "what is typed next takes the font";
            EXPECT_TRUE(typed.attributesAt(11).strikethrough);
            EXPECT_NE(typed.attributesAt(10).font, c.expected);
        }
        // Keeps the case meaningful: if the list's own font equalled the expected one, the checks
        // could not tell restyled text from untouched text.
        EXPECT_NE(listFont, c.expected);
    }
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        EXPECT_FALSE(testsupport::saveScreenshot(&window, "editor_notebook_font_" + suffix).isEmpty());
    });
}

// A font picked while the typing before it still waits for its save: the typing is saved as a step of its
// own first, so the first undo takes back only the restyle and the second the typing.
TEST_F(NotebookTypingTest, AToolbarFontRightAfterTypingIsAnUndoStepOfItsOwn)
{
    const QString family = QFontDatabase::families().value(0);
    ASSERT_FALSE(family.isEmpty()) << "a font is installed";
    // Left without a flush on purpose, unlike in the test before: the typed text must still be
    // waiting for its save when the font is applied.
    openAndTypeInTheFirstParagraph("Hello World");
    ASSERT_FALSE(HasFailure());
    textnotes::ITextListViewController &list = controller->textList();
    ASSERT_EQ(controller->currentMode(), editor::CASENAME::TEXTEDITING);
    textnotes::ParagraphEditorItem &editorItem = controller->textListLayer().editor();
    QTextCursor word = editorItem.textCursor();
    // Selects from 6 to 11, the word "World", by moving a cursor with its anchor kept. The cursor
    // is a copy, so it takes effect in the editor when it is handed back with setTextCursor().
    word.setPosition(6);
    word.setPosition(11, QTextCursor::KeepAnchor);
    editorItem.setTextCursor(word);
    const QString name = *list.paragraphAt(0)->recordName();
    const auto storedText = [&] {
        const auto paragraph = persistence::fetchObjectByRecordName<persistence::TParagraph>(name, *main());
        return paragraph ? paragraph->attributedText() : text::AttributedString();
    };
    const int rows = historyRows();
    auto style = std::make_shared<textboxes::FontBase>(family, false, false, QColor(0, 0, 160), QString(), 24,
                                                       textboxes::FontParagraphType::Body);
    controller->applyFontToSelection(style);
    ASSERT_TRUE(test::spinUntil([&] { return historyRows() == rows + 2; })) << "the typing and the restyle are two steps";
    settle();
    // Counted again after settling, because the wait above ends as soon as two rows are there and
    // would not notice a third arriving later.
    EXPECT_EQ(historyRows(), rows + 2);
    EXPECT_EQ(storedText().attributesAt(8).foregroundColor, QColor(0, 0, 160));
    EXPECT_EQ(editorItem.textCursor().selectedText(), QStringLiteral("World")) << "the word stays selected";

    // Waits until the step is possible, takes it and settles, so the next call or the next look at
    // the store does not meet an undo or redo that is still under way.
    const auto step = [&](bool undo) {
        ASSERT_TRUE(test::spinUntil([&] { return undo ? controller->actions().canUndo() : controller->actions().canRedo(); }));
        undo ? controller->actions().undo() : controller->actions().redo();
        settle();
    };
    step(true);
    // Both halves are needed: the text must still read "Hello World" and the letter at 8 must have
    // lost the blue. The colour alone would also be gone if the typing had been undone along with
    // the restyle.
    EXPECT_TRUE(test::spinUntil([&] {
        const text::AttributedString text = storedText();
        return text.string() == QStringLiteral("Hello World") && text.attributesAt(8).foregroundColor != QColor(0, 0, 160);
    })) << "the first undo takes back the restyle only";
    step(true);
    EXPECT_TRUE(test::spinUntil([&] { return storedText().string().isEmpty(); })) << "the second the typing";
    step(false);
    step(false);
    EXPECT_TRUE(test::spinUntil([&] { return storedText().attributesAt(8).foregroundColor == QColor(0, 0, 160); }))
        << "redo brings both again";
    EXPECT_EQ(storedText().string(), QStringLiteral("Hello World"));
}

// A notebook whose paragraphs cannot be fetched (a damaged store) opens with an empty text list and the
// reason shown over the editor; the rest of the note is still shown.
TEST_F(NotebookTypingTest, AFailedFetchOfTheTextIsReportedInTheWindowAndShowsNoParagraphs)
{
    // The table is damaged before the note is opened, so the failure happens in the fetch that the
    // opening itself makes.
    ASSERT_TRUE(test::breakEntityTable(note->objectID(), QStringLiteral("TParagraph")));
    ASSERT_TRUE(controller->openNote(note->objectID(), 0));
    ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() > 0; }));
    QMessageBox *shown = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        // Picks out the visible message box whose text starts with the fetch failure's wording, so
        // another box in the window is not mistaken for it. The reason that follows must name the
        // entity that could not be read.
        for (QMessageBox *box : window.findChildren<QMessageBox *>())
            if (box->isVisible() && box->text().startsWith(textnotes::ITextCoreData::kFetchFailed))
                shown = box;
        return shown != nullptr;
    })) << "an alert over the editor";
    EXPECT_TRUE(shown->text().contains(QStringLiteral("TParagraph"))) << shown->text().toStdString();
    shown->accept();
    // Not even the single empty paragraph that an empty notebook starts with: a failed fetch must
    // not be treated as a notebook without text.
    EXPECT_TRUE(controller->textList().snapshot().main().isEmpty());
    EXPECT_EQ(controller->textListLayer().cellCount(), 0);
    EXPECT_EQ(controller->note()->objectID(), note->objectID()) << "the note is still open";
}

// In a notebook a click on blank paper opens no paste menu, while the mouse held still there opens the
// canvas's menu with the paste commands.
TEST_F(NotebookTypingTest, TheMouseHeldStillOnBlankNotebookPaperOpensThePasteCommandsAClickDoesNot)
{
    const QRectF cell = openAndTypeInTheFirstParagraph("alpha");
    ASSERT_FALSE(HasFailure());
    // Ends the typing first, so that the click and the hold below are judged in the resting mode
    // and not as clicks made while a paragraph is being edited.
    key(Qt::Key_Escape);
    ASSERT_EQ(controller->currentMode(), editor::CASENAME::WAITING);
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    // The menu is expected to offer "Paste Image", so the clipboard has to hold a picture.
    QGuiApplication::clipboard()->setImage(picture);
    QStringList titles;
    int menus = 0;
    QTimer closer;
    closer.setInterval(10);
    // Looks for an open popup every 10 ms during the waits below, notes its titles, counts it and
    // closes it. It keeps running through both halves of the test, so the same counter proves that
    // the click opened nothing and that the hold opened one menu.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            titles.clear();
            for (QAction *action : menu->actions())
                titles << action->text();
            ++menus;
            menu->close();
        }
    });
    closer.start();
    // 300 below the bottom of the single paragraph's cell, so the point is off the text.
    const QPointF blank(cell.center().x(), cell.bottom() + 300);
    ASSERT_FALSE(controller->textList().frames().cellFrames.isEmpty());
    click(blank);
    QElapsedTimer waited;
    waited.start();
    // Waits in real time before concluding that no menu comes, since one could also open with a
    // delay after the click.
    test::spinUntil([&] { return waited.elapsed() > 900; });
    EXPECT_EQ(menus, 0) << "a notebook's click opens no paste menu";

    QWidget *viewport = controller->canvas().viewport();
    const QPointF at = controller->canvas().noteViewport().viewPointOf(blank);
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The button goes down and stays down: the menu has to appear from the hold alone, before the
    // release is sent. The explicit time sets this press well apart from the click before it,
    // which carries no timestamp.
    press.setTimestamp(50000);
    QCoreApplication::sendEvent(viewport, &press);
    ASSERT_TRUE(test::spinUntil([&] { return menus == 1; })) << "the long press's menu";
    EXPECT_TRUE(titles.contains(QStringLiteral("Paste Image"))) << titles.join(", ").toStdString();
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    release.setTimestamp(51000);
    QCoreApplication::sendEvent(viewport, &release);
    // The clipboard belongs to the whole application, so the picture is taken off it again and
    // later tests do not find it there.
    QGuiApplication::clipboard()->clear();
}
