// The Pagewright window on a real X server: the form builder's sheet opened from the toolbar's form
// items, named with the keys and ended with Add, and the new field typed into on the page, with the
// mouse and keys, in the light and the dark look.
//
// Needs an X server (run under xvfb-run: the ctest entry does) and xdotool; skips itself otherwise.

#include "PagewrightWindowFixture.h"
#include "platform/pdf/AnnotationFixtures.h"

#include "Screenshot.h"
#include "XSession.h"
#include "annotations/AnnotationKinds.h"
#include "annotations/layers/FormTextFieldItem.h"
#include "annotations/layers/IAnnotLayer.h"
#include "forms/builder/FormBuilderSheet.h"
#include "forms/builder/NoteFormController.h"
#include "mainwindow/panes/NoteCanvasPane.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/fetch/FetchHelpers.h"
#include "platform/store/ManagedObjectContext.h"
#include "toolbars/toolbar/views/IPadToolbarController.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

using testsupport::moveTo;
using testsupport::xdo;

class FormBuilderWindowTest : public PagewrightWindowFixture {
public:
    void SetUp() override { openWindow(QStringLiteral("form-builder-window-test"), QSize(1200, 860)); }
    NoteCanvasPane &pane() { return *static_cast<NoteCanvasPane *>(window->notePane()); }
    QList<std::shared_ptr<persistence::Annotation>> storedFields()
    {
        return persistence::fetchObjects<persistence::Annotation>(
            persistence::predicateFor(QStringLiteral("type == %@"), {annotations::kinds::Widget}),
            *manager->mainThreadManagedObjectContext());
    }
};

}  // namespace

TEST_F(FormBuilderWindowTest, TheBuilderSheetMakesATextFieldThatIsTypedIntoOnThePage)
{
    ASSERT_TRUE(openPdf(QStringLiteral("Builder.pdf"), fixtures::AnnotatedPdf({QRectF(0, 0, 612, 792)}).bytes()));

    // The form tool, its text field item: the sheet opens; a name typed into its name row; Add.
    toolbars::IPadToolbarController &toolbar = pane().toolbar();
    clickOn(toolbar.button(toolbars::ToolbarItem::ToolFormBuilder));
    QAbstractButton *addText = toolbar.button(toolbars::ToolbarItem::AddTextInputBox);
    ASSERT_TRUE(test::spinUntil([&] { return addText && addText->isVisible(); }));
    clickOn(addText, 800);
    ASSERT_TRUE(test::spinUntil([&] { return pane().formFields().sheet() && pane().formFields().sheet()->isVisible(); }));
    forms::builder::FormBuilderSheet *sheet = pane().formFields().sheet();
    auto *name = qobject_cast<QLineEdit *>(sheet->row(QStringLiteral("formbuildnamecell")));
    ASSERT_TRUE(name);
    clickOn(name);
    xdo({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Surname")}, 400);
    ASSERT_TRUE(test::spinUntil([&] { return name->text() == QStringLiteral("Surname"); }));
    shoot(QStringLiteral("realwindow-form-builder"));
    clickOn(sheet->commitButton(), 800);
    QList<std::shared_ptr<persistence::Annotation>> fields;
    ASSERT_TRUE(test::spinUntil([&] {
        fields = storedFields();
        return fields.size() == 1 && !fields.front()->hasChanges();
    }));
    EXPECT_EQ(fields.front()->widgetFieldType(), std::optional<QString>(annotations::kinds::WidgetText));

    // Done leaves the builder; the field then takes the keys.
    QAbstractButton *done = toolbar.button(toolbars::ToolbarItem::FormBuildDone);
    ASSERT_TRUE(done && done->isVisible());
    clickOn(done, 600);
    annotations::IAnnotLayer *layer = controller().floatingView().layers().layer(*fields.front()->recordName());
    ASSERT_TRUE(layer);
    auto *field = dynamic_cast<annotations::FormTextFieldItem *>(layer->view());
    ASSERT_TRUE(field);
    const QRectF frame = field->mapRectToScene(QRectF(QPointF(0, 0), field->size()));
    moveTo(globalOf(frame.center()));
    xdo({QStringLiteral("click"), QStringLiteral("1")}, 500);
    ASSERT_TRUE(test::spinUntil([&] { return field->isEditing(); }, 5000)) << "the click did not start editing";
    xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("Hopper")}, 400);
    xdo({QStringLiteral("key"), QStringLiteral("Return")}, 600);
    ASSERT_TRUE(test::spinUntil([&] {
        manager->mainThreadManagedObjectContext()->refreshObject(fields.front(), false);
        return fields.front()->widgetStringValue() == std::optional<QString>(QStringLiteral("Hopper"));
    }, 5000));
    shoot(QStringLiteral("realwindow-form-field-filled"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

}  // namespace mainwindow
