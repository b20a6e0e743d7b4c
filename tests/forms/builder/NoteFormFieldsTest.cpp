/*
 * Runs the form builder against a note open in a real editor: fields are created, edited, reset
 * and clicked, and then checked in the store, in the overlay or in the view. The fixture opens a
 * stored one-page note, attaches a form controller to the editor and replaces the overlay's
 * dialogs with a recorder. Creating and updating fields finishes later, so those tests spin until
 * the expected records appear and then read them from left to right. Push-button links and
 * scrolling take effect within the call and are checked straight away.
 */
#include "Screenshot.h"
#include "WaitHelpers.h"
#include "editor/EditorOnPageFixture.h"
#include "forms/ChoiceLists.h"
#include "pdfview/IPDFView.h"
#include "platform/canvas/NoteCanvasView.h"
#include "forms/builder/FormBuilderSheet.h"
#include "forms/builder/NoteFormController.h"
#include "forms/builder/QuickStartList.h"
#include "forms/builder/WidgetAttributes.h"
#include "annotations/layers/OverlayPresenter.h"
#include "annotations/layers/FormWidgetItem.h"
#include "annotations/layers/IAnnotLayer.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "pdfview/IPDFView.h"

#include <QComboBox>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

using namespace forms;
using namespace forms::builder;
using persistence::Annotation;
using K = IFormAttributeKey;
using O = IFormBuildOptions;
namespace kinds = annotations::kinds;

namespace {

// Records what the overlay would show or ask.
class RecordingPresenter final : public annotations::OverlayPresenter {
public:
    void presentActionSheet(const annotations::ActionSheetRequest &) override {}
    void presentTextPrompt(const annotations::TextPromptRequest &) override {}
    void showAlert(const QString &message) override { alerts.append(message); }
    void presentChoices(const QStringList &, const QString &, const QRectF &,
                        std::function<void(const QString &)>) override
    {
    }
    void setClipboardText(const QString &) override {}
    // Records the question and answers at once from the agree flag, so a test can read the outcome
    // as soon as the button action returns.
    void confirmOpeningLink(const QUrl &url, std::function<void(bool)> answer) override
    {
        asked.append(url.toString());
        answer(agree);
    }
    // Reports success without launching anything, so no browser or mail program starts during the
    // tests.
    void openExternally(const QUrl &url, std::function<void(bool)> done) override
    {
        opened.append(url.toString());
        done(true);
    }
    QStringList alerts, asked, opened;
    bool agree = true;
};

}  // namespace

class NoteFormFieldsTest : public EditorOnPageFixture {
public:
    // The page must be stored and saved before the editor can open the note, and the page layout
    // arrives later, hence the wait. The form controller is built on the opened editor. The
    // presenter goes in last, before a test can trigger a dialog.
    void SetUp() override
    {
        EditorOnPageFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(storePage());
        save(false);
        showEditor();
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 1; }));
        forms = std::make_unique<NoteFormController>(*manager, *controller, nullptr, &window);
        controller->floatingView().setPresenter(&presenter);
    }
    // Undoes the setup in reverse. The floating view was given the address of a member of this
    // fixture, and the form controller was given references to the manager and the editor
    // controller, so both ties are cut before the base class takes those down.
    void TearDown() override
    {
        controller->floatingView().setPresenter(nullptr);
        forms.reset();
        EditorOnPageFixture::TearDown();
    }
    // Returns the note's widgets sorted by their left edge, so that tests can index fields
    // standing in a row. Each record is refreshed first, so that it shows what has been stored
    // since the main context last read it.
    QList<std::shared_ptr<Annotation>> widgets()
    {
        settle();
        auto all = notesAnnotations();
        QList<std::shared_ptr<Annotation>> result;
        for (const auto &a : all) {
            main()->refreshObject(a, false);
            if (a->type() == kinds::Widget)
                result.append(a);
        }
        std::sort(result.begin(), result.end(), [](const auto &a, const auto &b) {
            return annotations::boundRect(*a).x() < annotations::boundRect(*b).x();
        });
        return result;
    }
    // Waits for an exact number, so surplus fields make it fail just as missing ones do.
    bool waitForWidgets(int count)
    {
        return test::spinUntil([&] { return widgets().size() == count; });
    }

    RecordingPresenter presenter;
    std::unique_ptr<NoteFormController> forms;
};

