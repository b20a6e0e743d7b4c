#pragma once

#include "forms/FormAttributes.h"
#include "forms/builder/FormBuilderSheet.h"
#include "forms/builder/NoteFormFields.h"
#include "forms/builder/QuickStartList.h"
#include "overlay/FormFieldHandler.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWidget;

namespace editor {
class NoteEditorController;
}
namespace foundation {
class UserDefaults;
}
namespace persistence {
class PersistenceManager;
}

namespace forms::builder {

class FieldPreview;

// The form builder inside the open note: opens the builder sheet for a new field of a kind, the quick-
// start list, and the sheet of a stored field ("Edit Properties"); runs a pressed push button's action
// (a link only after asking and only for web and mail addresses, a page, search or print, the reset of
// the form). It installs itself as the overlay's form-field handler. Main thread.
class NoteFormController final : public QObject, public overlay::FormFieldHandler {
    Q_OBJECT
public:
    NoteFormController(persistence::PersistenceManager &manager, editor::NoteEditorController &editor,
                       foundation::UserDefaults *defaults, QWidget *window);
    ~NoteFormController() override;

    // The named actions' targets: the search pane, the export of the note, a page of the note.
    void setOpenSearch(std::function<void()> open) { m_openSearch = std::move(open); }
    void setExportNote(std::function<void()> exportNote) { m_exportNote = std::move(exportNote); }

    // A sheet for a new field of the kind (text input box to choice group); false without an open note.
    bool presentFormBuilder(IFormBuildOptions option);
    bool presentFormQuickStart();
    // The sheet or list shown now, if any.
    FormBuilderSheet *sheet() const { return m_sheet; }
    QuickStartList *quickStart() const { return m_quickStart; }
    NoteFormFields &fields() { return m_fields; }

    // overlay::FormFieldHandler
    void performFormFieldAction(const std::shared_ptr<persistence::Annotation> &button,
                                QGraphicsItem *buttonItem) override;
    void editFormFieldProperties(const store::ObjectID &field) override;
    // A text field that began editing is scrolled into view when it is hidden (`fieldScrollOffset`).
    void scrollFormFieldIntoView(const QRectF &frame) override;

private:
    void showSheet(FormBuilderSheet *sheet);
    void openLink(const QString &stored);
    // Shows the sheet's values on the stored field without storing them; the stored state again.
    void applyFormWidgetChange(IFormBuildOptions option, const FormAttributes &attributes, const store::ObjectID &field);
    void refreshFormWidget(const store::ObjectID &field);

    persistence::PersistenceManager &m_manager;
    editor::NoteEditorController &m_editor;
    // Cleared when the editor goes first (both may be children of one pane).
    QPointer<editor::NoteEditorController> m_editorAlive;
    foundation::UserDefaults *m_defaults;
    QPointer<QWidget> m_window;
    NoteFormFields m_fields;
    std::unique_ptr<FieldPreview> m_preview;
    QPointer<FormBuilderSheet> m_sheet;
    QPointer<QuickStartList> m_quickStart;
    std::function<void()> m_openSearch;
    std::function<void()> m_exportNote;
};

}  // namespace forms::builder
