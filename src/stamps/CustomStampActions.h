#pragma once

#include "stamps/CustomStampAttributes.h"

#include "persistence/manager/RecordEditor.h"
#include "toolbars/strips/ToolbarStampCollectCell.h"

#include <QObject>
#include <QPointer>

namespace editor {
class NoteEditorController;
}
namespace persistence {
class PersistenceManager;
}
namespace ui {
class Popover;
}

namespace stamps {

class CustomStampSheet;

// The note editor's custom stamps: the toolbar's add-stamp item opens the stamp builder; its Add keeps
// the new preset and places it on the page in one undo step; a preset of the palette is placed. A placed
// stamp goes to the centre of the view with its caption 12 points high on screen, and is selected.
// Main thread only.
class CustomStampActions : public QObject {
    Q_OBJECT
public:
    CustomStampActions(editor::NoteEditorController &controller, persistence::PersistenceManager &manager,
                       QObject *parent = nullptr);
    ~CustomStampActions() override;

    // The add-stamp item (`anchor` is the control it was pressed on): pending edits end first; nothing
    // without an open note.
    void customStampClicked(QWidget *anchor);
    // Opens the builder in a popover at `anchor` (the canvas when none); a builder already open closes.
    void showCustomStampBuilder(QWidget *anchor);
    // The builder's Add: stores a new preset and places the stamp, saved together as one step.
    bool addCustomStamp(const CustomStampAttributes &attributes, persistence::RecordEditor::Completion completion = {});
    // A palette preset tapped: placed, no preset made.
    bool placeCustomStamp(const toolbars::CustomStampOrg &preset, persistence::RecordEditor::Completion completion = {});

    // The builder while it is open.
    CustomStampSheet *openSheet() const;
    ui::Popover *openPopover() const;

private:
    editor::NoteEditorController &m_controller;
    persistence::PersistenceManager &m_manager;
    QPointer<ui::Popover> m_popover;
};

}  // namespace stamps