TEST_F(NoteFormFieldsTest, ARadioSheetMakesOneSelectedGroupInARow)
{
    FormAttributes a = defaultFormAttributes(O::radio);
    a.set(K::choices, QStringList{"Red", "Green", "Blue"});
    QStringList created;
    // The callback delivers the names of the new records. It is waited for separately below,
    // because the records being visible does not show that it has run.
    ASSERT_TRUE(forms->fields().addFormWidgets(O::radio, a, [&](const QStringList &names) { created = names; }));
    ASSERT_TRUE(waitForWidgets(3));
    ASSERT_TRUE(test::spinUntil([&] { return created.size() == 3; }));
    const auto buttons = widgets();
    // The group name is generated, so the test checks its prefix and then that the three buttons
    // agree on it.
    const QString group = buttons[0]->fieldName().value_or(QString());
    EXPECT_TRUE(group.startsWith(QStringLiteral("Radio_")));
    QStringList captions, states;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->fieldName(), group);
        EXPECT_EQ(buttons[i]->widgetControlType(), 1);
        EXPECT_EQ(buttons[i]->linewidth(), 1.0f);
        captions.append(buttons[i]->caption().value_or(QString()));
        states.append(buttons[i]->buttonWidgetStateString().value_or(QString()));
        // The first button has no neighbour to its left, so the spacing is measured from the
        // second onwards.
        if (i > 0) {
            const QRectF previous = annotations::boundRect(*buttons[i - 1]), rect = annotations::boundRect(*buttons[i]);
            EXPECT_NEAR(rect.left(), previous.right() + 10, 0.01) << "one row, 10 points apart";
            EXPECT_NEAR(rect.top(), previous.top(), 0.01);
        }
    }
    EXPECT_EQ(captions, (QStringList{"Red", "Green", "Blue"}));
    EXPECT_EQ(QSet<QString>(states.begin(), states.end()).size(), 3) << "each its own on state";
    // The selection is compared as a set: both lists are sorted because their order is not part of
    // the rule.
    QStringList selected = controller->floatingView().selection();
    std::sort(selected.begin(), selected.end());
    std::sort(created.begin(), created.end());
    EXPECT_EQ(selected, created);

    // The radio defaults carry no choices, so the call reports failure instead of making an empty
    // group.
    FormAttributes none = defaultFormAttributes(O::radio);
    EXPECT_FALSE(forms->fields().addFormWidgets(O::radio, none)) << "a group without choices makes nothing";
}

TEST_F(NoteFormFieldsTest, DateAndNumberChoiceFieldsGetTheirLists)
{
    FormAttributes date = defaultFormAttributes(O::choicesgroup);
    // The style yields one field for each of its three parts, in the order named. Read from the
    // left, they offer 31 days, 12 months and 141 years.
    date.set(K::dateStyle, QStringLiteral("Day Month Year"));
    ASSERT_TRUE(forms->fields().addFormWidgets(O::choicesgroup, date));
    ASSERT_TRUE(waitForWidgets(3));
    QList<int> counts;
    for (const auto &w : widgets())
        counts.append(int(splitChoices(w->choices().value_or(QString())).size()));
    EXPECT_EQ(counts, (QList<int>{31, 12, 141}));
    EXPECT_EQ(widgets()[0]->caption(), QStringLiteral("Day"));

    FormAttributes number = defaultFormAttributes(O::choicesgroup);
    number.set(K::boxstyle, qint64(1));
    // The range {5, 3} gives four entries, 5 to 8: the second number counts the steps after the
    // first entry, not the entries. They are stored as one string joined by the separator %#&$.
    number.set(K::choiceRange, ChoiceRange{5, 3});
    number.set(K::boxName, QStringLiteral("Count"));
    ASSERT_TRUE(forms->fields().addFormWidgets(O::choicesgroup, number));
    // The three date fields are still on the page, so the new field makes four. It is found by its
    // caption, as its place among them is not fixed here.
    ASSERT_TRUE(waitForWidgets(4));
    bool found = false;
    for (const auto &w : widgets())
        if (w->caption() == QStringLiteral("Count")) {
            found = true;
            EXPECT_EQ(w->choices(), QStringLiteral("5%#&$6%#&$7%#&$8"));
        }
    EXPECT_TRUE(found);
}

