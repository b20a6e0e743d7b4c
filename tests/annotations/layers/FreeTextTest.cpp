/*
 * Drives free text boxes through a real graphics scene and checks what reaches the screen, the
 * background context, the store and the undo history. A test stores a record, shows it in a layer,
 * edits through the layer's text item, and calls settle() before it reads back stored rows. Typing
 * reaches the background context at once, while a saved history row comes later, after a blank or
 * when an emptied box is deleted. The size rules and the focus hold are checked with fixed numbers
 * and a hand-moved clock, so no outcome there depends on fonts or real time.
 */
#include "LayerFixture.h"

#include "annotations/AnnotationValues.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/FreeTextFitting.h"
#include "values/ColorStrings.h"

#include <QPainter>
#include <QTextCursor>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

using namespace annotations;

namespace {

text::AttributedString plain(const QString &s)
{
    return text::AttributedString(s);
}

// Static storage is needed because Qt's message handler is a plain function pointer: the lambda
// installed later can capture nothing and has to reach the list through this function. The list
// outlives a single test, so a user clears it first.
QStringList &capturedLog()
{
    static QStringList lines;
    return lines;
}

}  // namespace

// Adds the steps these tests share on top of the layer fixture: making a record, showing it,
// typing into it, drawing the scene, and looking the record up in the background context. The
// tests call save() themselves between box() and shown().
class FreeTextTest : public LayerFixture {
public:
    std::shared_ptr<persistence::Annotation> box(const QString &content,
                                                 const QRectF &rect = {40, 60, 200, 40})
    {
        auto a = annotation(kinds::FreeText, rect);
        // A null string leaves the record with no contents at all, whereas a string that is not
        // null is archived, whatever its length. The tests that need a box without text pass
        // QString().
        if (!content.isNull())
            a->setContents(archivedAttributedText(plain(content)));
        return a;
    }
    std::unique_ptr<IAnnotLayer> shown(const std::shared_ptr<persistence::Annotation> &record)
    {
        auto layer = std::make_unique<IAnnotLayer>(environment());
        EXPECT_TRUE(layer->attachMediaOrCoverView(record, false, 1));
        scene.addItem(layer->view());
        // A graphics scene gives keyboard focus to an item only while the scene is active. Sending
        // the activation by hand lets beginEditing() and the focus tests work without a real
        // window being activated.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&scene, &activate);
        return layer;
    }
    // Types as the user would, through the box's editing cursor.
    static void type(FreeTextBoxItem &text, const QString &typed)
    {
        QTextCursor cursor = text.textCursor();
        cursor.movePosition(QTextCursor::End);
        // One insertion for each character makes each letter a separate document change, as with
        // real keys. Inserting the whole string at once would be a single change and would not
        // exercise the handling between keystrokes.
        for (const QChar c : typed) {
            cursor.insertText(QString(c));
        }
        // textCursor() returns a copy. The insertions have already changed the document, but the
        // item's own caret moves only when the copy is handed back.
        text.setTextCursor(cursor);
    }
    // The scene as drawn, around everything shown.
    QImage picture()
    {
        const QRectF shownRect = scene.itemsBoundingRect();
        // Four pixels for each scene unit, so a 200 x 40 area gives an 800 x 160 image. Pictures
        // compare equal only if the drawn area has the same size too, since its bounds set the
        // image size.
        QImage image((shownRect.size() * 4).toSize(), QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels; without the fill, two pictures of the same
        // scene could differ.
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(QPointF(), image.size()), shownRect);
        return image;
    }
    std::shared_ptr<persistence::Annotation>
    inBackground(const std::shared_ptr<persistence::Annotation> &record)
    {
        std::shared_ptr<persistence::Annotation> found;
        // The background context is entered only through performAndWait, which also means found is
        // set before the function returns. Callers must likewise read the returned record's values
        // inside performAndWait, as the typing test does.
        host.background->performAndWait([&] {
            found = std::dynamic_pointer_cast<persistence::Annotation>(
                host.background->existingObjectWithID(record->objectID()).value());
        });
        return found;
    }
};

TEST_F(FreeTextTest, AnEmptyBoxIsDeletedWhenEditingEndsAndTheDeletionUndoes)
{
    auto empty = box(QString());
    save();
    // The name is copied while the record still exists, because it is the key used to look for the
    // row after the deletion and again after the undo.
    const QString name = *empty->recordName();
    const int rows = historyRows();
    auto layer = shown(empty);
    FreeTextBoxItem *text = layer->freeTextBox();
    ASSERT_NE(text, nullptr);
    text->beginEditing();
    text->endEditing();
    settle();
    EXPECT_EQ(stored(name), nullptr) << "the empty box's record is gone";
    EXPECT_EQ(historyRows(), rows + 1) << "saved with an undo entry";

    // Undo runs against the main context and must recreate a row that is gone, so the test looks
    // it up afresh by name instead of using the old pointer.
    ASSERT_TRUE(history->undo(noteName(), main()));
    settle();
    auto restored = stored(name);
    ASSERT_NE(restored, nullptr) << "undo brings the box back";
    EXPECT_EQ(restored->type(), kinds::FreeText);
    EXPECT_EQ(boundRect(*restored).topLeft(), QPointF(40, 60));
}

