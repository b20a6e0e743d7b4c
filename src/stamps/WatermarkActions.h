#pragma once

#include "forms/WatermarkSettings.h"

#include "persistence/manager/RecordEditor.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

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

class WatermarkSheet;

// The note editor's watermark: the toolbar's watermark item opens the sheet on the open note's settings
// for the current page (the page chosen in the page strip); Done writes them into the note as one undo
// step. Main thread only.
class WatermarkActions : public QObject {
    Q_OBJECT
public:
    WatermarkActions(editor::NoteEditorController &controller, persistence::PersistenceManager &manager,
                     QObject *parent = nullptr);
    ~WatermarkActions() override;

    // The page a page watermark goes on: the page strip's chosen page, none while none is chosen.
    void setCurrentPage(std::function<std::optional<int>()> currentPage) { m_currentPage = std::move(currentPage); }
    std::optional<int> currentPage() const;

    // The watermark item (`anchor` is the control it was pressed on): pending edits end first; nothing
    // without an open note.
    void openWatermarkSettings(QWidget *anchor);
    // Opens the sheet in a popover at `anchor` (the canvas when none); one already open closes.
    void presentWatermarkSheet(QWidget *anchor);
    // The open note's settings for the current page; the defaults without a note.
    forms::WatermarkSettings watermarkSettings() const;
    // Writes the settings into the open note as one undo step. False (and nothing written) without a
    // note, or when they are for the current page and there is none.
    bool saveWatermarkSettings(const forms::WatermarkSettings &settings,
                               persistence::RecordEditor::Completion completion = {});

    WatermarkSheet *openSheet() const;
    ui::Popover *openPopover() const;

private:
    editor::NoteEditorController &m_controller;
    persistence::PersistenceManager &m_manager;
    std::function<std::optional<int>()> m_currentPage;
    QPointer<ui::Popover> m_popover;
};

}  // namespace stamps