TEST_F(NoteFormFieldsTest, AStoredFieldReadsBackAsTheDictionaryItWasMadeFrom)
{
    // Sets values of several types, so the round trip covers integers, a flag, an enumeration, a
    // colour and text. They are written to the record when the field is made and rebuilt from the
    // record alone.
    FormAttributes a = defaultFormAttributes(O::textInputBox);
    a.set(K::boxstyle, qint64(1));
    a.set(K::limitCount, qint64(5));
    a.set(K::hasComb, true);
    a.set(K::alignment, TextAlignment::right);
    a.set(K::textColor, QColor(255, 0, 0));
    a.set(K::boxName, QStringLiteral("Zip"));
    ASSERT_TRUE(forms->fields().addFormWidgets(O::textInputBox, a));
    ASSERT_TRUE(waitForWidgets(1));
    const auto field = widgets().first();
    EXPECT_EQ(field->linewidth(), std::nullopt) << "an underlined field has no border";
    // The stored record has to reveal its own kind, since an edit starts from the record and not
    // from the option it was made with.
    EXPECT_EQ(formBuildOptionForWidget(*field), O::textInputBox);
    const FormAttributes back = formAttributesFromAnnotation(*field, O::textInputBox);
    EXPECT_EQ(back.integer(K::boxstyle), 1);
    EXPECT_EQ(back.integer(K::limitCount), 5);
    EXPECT_EQ(back.boolean(K::hasComb), true);
    EXPECT_EQ(back.get<TextAlignment>(K::alignment), TextAlignment::right);
    EXPECT_EQ(back.color(K::textColor), QColor(255, 0, 0));
    EXPECT_EQ(back.text(K::boxName), QStringLiteral("Zip"));
}

TEST_F(NoteFormFieldsTest, DoneOnARadioGroupResynchronisesItsButtons)
{
    FormAttributes a = defaultFormAttributes(O::radio);
    a.set(K::choices, QStringList{"A", "B", "C"});
    ASSERT_TRUE(forms->fields().addFormWidgets(O::radio, a));
    ASSERT_TRUE(waitForWidgets(3));
    // One button stands for its whole group in an update. The same ID serves for both updates, so
    // button A has to outlive the first one.
    const store::ObjectID first = widgets().first()->objectID();
    // Dropping C leaves two buttons. The next list keeps A and B and adds D and E, so the group
    // both shrinks and grows, and its captions must still follow the list from left to right.
    a.set(K::choices, QStringList{"A", "B"});
    forms->fields().updateFormWidget(O::radio, a, first);
    ASSERT_TRUE(waitForWidgets(2));
    a.set(K::choices, QStringList{"A", "B", "D", "E"});
    forms->fields().updateFormWidget(O::radio, a, first);
    ASSERT_TRUE(waitForWidgets(4));
    QStringList captions;
    for (const auto &w : widgets())
        captions.append(w->caption().value_or(QString()));
    EXPECT_EQ(captions, (QStringList{"A", "B", "D", "E"}));
}

