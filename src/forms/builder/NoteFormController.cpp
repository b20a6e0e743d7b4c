/*
 * Connects a note's editor with the form builder: it opens the sheets that add or edit fields, and
 * carries out what fields ask for, such as a button's action or scrolling into view. Adding,
 * storing and resetting go through m_fields. While a stored field is edited, its changes are
 * painted from an unsaved copy, and cancelling repaints the stored record. The controller is the
 * floating view's form field handler from construction until destruction or until another takes
 * its place.
 */
#include "forms/builder/NoteFormController.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/layers/FormWidgetItem.h"
#include "annotations/layers/IAnnotLayer.h"
#include "annotations/layers/OverlayPresenter.h"
#include "editor/NoteEditorController.h"
#include "forms/FieldMetrics.h"
#include "forms/builder/FieldScroll.h"
#include "forms/builder/FieldPreview.h"
#include "forms/builder/FormBuilderSheet.h"
#include "forms/builder/PushButtonLinks.h"
#include "forms/builder/QuickStartList.h"
#include "forms/builder/WidgetAttributes.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "pdfview/IPDFView.h"
#include "pdfview/LinkTargets.h"
#include "platform/canvas/NoteCanvasView.h"
#include "ui/components/keyboard/Keyboard.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/Uuid.h"
#include "platform/store/ManagedObjectContext.h"

#include <QWidget>

#include <algorithm>

