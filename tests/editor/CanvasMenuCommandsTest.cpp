// The canvas menu's commands on a real note in the editor: a right click on a text box and "Cover" lays a
// card over it, "Uncover" lifts the card, "Hyperlink" asks for an address and stores it, "Style" shows the
// selection's tool on the toolbar and a text box's font editor, "Select All Radios" selects a field's radios.

#include "overlay/OverlayStoreFixture.h"
#include "platform/canvas/CanvasFixtures.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/MyCustomShape.h"
#include "editor/EditorActions.h"
#include "editor/FreeTextEditingHost.h"
#include "editor/NoteEditorController.h"
#include "overlay/FloatingView.h"
#include "pdfview/IPDFView.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/canvas/NoteCanvasView.h"
#include "support/MenuInk.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>
#include <QWidget>

#include <optional>

using namespace editor;
namespace kinds = annotations::kinds;

// Each test starts from a note of one PDF page with a text box, a square and three form buttons,
// already open in an editor of its own. The tests act through the canvas or performMenuAction and
// then read the stored objects back.
class CanvasMenuCommandsTest : public OverlayStoreFixture {
public:
    // The order counts: the base supplies the manager, note and history, the page and annotations
    // are stored next, and only then does the controller open the note. A failed assertion in here
    // makes the test framework skip the test's body.
    void SetUp() override
    {
        OverlayStoreFixture::SetUp();
        persistence::NotePDFStorage storage(manager->factories());
        pdf::Result<pdf::Document> document = pdf::Document::fromBytes(canvasfixtures::makeTextPdf(1));
        ASSERT_TRUE(document.ok());
        ASSERT_TRUE(storage.savePDFDocument(*note, document.value(), 0, true).ok());
        box = annotation(kinds::FreeText, QRectF(100, 300, 160, 40));
        box->setContents(annotations::archivedAttributedText(text::AttributedString(QStringLiteral("Boxed"))));
        square = annotation(kinds::Square, QRectF(300, 100, 80, 60));
        // The square also carries a custom shape with the same rectangle as the annotation; the
        // two have to be changed together.
        annotations::setCustomShape(*square, annotations::MyCustomShape::initWithShapeType(
                                                 annotations::ShapeType::kRectangle, QRectF(300, 100, 80, 60)));
        for (int i = 0; i < 3; ++i) {
            auto widget = annotation(kinds::Widget, QRectF(60 + 30 * i, 600, 20, 20));
            widget->setWidgetFieldType(kinds::WidgetButton);
            widget->setWidgetControlType(i < 2 ? 1 : 2);  // two radios, then a check box
            widget->setFieldName(QStringLiteral("F"));
            // Orders fall as the index rises: 10 and 9 for the radios, 8 for the check box.
            // Creation order and field order are thus opposite, which lets the radio test tell
            // them apart. All three share one field name.
            widget->setOrder(10 - i);
            widgets.append(widget);
        }
        save(false);
        window.resize(800, 600);
        controller = std::make_unique<NoteEditorController>(*manager, history.get(), &window);
        controller->widget()->resize(800, 600);
        controller->setNotesFlavour(true);
        window.show();
        ASSERT_TRUE(controller->openNote(note->objectID(), 0));
        // Opening goes on after openNote has returned. First the page has to be laid out, then the
        // annotation created last has to be in the overlay's index, before a test may select or
        // click anything.
        ASSERT_TRUE(test::spinUntil([&] { return controller->pdfView().layout().pageCount() == 1; }));
        ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(name(widgets.last())); }));
        settle();
    }
    // The controller was built on the base's manager and history, so it has to go before the base
    // takes those down.
    void TearDown() override
    {
        controller.reset();
        OverlayStoreFixture::TearDown();
    }
    // An annotation without a record name gives an empty string, not a failure.
    static QString name(const std::shared_ptr<persistence::Annotation> &a) { return a->recordName().value_or(QString()); }
    // Looks up the card by the record name of what it covers, in the store and not in the overlay.
    // Deleted cards are passed over, and null means that nothing covers the object, so it can be
    // polled while a command is still at work.
    std::shared_ptr<persistence::AnnotationGroup> cardOver(const QString &recordName)
    {
        for (const auto &card : persistence::fetchObjects<persistence::AnnotationGroup>(
                 persistence::predicateFor(QStringLiteral("coveringObjectID = %@"), {recordName}), *main()))
            if (!card->isDeleted())
                return card;
        return nullptr;
    }
    // Right-clicks the note point and triggers the menu's item of that title; the titles the menu showed.
    QStringList rightClickAndChoose(const QPointF &notePoint, const QString &title)
    {
        // Callers give points of the note; the event needs a point of the viewport, which depends
        // on the current scroll and zoom.
        const QPoint at = controller->canvas().noteViewport().viewPointOf(notePoint).toPoint();
        QStringList shown;
        // Must be armed before the event is sent: sendEvent does not return until the menu has
        // closed, so this runs from the menu's own event loop. That is also why the titles are
        // complete when the function returns them.
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // All titles are collected before anything is triggered, so what a command does cannot
            // change the list the test sees.
            for (QAction *action : menu->actions())
                shown << action->text();
            for (QAction *action : menu->actions())
                if (action->text() == title)
                    action->trigger();
            // Triggering an action from code does not close the menu; without this the sendEvent
            // below would keep waiting.
            menu->close();
        });
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, controller->canvas().viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(controller->canvas().viewport(), &rightClick);
        return shown;
    }
    // Finds the prompt among the application's top-level windows, as the controller hands out no
    // pointer to it. Hidden dialogs are skipped, so a prompt that was already answered is not
    // taken for an open one.
    QInputDialog *openPrompt() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QInputDialog *>(widget); dialog && dialog->isVisible())
                return dialog;
        return nullptr;
    }

    QWidget window;
    std::unique_ptr<NoteEditorController> controller;
    std::shared_ptr<persistence::Annotation> box;
    std::shared_ptr<persistence::Annotation> square;
    QList<std::shared_ptr<persistence::Annotation>> widgets;
};