TEST_F(NoteFormFieldsTest, AResetIsOneUndoStepThatLeavesPushButtonsAlone)
{
    auto check = annotation(kinds::Widget, QRectF(50, 50, 20, 20));
    check->setWidgetFieldType(kinds::WidgetButton);
    // Control type 2 is a check box and 0 a push button, as the fields made elsewhere in these
    // tests show; a radio button is 1.
    check->setWidgetControlType(2);
    check->setButtonWidgetState(1);
    auto text = annotation(kinds::Widget, QRectF(100, 50, 100, 20));
    text->setWidgetFieldType(kinds::WidgetText);
    text->setWidgetStringValue(QStringLiteral("typed"));
    // Typed and default text differ, so going back to the default can be told apart from merely
    // clearing the field.
    text->setWidgetDefaultStringValue(QStringLiteral("default"));
    auto choice = annotation(kinds::Widget, QRectF(250, 50, 100, 20));
    choice->setWidgetFieldType(kinds::WidgetChoice);
    // This field has no default value, so a reset has to remove its text and set its state to -1.
    choice->setWidgetStringValue(QStringLiteral("B"));
    choice->setButtonWidgetState(1);
    auto push = annotation(kinds::Widget, QRectF(400, 50, 60, 20));
    push->setWidgetFieldType(kinds::WidgetButton);
    push->setWidgetControlType(0);
    // A state other than 0 is needed here: had the reset touched this button too, the change would
    // show.
    push->setButtonWidgetState(1);
    push->setActionType(QStringLiteral("resetForm"));
    save(false);
    // Counted after the save, so that setting up the fields does not add to the difference
    // measured later.
    const int rowsBefore = historyRows();

    forms->performFormFieldAction(push, nullptr);
    // Waiting for the check box is enough for the others too, provided the reset stores its
    // changes together; the single history row checked below stands for the same rule.
    ASSERT_TRUE(test::spinUntil([&] {
        main()->refreshObject(check, false);
        return check->buttonWidgetState() == 0;
    }));
    main()->refreshObject(text, false);
    main()->refreshObject(choice, false);
    main()->refreshObject(push, false);
    EXPECT_EQ(text->widgetStringValue(), QStringLiteral("default"));
    EXPECT_EQ(choice->buttonWidgetState(), -1);
    EXPECT_EQ(choice->widgetStringValue(), std::nullopt);
    EXPECT_EQ(push->buttonWidgetState(), 1) << "push buttons are left alone";
    EXPECT_EQ(historyRows(), rowsBefore + 1) << "one undo step";

    ASSERT_TRUE(history->undo(noteName(), main()));
    settle();
    // The push button is left out because the reset never changed it.
    for (const auto &a : {check, text, choice})
        main()->refreshObject(a, false);
    EXPECT_EQ(check->buttonWidgetState(), 1);
    EXPECT_EQ(text->widgetStringValue(), QStringLiteral("typed"));
    EXPECT_EQ(choice->widgetStringValue(), QStringLiteral("B")) << "one undo brings every value back";
}

TEST_F(NoteFormFieldsTest, AGoToButtonShowsThePlaceOnThePageItNames)
{
    // A button imported from a PDF names the page and the point on it, in the page's space (y up).
    auto push = annotation(kinds::Widget, QRectF(400, 50, 60, 20));
    push->setWidgetFieldType(kinds::WidgetButton);
    push->setWidgetControlType(0);
    push->setActionType(QStringLiteral("goto"));
    push->setLinkPage(0);
    save(false);
    canvas::NoteCanvasView &view = *controller->pdfView().canvasView();
    view.setContentOffset(QPointF(0, 0));
    // The offset is read back instead of assumed to be 0, because the later comparisons are
    // relative to where the view really came to rest.
    const double top = view.noteViewport().contentOffset().y();

    forms->performFormFieldAction(push, nullptr);
    EXPECT_EQ(view.noteViewport().contentOffset().y(), top) << "without a point the button goes nowhere";

    // With y running upwards, 300 lies lower on the page than 700 and so needs the larger scroll
    // offset. The margins of 100 keep small layout differences from deciding the result.
    push->setLinkPoint(QStringLiteral("{0, 300}"));
    forms->performFormFieldAction(push, nullptr);
    const double low = view.noteViewport().contentOffset().y();
    EXPECT_GT(low, top + 100) << "the point low on the page comes to the top of the view";

    push->setLinkPoint(QStringLiteral("{0, 700}"));
    forms->performFormFieldAction(push, nullptr);
    EXPECT_LT(view.noteViewport().contentOffset().y(), low - 100) << "a point higher up, a smaller offset";

    // Back to a point that is known to scroll, so that the page number alone can be what stops the
    // button. Pages count from 0 and the note has one, so page 5 does not exist.
    push->setLinkPoint(QStringLiteral("{0, 300}"));
    push->setLinkPage(5);
    const double before = view.noteViewport().contentOffset().y();
    forms->performFormFieldAction(push, nullptr);
    EXPECT_EQ(view.noteViewport().contentOffset().y(), before) << "a page the note lacks goes nowhere";
}