namespace forms::builder {

namespace {

using persistence::Annotation;
namespace kinds = annotations::kinds;

// The pdfActionName numbers that performFormFieldAction() acts on; other numbers do nothing.
constexpr int kNamedFind = 8;
constexpr int kNamedPrint = 9;

}  // namespace

// The window is the QObject parent and so deletes the controller, possibly after the editor is
// gone; m_editorAlive is there for the destructor to tell.
NoteFormController::NoteFormController(persistence::PersistenceManager &manager, editor::NoteEditorController &editor,
                                       foundation::UserDefaults *defaults, QWidget *window)
    : QObject(window), m_manager(manager), m_editor(editor), m_editorAlive(&editor), m_defaults(defaults), m_window(window),
      m_fields(editor.floatingView(), manager.factories()),
      m_preview(std::make_unique<FieldPreview>(manager.mainThreadManagedObjectContext()))
{
    m_editor.floatingView().setFormFieldHandler(this);
}

NoteFormController::~NoteFormController()
{
    // m_editor is a plain reference, so it may be used only once m_editorAlive has been checked.
    // The handler is cleared only if it is still this one, so that a successor's registration
    // survives.
    if (m_editorAlive && m_editor.floatingView().formFieldHandler() == this)
        m_editor.floatingView().setFormFieldHandler(nullptr);
    // The sheets belong to the window, not to the controller, and their callbacks capture this.
    // Deleting them here keeps them from calling a destroyed controller.
    delete m_sheet;
    delete m_quickStart;
}

// Shows one sheet at a time: the previous one is deleted before the new one is kept. Callbacks are
// set before this call, as the sheet is live once shown.
void NoteFormController::showSheet(FormBuilderSheet *sheet)
{
    delete m_sheet;
    m_sheet = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setModal(true);
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
}

// Returns false, with nothing opened, when the view has no section or the kind is a custom stamp
// or watermark. A new field has no record until Add, so neither cancelled nor changedWhileEditing
// is set.
bool NoteFormController::presentFormBuilder(IFormBuildOptions option)
{
    if (!m_editor.floatingView().section() || option == IFormBuildOptions::customstamp ||
        option == IFormBuildOptions::watermark)
        return false;
    m_editor.floatingView().deselectAll();
    auto *sheet = new FormBuilderSheet(std::make_unique<BuilderSheetModel>(option), m_preview.get(), 1.0, m_window);
    sheet->committed = [this, option](const FormAttributes &attributes) {
        m_fields.addFormWidgets(option, attributes);
    };
    showSheet(sheet);
    return true;
}

bool NoteFormController::presentFormQuickStart()
{
    if (!m_editor.floatingView().section())
        return false;
    m_editor.floatingView().deselectAll();
    delete m_quickStart;
    auto *list = new QuickStartList(m_defaults, m_window);
    list->setAttribute(Qt::WA_DeleteOnClose);
    list->chosen = [this](IFormWidgetQuickStartOptions option, bool includeText) {
        m_fields.addQuickStartField(option, includeText);
    };
    m_quickStart = list;
    list->setModal(true);
    list->show();
    return true;
}

void NoteFormController::editFormFieldProperties(const store::ObjectID &field)
{
    auto record = std::dynamic_pointer_cast<Annotation>(m_manager.mainThreadManagedObjectContext()->objectWithID(field));
    if (!record || record->type() != kinds::Widget)
        return;
    const IFormBuildOptions option = formBuildOptionForWidget(*record);
    FormAttributes attributes = formAttributesFromAnnotation(*record, option);
    // A radio record holds only its own caption, while the sheet edits the choices of the whole
    // group. They are gathered from the buttons with the same field name in the same note, found
    // two parents up.
    if (option == IFormBuildOptions::radio && !record->fieldName().value_or(QString()).isEmpty()) {
        QString note;
        if (const auto group = record->parent())
            if (const auto owner = group->parent())
                note = owner->recordName().value_or(QString());
        auto buttons = persistence::fetchObjects<Annotation>(
            persistence::predicateFor(QStringLiteral("parent.parent.recordName == %@ AND type == %@ && widgetFieldType "
                                                     "== %@ && widgetControlType == %@ && fieldName == %@"),
                                      {note, kinds::Widget, kinds::WidgetButton, 1, *record->fieldName()}),
            *m_manager.mainThreadManagedObjectContext());
        // Buttons of equal order fall back to their position: three with order 0 at x 50, 10 and
        // 30 are listed as 10, 30, 50. The sheet thus shows the choices from left to right.
        std::stable_sort(buttons.begin(), buttons.end(), [](const auto &a, const auto &b) {
            if (a->order() != b->order())
                return a->order() < b->order();
            return annotations::boundRect(*a).x() < annotations::boundRect(*b).x();
        });
        QStringList captions;
        // A missing caption is kept as an empty entry, so there is one choice for each button.
        for (const auto &button : buttons)
            captions.append(button->caption().value_or(QString()));
        if (!captions.isEmpty())
            attributes.set(IFormAttributeKey::choices, captions);
    }
    auto *sheet = new FormBuilderSheet(std::make_unique<BuilderSheetModel>(option, attributes), m_preview.get(), 1.0,
                                       m_window);
    // The callbacks keep the object id and not the record; the helpers look the record up again
    // and give up if there is none.
    sheet->committed = [this, option, field](const FormAttributes &result) {
        m_fields.updateFormWidget(option, result, field, [this, field] { refreshFormWidget(field); });
    };
    sheet->changedWhileEditing = [this, option, field](const FormAttributes &result) {
        applyFormWidgetChange(option, result, field);
    };
    sheet->cancelled = [this, field] { refreshFormWidget(field); };
    showSheet(sheet);
}

// Shows the sheet's current attributes on the page without storing them. Each change starts from a
// new copy of the stored record, so earlier previews do not add up.
void NoteFormController::applyFormWidgetChange(IFormBuildOptions option, const FormAttributes &attributes,
                                               const store::ObjectID &field)
{
    // A scratch copy, never saved, is shown by the field's layer for a moment; the stored record stays.
    auto scratch = store::ManagedObjectContext::create(store::ManagedObjectContext::ConcurrencyType::MainQueue,
                                                       m_manager.mainThreadManagedObjectContext());
    auto copy = std::dynamic_pointer_cast<Annotation>(scratch->objectWithID(field));
    if (!copy || !copy->recordName())
        return;
    annotations::IAnnotLayer *layer = m_editor.floatingView().layers().layer(*copy->recordName());
    if (!layer)
        return;
    // A radio button keeps its own caption, since the attributes describe the whole group; other
    // kinds take the name typed in the sheet.
    const std::optional<QString> caption = option == IFormBuildOptions::radio ? copy->caption()
                                                                               : attributes.text(IFormAttributeKey::boxName);
    writeWidgetAttributes(option, caption, copy->fieldName(), false, attributes, *copy);
    // A fresh token marks the copy as a different picture from the stored one, which
    // refreshFormWidget() relies on to get the old picture back.
    copy->setImagetoken(foundation::newUuidString());
    if (const std::optional<QSizeF> size = textWidgetLayout(option, attributes, caption)) {
        // The new size grows or shrinks about the old middle: x 100 and width 80 changed to width
        // 120 gives x 80, and the middle stays at 140.
        const QRectF old = annotations::boundRect(*copy);
        annotations::writeBounds(*copy, QRectF(old.x() + (old.width() - size->width()) / 2,
                                               old.y() + (old.height() - size->height()) / 2, size->width(),
                                               size->height()));
    }
    // Only the view reads the copy: the layer's own placing would fit the font to a resized box, as it
    // does for boxes resized by hand.
    auto *view = dynamic_cast<annotations::FormWidgetItem *>(layer->view());
    if (!view)
        return;
    // The layer holds the copy only while the view reads it. The stored record must be put back
    // before returning, or later work on the layer would reach the unsaved copy instead.
    const annotations::Moveable stored = layer->annotation();
    layer->setAnnotation(copy);
    view->updateFromAnnotation();
    layer->setAnnotation(stored);
}

// Repaints the field from its stored record, after a cancel or when an update reports back. The
// store needs no undoing, because previews were never saved.
void NoteFormController::refreshFormWidget(const store::ObjectID &field)
{
    auto record = std::dynamic_pointer_cast<Annotation>(m_manager.mainThreadManagedObjectContext()->objectWithID(field));
    if (!record || !record->recordName())
        return;
    // The layer's own record holds the stored state; its token differs from the copy's the view shows.
    if (annotations::IAnnotLayer *layer = m_editor.floatingView().layers().layer(*record->recordName()))
        if (auto *view = dynamic_cast<annotations::FormWidgetItem *>(layer->view()))
            view->updateFromAnnotation();
}

void NoteFormController::performFormFieldAction(const std::shared_ptr<Annotation> &button, QGraphicsItem *)
{
    if (!button)
        return;
    const std::optional<QString> action = button->actionType();
    if (!action)
        return;
    if (*action == QLatin1String("url")) {
        if (const std::optional<QString> link = button->linkURL())
            openLink(*link);
    } else if (*action == QLatin1String("goto")) {
        // The page and the place on it the button names (its point in the page's space); the view's own
        // link handling moves the text list with it. A point that does not read, or a page the note lacks,
        // goes nowhere.
        const std::optional<QString> point = button->linkPoint();
        if (!point)
            return;
        pdfview::IPDFView &view = m_editor.pdfView();
        if (const std::optional<pdfview::LinkTarget> target = pdfview::linkTargetOf(button->linkPage(), point, view.layout().pageCount()))
            view.goToLinkTarget(*target);
    } else if (*action == QLatin1String("named")) {
        // A missing name becomes -1, which matches neither number. The two callbacks are optional,
        // and the action is ignored when its callback is not set.
        const int name = button->pdfActionName().value_or(-1);
        if (name == kNamedFind && m_openSearch)
            m_openSearch();
        else if (name == kNamedPrint && m_exportNote)
            m_exportNote();
    } else if (*action == QLatin1String("resetForm")) {
        m_fields.resetFormFields();
    }
}

void NoteFormController::scrollFormFieldIntoView(const QRectF &frame)
{
    canvas::NoteCanvasView *view = m_editor.pdfView().canvasView();
    if (!view)
        return;
    const canvas::NoteViewport &viewport = view->noteViewport();
    FieldScrollInput input;
    input.field = frame;
    // Both corners are converted, so the rectangle carries the zoom and the scroll position; it
    // decides whether to scroll, while the note rectangle decides where to.
    input.fieldInView = QRectF(viewport.viewPointOf(frame.topLeft()), viewport.viewPointOf(frame.bottomRight()));
    input.scale = viewport.zoomScale();
    input.viewSize = viewport.viewSize();
    input.insets = viewport.contentInsets();
    // The content size is unzoomed but the offset is in zoomed units: a height of 1000 at zoom 1.5
    // counts as 1500.
    input.contentHeight = viewport.contentSize().height() * viewport.zoomScale();
    input.keyboardHeight = components::keyboardEndFrame().height();
    input.offsetX = viewport.contentOffset().x();
    if (const std::optional<QPointF> offset = fieldScrollOffset(input))
        view->setContentOffset(*offset);
}

void NoteFormController::openLink(const QString &stored)
{
    annotations::OverlayPresenter *presenter = m_editor.floatingView().presenter();
    if (!presenter)
        return;
    const PushButtonLink link = pushButtonLink(stored);
    if (!link.mayOpen) {
        presenter->showAlert(cannotOpenMessage(stored));
        return;
    }
    // Both answers may come after the controller is gone, so each callback checks this pointer
    // first. The presenter is also asked for again each time, since the one used here may have
    // been replaced by then.
    QPointer<NoteFormController> self(this);
    presenter->confirmOpeningLink(link.url, [self, link, stored](bool agreed) {
        if (!agreed || !self)
            return;
        if (annotations::OverlayPresenter *p = self->m_editor.floatingView().presenter())
            p->openExternally(link.url, [self, stored](bool opened) {
                if (opened || !self)
                    return;
                if (annotations::OverlayPresenter *again = self->m_editor.floatingView().presenter())
                    again->showAlert(cannotOpenMessage(stored));
            });
    });
}

}  // namespace forms::builder