TEST_F(FreeTextTest, ABoxWithTextIsNeverDeletedAndWithoutOverlayNothingHappens)
{
    auto written = box(QStringLiteral("keep me"));
    save();
    auto layer = shown(written);
    layer->freeTextBox()->beginEditing();
    layer->freeTextBox()->endEditing();
    settle();
    EXPECT_NE(stored(*written->recordName()), nullptr);

    auto empty = box(QString());
    save();
    // Built with environment(false), so the layer has no overlay. The end of editing is reported
    // by a direct call, and the box is just as empty as the one deleted in the test above; only
    // the missing overlay keeps the record.
    IAnnotLayer orphan(environment(false));
    ASSERT_TRUE(orphan.attachMediaOrCoverView(empty, false, 1));
    orphan.freeTextDidEndEditing();
    settle();
    EXPECT_NE(stored(*empty->recordName()), nullptr) << "no overlay: nothing is deleted";
}

TEST_F(FreeTextTest, TypingMirrorsTheTextAndGrowsTheBoxKeepingItsCorner)
{
    // The box starts only 60 wide so that sixteen letters cannot fit on its line and it has to
    // grow. The quarter turn makes a wrong pivot visible: turned about its centre (70, 80), the 60
    // x 40 box would have its corner at (90, 50) instead of (40, 60).
    auto grown = box(QStringLiteral("a"), {40, 60, 60, 40});
    grown->setRotateAngle(90);
    save();
    auto layer = shown(grown);
    FreeTextBoxItem *text = layer->freeTextBox();
    const QSizeF before = layer->view()->size();
    text->beginEditing();
    type(*text, QStringLiteral("bcdefghijklmnop"));

    // There is no settle() before this read: the typed text must already be in the background
    // context when performAndWait runs.
    auto mirrored = inBackground(grown);
    ASSERT_NE(mirrored, nullptr);
    std::optional<QString> written;
    QRectF bounds;
    host.background->performAndWait([&] {
        written = attributedText(*mirrored).string();
        bounds = boundRect(*mirrored);
    });
    EXPECT_EQ(written, QStringLiteral("abcdefghijklmnop")) << "each change goes to the background context";
    EXPECT_GT(bounds.width(), before.width()) << "a one-line box grows sideways";
    EXPECT_EQ(bounds.topLeft(), QPointF(40, 60));
    EXPECT_EQ(boundRect(*grown), bounds) << "the shown record follows";
    EXPECT_EQ(layer->view()->size(), bounds.size());
    const QPointF origin = layer->view()->mapToScene(QPointF(0, 0));
    EXPECT_NEAR(origin.x(), 40, 1e-3) << "the corner stays, and the turn about it";
    EXPECT_NEAR(origin.y(), 60, 1e-3);
    // Both contexts hold unsaved changes at this point: the mirrored text and bounds on the
    // background side, and the followed bounds on the main side.
    EXPECT_TRUE(main()->hasChanges()) << "nothing is saved while typing";
    EXPECT_TRUE(host.background->hasChanges());
}

TEST_F(FreeTextTest, TheRefreshAfterAKeystrokeLeavesTheTypedTextAlone)
{
    auto typed = box(QStringLiteral("old"));
    save();
    auto layer = shown(typed);
    FreeTextBoxItem *text = layer->freeTextBox();
    text->beginEditing();
    type(*text, QStringLiteral("x"));
    // The flag works for one refresh only. Typing sets it, the next buildVectorLayer() skips the
    // stored text and clears it, and the refresh after that compares and takes over stored text
    // again. Were it not cleared, changes from elsewhere would never show.
    EXPECT_TRUE(layer->ignoreOnceForTextContent());
    // The shown record still holds the old text: the refresh that follows must not put it back.
    layer->buildVectorLayer(false, false);
    EXPECT_EQ(text->attributedText().string(), QStringLiteral("oldx"));
    EXPECT_FALSE(layer->ignoreOnceForTextContent());
    // The next refresh brings a differing stored text in.
    typed->setContents(archivedAttributedText(plain(QStringLiteral("from elsewhere"))));
    layer->buildVectorLayer(false, false);
    EXPECT_EQ(text->attributedText().string(), QStringLiteral("from elsewhere"));
}