TEST_F(NoteFormFieldsTest, ATextFieldBelowTheViewIsScrolledIntoViewWhenItsEditingBegins)
{
    // One field lies at 740 to 760, below the visible part, and the other close to the top.
    // Together they cover both outcomes: scrolling and staying put.
    auto text = annotation(kinds::Widget, QRectF(100, 740, 200, 20));
    text->setWidgetFieldType(kinds::WidgetText);
    auto near = annotation(kinds::Widget, QRectF(100, 40, 200, 20));
    near->setWidgetFieldType(kinds::WidgetText);
    save(false);
    // Finds the item that draws a record by way of its layer. It gives null while the layer or its
    // view has not been made, which is why the test spins on it before using the items.
    const auto item = [&](const std::shared_ptr<Annotation> &a) -> annotations::FormWidgetItem * {
        annotations::IAnnotLayer *layer = controller->floatingView().layers().layer(*a->recordName());
        return layer ? dynamic_cast<annotations::FormWidgetItem *>(layer->view()) : nullptr;
    };
    ASSERT_TRUE(test::spinUntil([&] { return item(text) && item(near); }));
    canvas::NoteCanvasView &view = *controller->pdfView().canvasView();
    view.setContentOffset(QPointF(0, 0));
    const canvas::NoteViewport &viewport = view.noteViewport();
    ASSERT_GT(viewport.viewPointOf(QPointF(0, 760)).y(), viewport.viewSize().height()) << "the field starts hidden";

    // The visible field takes the focus first, while the offset is still 0, so an unwanted scroll
    // would show.
    item(near)->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(viewport.contentOffset().y(), 0) << "a field in view stays where it is";
    item(text)->setFocus(Qt::TabFocusReason);
    // The viewport is held by reference, so these conversions use the offset after the scroll. The
    // top and bottom edges are both checked, as a field half in view would not do.
    const QRectF shown(viewport.viewPointOf(QPointF(100, 740)), viewport.viewPointOf(QPointF(300, 760)));
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), viewport.viewSize().height()) << "the field being typed into is in view";
}

TEST_F(NoteFormFieldsTest, APushButtonsLinkOpensOnlyWebAndMailAddressesAndOnlyWhenAgreed)
{
    auto push = annotation(kinds::Widget, QRectF(400, 50, 60, 20));
    push->setWidgetFieldType(kinds::WidgetButton);
    push->setWidgetControlType(0);
    push->setActionType(QStringLiteral("url"));
    save(false);
    // Each row gives the link, the user's answer and what should be asked, opened and reported.
    // Refused schemes are paired with a willing user, which shows that they fail before a question
    // is put. The second row is the reverse: the link is acceptable, the user declines and nothing
    // opens.
    const struct {
        const char *link;
        bool agree;
        const char *asked;
        const char *opened;
        const char *alert;
    } rows[] = {
        {"https://example.com", true, "https://example.com", "https://example.com", ""},
        {"http://example.com", false, "http://example.com", "", ""},
        {"mailto:a@example.com", true, "mailto:a@example.com", "mailto:a@example.com", ""},
        {"example.com/x", true, "http://example.com/x", "http://example.com/x", ""},
        {"file:///etc/passwd", true, "", "", "Cannot open url file:///etc/passwd"},
        {"smb://host/share", true, "", "", "Cannot open url smb://host/share"},
        {"javascript:alert(1)", true, "", "", "Cannot open url javascript:alert(1)"},
        {"custom-app://run", true, "", "", "Cannot open url custom-app://run"},
    };
    // The recorder is emptied for each row, since one presenter serves the whole table.
    for (const auto &row : rows) {
        presenter.alerts.clear();
        presenter.asked.clear();
        presenter.opened.clear();
        presenter.agree = row.agree;
        push->setLinkURL(QString::fromUtf8(row.link));
        forms->performFormFieldAction(push, nullptr);
        // Joining the lists checks their number as well: a second question would lengthen the
        // text, and none at all gives an empty string.
        EXPECT_EQ(presenter.asked.join(QString()), QString::fromUtf8(row.asked)) << row.link;
        EXPECT_EQ(presenter.opened.join(QString()), QString::fromUtf8(row.opened)) << row.link;
        EXPECT_EQ(presenter.alerts.join(QString()), QString::fromUtf8(row.alert)) << row.link;
    }
}