TEST_F(CanvasMenuCommandsTest, CoverFromTheMenuHidesATextBoxUnderACardAndUncoverLiftsIt)
{
    const int rows = historyRows();
    // The point is the middle of the text box: 100 + 160 / 2 = 180 and 300 + 40 / 2 = 320.
    const QStringList shown = rightClickAndChoose(QPointF(180, 320), QStringLiteral("Cover"));
    EXPECT_TRUE(shown.contains(QStringLiteral("Cover"))) << shown.join(", ").toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("Uncover")));
    // The card is waited for and the editor left to settle before the history is counted, so a
    // surplus step would be caught too.
    ASSERT_TRUE(test::spinUntil([&] { return cardOver(name(box)) != nullptr; }));
    settle();
    const auto card = cardOver(name(box));
    EXPECT_EQ(historyRows(), rows + 1) << "one step";
    EXPECT_TRUE(controller->floatingView().selection().isEmpty()) << "covering ends the selection";
    // The command wrote to the store behind the object held here, so it is refreshed before its
    // values are read.
    main()->refreshObject(box, false);
    EXPECT_TRUE(box->isCovered().value_or(false));
    const QString cardName = card->recordName().value();
    ASSERT_TRUE(test::spinUntil([&] { return controller->floatingView().index().find(cardName); }))
        << "the overlay shows the card";

    // Uncover acts on the card, not on the box under it, so the card is what gets selected. The
    // command is called directly this time, without a right click.
    controller->floatingView().setSelection({cardName});
    EXPECT_TRUE(controller->performMenuAction(overlay::OverlayAction::Uncover, QPointF()));
    settle();
    main()->refreshObject(card, false);
    main()->refreshObject(box, false);
    // Uncovering deletes nothing: the card stays in the store marked as hidden, and the box is
    // marked to match. This is a second history step, hence rows + 2.
    EXPECT_TRUE(card->isCoveringHidden().value_or(false));
    EXPECT_TRUE(box->isCoveredHidden().value_or(false));
    EXPECT_EQ(historyRows(), rows + 2);
}