TEST_F(FreeTextTest, ABlankSavesTheTextWithAnUndoEntryAndNothingOfItIsLogged)
{
    auto note1 = box(QStringLiteral(""));
    save();
    const int rows = historyRows();
    capturedLog().clear();
    // Between installing and restoring the handler there are only EXPECT checks. An ASSERT would
    // return early on failure and leave the capturing handler in place for the tests that follow.
    const auto previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &message) { capturedLog().append(message); });
    auto layer = shown(note1);
    FreeTextBoxItem *text = layer->freeTextBox();
    text->beginEditing();
    type(*text, QStringLiteral("confidential"));
    settle();
    EXPECT_EQ(historyRows(), rows) << "letters alone are not saved";
    // The blank is what triggers the save: the twelve letters before it add no history row even
    // after settle(), and this single character adds exactly one, holding the whole text so far.
    type(*text, QStringLiteral(" "));
    settle();
    qInstallMessageHandler(previous);
    EXPECT_EQ(historyRows(), rows + 1);
    EXPECT_EQ(attributedText(*stored(*note1->recordName())).string(), QStringLiteral("confidential "));
    EXPECT_FALSE(capturedLog().join('\n').contains(QStringLiteral("confidential")));
}

TEST_F(FreeTextTest, AnEmptyBoxTypesInTheRecordsFontAndColourOrHelvetica12Black)
{
    // Three records cover the cases: one with font, size and both colours set, one with nothing
    // set that falls back to defaults, and one naming a font that is not installed.
    auto styled = box(QString());
    styled->setFontName(QStringLiteral("Helvetica"));
    styled->setFontSize(20);
    styled->setColor(values::stringFromColor(Qt::red));
    styled->setOverlaycolor(values::stringFromColor(Qt::yellow));
    auto plainBox = box(QString());
    auto unknownFont = box(QString());
    unknownFont->setFontName(QStringLiteral("No Such Font Family 123"));
    save();
    auto l1 = shown(styled);
    EXPECT_DOUBLE_EQ(l1->freeTextBox()->typingFont().pointSizeF(), 20);
    EXPECT_EQ(l1->freeTextBox()->typingColor(), QColor(Qt::red));
    EXPECT_EQ(static_cast<FreeTextHostItem *>(l1->view())->backgroundColor(), QColor(Qt::yellow));
    auto l2 = shown(plainBox);
    EXPECT_EQ(l2->freeTextBox()->typingFont().family(), QStringLiteral("Helvetica"));
    EXPECT_DOUBLE_EQ(l2->freeTextBox()->typingFont().pointSizeF(), 12);
    EXPECT_EQ(l2->freeTextBox()->typingColor(), QColor(Qt::black));
    // Only the alpha is compared: without an overlay colour the background is fully transparent,
    // so its red, green and blue do not matter.
    EXPECT_EQ(static_cast<FreeTextHostItem *>(l2->view())->backgroundColor().alpha(), 0);
    auto l3 = shown(unknownFont);
    EXPECT_NE(l3->freeTextBox()->typingFont().family(), QStringLiteral("No Such Font Family 123"))
        << "an unknown font leaves the box's own";
}