TEST_F(NoteFormFieldsTest, QuickStartRowsMakeTheirFieldsAndTheSignatureLine)
{
    // The row makes a pair side by side: a field 120 wide for the city and a comb field 80 wide
    // that takes two characters for the state.
    ASSERT_TRUE(forms->fields().addQuickStartField(IFormWidgetQuickStartOptions::citystate, true));
    ASSERT_TRUE(waitForWidgets(2));
    const auto fields = widgets();
    EXPECT_NEAR(annotations::boundRect(*fields[0]).width(), 120, 0.01);
    EXPECT_NEAR(annotations::boundRect(*fields[1]).width(), 80, 0.01);
    EXPECT_EQ(fields[1]->maximumLength(), 2);
    EXPECT_EQ(fields[1]->hasComb(), true);

    // A signature makes no widget but a line with a text beside it, so the wait counts those two
    // annotation types and leaves out the fields already on the page.
    ASSERT_TRUE(forms->fields().addQuickStartField(IFormWidgetQuickStartOptions::signature, true));
    ASSERT_TRUE(test::spinUntil([&] {
        settle();
        int lines = 0;
        for (const auto &a : notesAnnotations())
            lines += a->type() == kinds::Line || a->type() == kinds::FreeText;
        return lines == 2;
    }));
    for (const auto &a : notesAnnotations()) {
        if (a->type() == kinds::Line) {
            EXPECT_NEAR(annotations::boundRect(*a).width(), 150, 0.01);
            EXPECT_NEAR(annotations::boundRect(*a).height(), 1, 0.01);
            // The line is marked for flattening, unlike a widget, which stays a field that can be
            // filled in.
            EXPECT_EQ(a->shouldFlatten(), true);
        }
    }
}

TEST_F(NoteFormFieldsTest, TheSheetAddsWhatItsRowsSet)
{
    ASSERT_TRUE(forms->presentFormBuilder(O::checkbox));
    FormBuilderSheet *sheet = forms->sheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Checkbox Properties"));
    // The name is set on the model instead of being typed, so this covers the path from the model
    // through the commit button to the stored record.
    sheet->model().setBoxName(QStringLiteral("Agree"));
    sheet->commitButton()->click();
    ASSERT_TRUE(waitForWidgets(1));
    EXPECT_EQ(widgets().first()->caption(), QStringLiteral("Agree"));
    EXPECT_EQ(widgets().first()->widgetControlType(), 2);
    EXPECT_EQ(widgets().first()->fieldName(), QStringLiteral("CheckBox"));

    // Editing goes through the overlay's menu action, which works on the current selection, so the
    // field has to be selected first.
    controller->floatingView().setSelection({*widgets().first()->recordName()});
    ASSERT_TRUE(controller->performMenuAction(overlay::OverlayAction::EditProperties, QPointF()));
    ASSERT_TRUE(forms->sheet());
    // The sheet is fetched again because this one was opened for editing. Its Done title confirms
    // that it was built from a stored field.
    EXPECT_EQ(forms->sheet()->commitButton()->text(), QStringLiteral("Done"));
    forms->sheet()->model().setBoxName(QStringLiteral("I agree"));
    forms->sheet()->commitButton()->click();
    // The number of fields does not change in an edit, so the caption is what has to be waited
    // for.
    ASSERT_TRUE(test::spinUntil([&] { return widgets().first()->caption() == QStringLiteral("I agree"); }));
}

TEST_F(NoteFormFieldsTest, AButtonsActionRowOffersResettingTheFormOrOpeningItsLink)
{
    ASSERT_TRUE(forms->presentFormBuilder(O::button));
    FormBuilderSheet *sheet = forms->sheet();
    ASSERT_TRUE(sheet);
    // Rows are looked up by their identifiers, and the cast also checks that the action row is a
    // combo box.
    auto *action = qobject_cast<QComboBox *>(sheet->row(QStringLiteral("formbuildbuttonactioncell")));
    QWidget *url = sheet->row(QStringLiteral("formbuildurlcell"));
    ASSERT_TRUE(action && url);
    ASSERT_EQ(action->count(), 2) << "nothing on the sheet names a page or a command to go to";
    EXPECT_EQ(action->itemText(0), QStringLiteral("Reset Form"));
    EXPECT_EQ(action->itemText(1), QStringLiteral("Open Link"));
    EXPECT_EQ(action->currentIndex(), 0);
    EXPECT_FALSE(url->isEnabled());
    // Changing the index drives the sheet as a user would. The choice must reach the attributes
    // and also switch the URL row, and going back to the first entry must reverse both.
    action->setCurrentIndex(1);
    EXPECT_EQ(sheet->model().attributes().get<PDFActionType>(K::actionType), PDFActionType::url);
    EXPECT_TRUE(url->isEnabled());
    action->setCurrentIndex(0);
    EXPECT_EQ(sheet->model().attributes().get<PDFActionType>(K::actionType), PDFActionType::resetForm);
    EXPECT_FALSE(url->isEnabled());
    // Closes the sheet without adding the button.
    sheet->reject();
}

