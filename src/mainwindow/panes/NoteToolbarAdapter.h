#pragma once

#include "toolbars/toolbar/ToolbarDelegate.h"

#include <QObject>
#include <QPointer>

#include <functional>

namespace editor {
class NoteEditorController;
}
namespace foundation {
class UserDefaults;
}
namespace media {
class ReplayListMenu;
class ReplaySession;
}  // namespace media

namespace toolbars {
class IPadToolbarController;
}

namespace mainwindow {

// The note pane's answer to the toolbar: tools, the eraser, undo and redo and the shape picks go to the
// editor's actions (NoteEditorController::actions()); pasting, pictures and closing to the controller.
// It also keeps the toolbar in step with the editor: the tool the editor moved to by itself (a key, the
// stylus's eraser end), undo and redo availability as the editor reports it, and the title of the open
// note. Main thread only.
class NoteToolbarAdapter final : public QObject, public toolbars::ToolbarDelegate {
    Q_OBJECT
public:
    NoteToolbarAdapter(editor::NoteEditorController &controller, toolbars::IPadToolbarController &toolbar,
                       QObject *parent = nullptr);
    ~NoteToolbarAdapter() override;

    void setCloseEditorPane(std::function<void()> close) { m_close = std::move(close); }
    void setToggleThumbnails(std::function<void(std::optional<bool>)> toggle) { m_toggleThumbnails = std::move(toggle); }
    // The eraser's options, opened when the eraser is chosen again or for the first time ever (the
    // defaults remember that first time).
    void setShowEraserOptions(std::function<void()> show, foundation::UserDefaults &defaults)
    {
        m_showEraserOptions = std::move(show);
        m_defaults = &defaults;
    }
    void setExportNote(std::function<void()> exportNote) { m_exportNote = std::move(exportNote); }
    // "Convert to Word", after the toolbar asked for consent.
    void setConvertToWord(std::function<void()> convert) { m_convertToWord = std::move(convert); }
    // "Add People": shares the open note with other people.
    void setCollaborateNote(std::function<void()> collaborateNote) { m_collaborateNote = std::move(collaborateNote); }
    void setOpenSearch(std::function<void()> openSearch) { m_openSearch = std::move(openSearch); }
    // The compact toolbar's search page steps to a hit of the search in the open note, and ends it.
    void setSearchSteps(std::function<void(int index)> select, std::function<void()> end)
    {
        m_selectSearchResult = std::move(select);
        m_endSearch = std::move(end);
    }
    void setShowCoverPanel(std::function<void()> show) { m_showCoverPanel = std::move(show); }
    void setAddPen(std::function<void()> addPen) { m_addPen = std::move(addPen); }
    // The form builder's add-field buttons, once the current editing has ended.
    void setAddFormField(std::function<void(toolbars::FormFieldButton)> add) { m_addFormField = std::move(add); }
    // Recording and replay: the toolbar's controls go to the session, and its progress comes back to
    // the slider and the play item. None: the controls do nothing.
    void setReplaySession(media::ReplaySession *session);

    // The watermark item and the add-stamp item: their sheets.
    void setOpenWatermarkSettings(std::function<void()> open) { m_openWatermarkSettings = std::move(open); }
    void setCustomStampClicked(std::function<void()> open) { m_customStampClicked = std::move(open); }
    // The open note changed (opened or closed): the title and the undo state follow (the editor resets the
    // tool itself).
    void noteChanged();

    // toolbars::ToolbarDelegate
    void toolSelected(toolbars::AnnotationTool tool) override;
    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    void setShapeKind(int kind) override;
    void setShapeBorderSize(int points) override;
    void setShapeBorderColor(const QColor &color) override;
    void setShapeFillColor(const QColor &color) override;
    void finishEditing(std::function<void()> then) override;
    void eraserSelected() override;
    void drawWithPencilChanged(bool pencil) override;
    void pasteAtCenter() override;
    void closeEditorPane() override;
    void toggleThumbnails(std::optional<bool> sidebar) override;
    void exportNote() override;
    void convertToWord() override;
    void collaborateNote() override;
    void openSearch() override;
    void selectSearchResult(int index) override;
    void clearSearchHighlights() override;
    void showCoverPanel() override;
    void addPenClicked() override;
    void addFormFieldClicked(toolbars::FormFieldButton button) override;
    void openWatermarkSettings() override;
    void customStampClicked() override;
    void finishPDFEditing() override;
    bool hasOpenNote() const override;
    bool isNotebook() const override;
    void insertImage(const QImage &image) override;
    void recordTapped() override;
    void stopRecording() override;
    double loadRecordings() override;
    void playReplay() override;
    void pauseReplay() override;
    void stopReplay() override;
    bool isReplayPlaying() const override;
    void seekReplay(double seconds) override;
    void replayFromStart() override;
    void setReplaySpeed15x(bool on) override;
    void setReplayAutoScroll(bool on) override;
    void showReplayList() override;

private:
    editor::NoteEditorController &m_controller;
    QPointer<toolbars::IPadToolbarController> m_toolbar;
    std::function<void()> m_close;
    std::function<void(std::optional<bool>)> m_toggleThumbnails;
    std::function<void()> m_showEraserOptions;
    foundation::UserDefaults *m_defaults = nullptr;
    std::function<void()> m_exportNote;
    std::function<void()> m_convertToWord;
    std::function<void()> m_collaborateNote;
    std::function<void()> m_openSearch;
    std::function<void(int)> m_selectSearchResult;
    std::function<void()> m_endSearch;
    std::function<void()> m_showCoverPanel;
    std::function<void()> m_addPen;
    std::function<void(toolbars::FormFieldButton)> m_addFormField;
    QPointer<media::ReplaySession> m_replay;
    media::ReplayListMenu *m_replayList = nullptr;  // a child of the toolbar
    std::function<void()> m_openWatermarkSettings;
    std::function<void()> m_customStampClicked;
    bool m_pdfContentEditing = false;  // the editor is in the PDF-edit open mode
};

}  // namespace mainwindow