// Pure arithmetic with no scene or text layout: the measured sizes are given as input, which keeps
// the expected values exact on any machine.
TEST(FreeTextFittingTest, OneLineGrowsSidewaysSeveralLinesFitTheirHeight)
{
    const QRectF frame(0, 0, 100, 40);
    struct Row {
        const char *name;
        int lineCount;
        // In the rows below, the first size decides the result for one line and the second for
        // several. With {150, 40} and {100, 80}, one line gives 150 x 40, while several lines
        // would keep the width of 100 and take the height from the second.
        TextBoxMeasure measure;
        // nullopt means the box keeps its present size, so the caller has nothing to change. A
        // width of 100.05 against 100 and a height of 40.4 against 40 both fall inside the
        // tolerances.
        std::optional<QSizeF> size;
    };
    const std::vector<Row> rows = {
        {"one line grows in width", 1, {{150, 40}, {100, 80}, {100, 40}}, QSizeF(150, 40)},
        {"and never shrinks in width", 0, {{60, 30}, {100, 30}, {100, 40}}, QSizeF(100, 30)},
        {"within 0.1 and 0.5: unchanged", 1, {{100.05, 40.4}, {100, 40}, {100, 40}}, std::nullopt},
        {"the height is at least 10", 1, {{150, 4}, {100, 4}, {100, 40}}, QSizeF(150, 10)},
        {"two lines keep the width and fit the height",
         2,
         {{300, 20}, {100, 57.3}, {100, 40}},
         QSizeF(100, 57.3)},
        {"fitted within 0.1: unchanged", 3, {{300, 20}, {100, 40.05}, {100, 40}}, std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(fittingTextBoxSize(row.lineCount, frame, 0, row.measure, std::nullopt), row.size)
            << row.name;

    // A grown box that would leave the pages fits its height instead; the test uses the turned corners.
    QPainterPath page;
    page.addRect(0, 0, 120, 500);
    const TextBoxMeasure wide{{150, 40}, {100, 80}, {100, 40}};
    // Growing to 150 would pass the page's right edge at 120, so the result falls back to the
    // second size, 100 x 80.
    EXPECT_EQ(fittingTextBoxSize(1, frame, 0, wide, page), QSizeF(100, 80));
    // Turned 90 degrees about (60, 0), the 150 of width runs down from y 0 to 150 and the 40 of
    // height runs left from x 60 to 20, all inside the 120 x 500 page. Tested unturned, the box
    // would reach x 210 and be refused.
    EXPECT_EQ(fittingTextBoxSize(1, QRectF(60, 0, 100, 40), 90, wide, page), QSizeF(150, 40))
        << "turned a quarter, the box grows downwards and stays on the page";

    EXPECT_EQ(fittedFreeTextHeight(57.3, 40), 57.3);
    // The difference is 0.05, inside the 0.1 tolerance, so no new height is returned.
    EXPECT_EQ(fittedFreeTextHeight(57.3, 57.35), std::nullopt);
    EXPECT_EQ(fittedFreeTextHeight(3, 40), 10.0);
}

// While its owner holds it, a box being typed in keeps its typing through a lost focus and takes the focus
// back; once the hold has run out, losing the focus ends editing. Ending editing directly is never held.
TEST_F(FreeTextTest, AHeldBoxKeepsItsTypingThroughALostFocusUntilTheHoldRunsOut)
{
    auto typed = box(QStringLiteral("held"));
    save();
    auto layer = shown(typed);
    FreeTextBoxItem *text = layer->freeTextBox();
    auto now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
    // The hold reads the time through a reference to now, so advancing that variable is all it
    // takes to let time pass; the test never sleeps.
    text->resignHold = textboxes::ResignHold([&] { return now; });
    const auto loseFocus = [&] {
        QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
        scene.sendEvent(text, &out);
        // Work queued by the focus change has to run before the editing state is checked.
        QCoreApplication::processEvents();
    };

    text->beginEditing();
    text->resignHold.hold();
    text->clearFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(text->isEditing()) << "held: the focus went elsewhere but the typing stays";
    EXPECT_TRUE(text->hasFocus()) << "and the box has the focus again";
    now += std::chrono::milliseconds(99);
    loseFocus();
    EXPECT_TRUE(text->isEditing()) << "still within the hold";
    // 99 + 1 = 100 ms after the single hold() call, the hold is over. This also shows that taking
    // the focus back at 99 ms does not start a new hold, or the box would still be editing here.
    now += std::chrono::milliseconds(1);
    loseFocus();
    EXPECT_FALSE(text->isEditing()) << "the hold ran out";

    text->beginEditing();
    text->resignHold.hold();
    text->endEditing();
    EXPECT_FALSE(text->isEditing()) << "ending editing directly is not held";
    text->beginEditing();
    text->resignHold.hold();
    // The clock has not moved since hold(), so only the release can explain why the lost focus
    // ends editing this time.
    text->resignHold.release();
    loseFocus();
    EXPECT_FALSE(text->isEditing()) << "released at once";
}

TEST_F(FreeTextTest, TextSelectedWhileTypingIsNoLongerMarkedOnceTheTypingEnds)
{
    // Ended by "Done" and by a click elsewhere taking the focus.
    const std::vector<std::pair<const char *, std::function<void(FreeTextBoxItem &)>>> endings = {
        {"done", [](FreeTextBoxItem &text) { text.endEditing(); }},
        {"focus taken", [](FreeTextBoxItem &text) {
             text.clearFocus();
             QCoreApplication::processEvents();
         }},
    };
    for (const auto &[how, end] : endings) {
        SCOPED_TRACE(how);
        auto typed = box(QStringLiteral("Hello text"));
        save();
        auto layer = shown(typed);
        FreeTextBoxItem *text = layer->freeTextBox();
        ASSERT_NE(text, nullptr);
        // Taken before editing starts, as the reference for the final comparison. Each round makes
        // its own box and its own reference picture.
        const QImage untouched = picture();
        text->beginEditing();
        QTextCursor all = text->textCursor();
        all.select(QTextCursor::Document);
        text->setTextCursor(all);
        // Guards the last check: if the selection did not change the picture, finding it equal
        // afterwards would prove nothing.
        ASSERT_FALSE(picture() == untouched) << "the selection is marked while typing";
        end(*text);
        ASSERT_FALSE(text->isEditing());
        EXPECT_FALSE(text->textCursor().hasSelection());
        EXPECT_TRUE(picture() == untouched) << "the box is drawn as before it was typed in";
    }
}