TEST_F(NoteFormFieldsTest, TheSheetsOfEveryKindInBothThemes)
{
    const struct {
        O option;
        const char *name;
    } sheets[] = {{O::textInputBox, "text"}, {O::button, "button"}, {O::checkbox, "checkbox"},
                  {O::radio, "radio"},       {O::choicesgroup, "choices"}};
    for (const auto &s : sheets) {
        ASSERT_TRUE(forms->presentFormBuilder(s.option));
        FormBuilderSheet *sheet = forms->sheet();
        ASSERT_TRUE(sheet);
        // A radio sheet starts without choices, so some are put in for the picture to show them.
        if (s.option == O::radio)
            sheet->model().setChoices({"Small", "Medium", "Large"});
        // The sheet stays open while the theme changes around it. Its window colour must remain
        // light, above 200 of 255, in each theme.
        testsupport::forEachTheme([&](testsupport::Theme, const QString &theme) {
            EXPECT_GT(sheet->palette().color(QPalette::Window).lightness(), 200)
                << s.name << ": the builder keeps the light look in a " << theme.toStdString() << " window";
            const QString name = QStringLiteral("form-builder-%1-%2").arg(QString::fromLatin1(s.name), theme);
            EXPECT_FALSE(testsupport::saveScreenshot(sheet, name).isEmpty());
        });
        // Closed before the next kind is presented, so that the sheet fetched in the next round is
        // the new one.
        sheet->reject();
    }
    ASSERT_TRUE(forms->presentFormQuickStart());
    EXPECT_FALSE(testsupport::saveScreenshot(forms->quickStart(), QStringLiteral("form-quick-start")).isEmpty());
    forms->quickStart()->reject();
}

TEST_F(NoteFormFieldsTest, EditingAStoredFieldShowsEachChangeAtOnceAndCancelShowsTheStoredFieldAgain)
{
    FormAttributes a = defaultFormAttributes(O::textInputBox);
    ASSERT_TRUE(forms->fields().addFormWidgets(O::textInputBox, a));
    ASSERT_TRUE(waitForWidgets(1));
    const auto field = widgets().first();
    // Kept outside the wait because the test goes on using it: the same layer has to stay in place
    // while the field is edited.
    annotations::IAnnotLayer *layer = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        layer = controller->floatingView().layers().layer(*field->recordName());
        return layer && layer->view();
    }));
    // Asks the layer for its item on each call, so it reports what is drawn now and not a look
    // saved earlier.
    const auto look = [&] { return dynamic_cast<annotations::FormWidgetItem *>(layer->view())->look().fontSize; };
    EXPECT_DOUBLE_EQ(look(), 14);

    forms->editFormFieldProperties(field->objectID());
    ASSERT_TRUE(forms->sheet());
    // From here the two sides differ: the item on the page shows 30 while the record still holds
    // 14. Refreshing the record before reading it makes sure the stored value is the one compared.
    forms->sheet()->model().setFontSize(30);
    EXPECT_DOUBLE_EQ(look(), 30) << "shown on the page at once";
    main()->refreshObject(field, false);
    EXPECT_EQ(field->fontSize(), 14.0f) << "nothing stored before Done";
    // Rejecting the sheet has to put the drawn field back by itself, as nothing was stored that
    // could trigger a redraw.
    forms->sheet()->reject();
    EXPECT_DOUBLE_EQ(look(), 14) << "Cancel shows the stored field again";
}