// After a PDF page's text of the menu font's pixel size was drawn (as every open PDF page does), the
// style draws menu titles larger than the menu measured them: the canvas menu draws every title whole.
TEST_F(CanvasMenuCommandsTest, TheCanvasMenuDrawsEveryTitleWholeWhenTheStyleDrawsLarger)
{
    testsupport::LargerDrawnMenus larger(10.75);
    const QPoint at = controller->canvas().noteViewport().viewPointOf(QPointF(180, 320)).toPoint();
    // Empty means that the menu was never examined, which differs from an examined menu with no
    // cut titles. The assertion after the event depends on that difference.
    std::optional<QStringList> cut;
    bool drawsLarger = false;
    // Repeats every 20 ms because the menu may not be visible at the first tick, and its titles
    // can be examined only once it is.
    QTimer checker;
    checker.setInterval(20);
    QObject::connect(&checker, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        // Records that the style really drew larger. Otherwise the test could pass on an ordinary
        // menu, where no title is at risk of being cut.
        drawsLarger = testsupport::LargerDrawnMenus::drawsLarger(*menu);
        cut = testsupport::cutMenuTitles(*menu);
        // Closing the menu lets the sendEvent below return; the findings have to be taken before
        // this.
        menu->close();
    });
    checker.start();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, controller->canvas().viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(controller->canvas().viewport(), &rightClick);
    ASSERT_TRUE(cut.has_value());
    EXPECT_TRUE(drawsLarger);
    EXPECT_EQ(*cut, QStringList());
}

TEST_F(CanvasMenuCommandsTest, HyperlinkAsksForAnAddressAndStoresIt)
{
    controller->floatingView().setSelection({name(square)});
    // Returns while the prompt is still open, so the test can fill it in from here without a
    // timer.
    ASSERT_TRUE(controller->performMenuAction(overlay::OverlayAction::Hyperlink, QPointF()));
    QInputDialog *prompt = openPrompt();
    ASSERT_TRUE(prompt) << "the prompt shows";
    EXPECT_EQ(prompt->labelText(), QStringLiteral("Hyperlink"));
    prompt->setTextValue(QStringLiteral("example.com/notes"));
    prompt->accept();
    ASSERT_TRUE(test::spinUntil([&] {
        // Refreshed on every pass, since the copy held here would otherwise go on showing no link
        // after the address was stored.
        main()->refreshObject(square, false);
        return square->linkURL().has_value();
    }));
    EXPECT_EQ(square->linkURL().value(), QStringLiteral("http://example.com/notes"));
}

TEST_F(CanvasMenuCommandsTest, StyleShowsTheSelectionsToolAndATextBoxsFontEditor)
{
    QList<toolbars::AnnotationTool> shownTools;
    QObject::connect(&controller->actions(), &EditorActions::selectionToolShown,
                     [&](toolbars::AnnotationTool tool) { shownTools << tool; });
    const auto toolBefore = controller->actions().currentTool();

    controller->floatingView().setSelection({name(square)});
    ASSERT_TRUE(controller->performMenuAction(overlay::OverlayAction::Style, QPointF()));
    // The whole list is compared, so a signal sent twice would fail as well.
    EXPECT_EQ(shownTools, QList<toolbars::AnnotationTool>{toolbars::AnnotationTool::Shapes});
    EXPECT_EQ(controller->actions().currentTool(), toolBefore) << "the editor's tool stays";
    EXPECT_EQ(controller->floatingView().selection(), QStringList{name(square)}) << "and so does the selection";
    EXPECT_FALSE(controller->freeTextEditing().isEditing());

    // The same command on a text box goes further than on the square: it also starts editing the
    // text.
    controller->floatingView().setSelection({name(box)});
    ASSERT_TRUE(controller->performMenuAction(overlay::OverlayAction::Style, QPointF()));
    EXPECT_EQ(shownTools.last(), toolbars::AnnotationTool::Text);
    EXPECT_TRUE(controller->freeTextEditing().isEditing()) << "the font editor works on the box being edited";
    // Ends the edit that Style began, so the controller is not torn down in the middle of it.
    controller->freeTextEditing().endEditing();
}

TEST_F(CanvasMenuCommandsTest, SelectAllRadiosSelectsTheRadiosOfTheFieldInOrder)
{
    controller->floatingView().setSelection({name(widgets.first())});
    // Reads the menu for the current selection without opening it; the list is built and returned
    // in one expression so that it can be const.
    const QStringList titles = [&] {
        QStringList out;
        for (const overlay::MenuItem &item : controller->menuItems())
            out << item.title;
        return out;
    }();
    EXPECT_TRUE(titles.contains(QStringLiteral("Select All Radios"))) << titles.join(", ").toStdString();
    ASSERT_TRUE(controller->performMenuAction(overlay::OverlayAction::SelectAllRadios, QPointF()));
    // The second radio has order 9 and the first 10, so the second comes first although it was
    // created later. With order 8 the check box would lead the list if it were wrongly included.
    EXPECT_EQ(controller->floatingView().selection(), (QStringList{name(widgets.at(1)), name(widgets.at(0))}))
        << "both radios by order; the check box of the same name stays out";
}
