#pragma once

#include "toolbars/toolbar/ToolbarDelegate.h"

#include "platform/foundation/Subscription.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

namespace editor {
class NoteEditorController;
}
namespace persistence {
class HistoryManager;
class PersistenceManager;
}  // namespace persistence

namespace toolbars {
class IPadToolbarController;
}

namespace mainwindow {

// The note pane's answer to the toolbar: each request becomes one of NoteEditorController's calls (tools
// through its pen input, undo and redo through its commands, pictures and shapes through its overlay).
// It also keeps the toolbar in step with the editor: undo and redo availability after every save, the
// tool the pen input moved to by itself, and the title of the open note. Main thread only.
class NoteToolbarAdapter final : public QObject, public toolbars::ToolbarDelegate {
    Q_OBJECT
public:
    NoteToolbarAdapter(editor::NoteEditorController &controller, persistence::PersistenceManager &manager,
                       persistence::HistoryManager *history, toolbars::IPadToolbarController &toolbar,
                       QObject *parent = nullptr);
    ~NoteToolbarAdapter() override;

    void setCloseEditorPane(std::function<void()> close) { m_close = std::move(close); }
    void setToggleThumbnails(std::function<void()> toggle) { m_toggleThumbnails = std::move(toggle); }
    // The open note changed (opened or closed): title, tool and undo state follow.
    void noteChanged();

    // toolbars::ToolbarDelegate
    void toolSelected(toolbars::AnnotationTool tool) override;
    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    void setShapeKind(int kind) override;
    void setShapeBorderSize(int) override {}
    void setShapeBorderColor(const QColor &) override {}
    void setShapeFillColor(const QColor &) override {}
    void finishEditing(std::function<void()> then) override;
    void eraserSelected() override;
    void pasteAtCenter() override;
    void closeEditorPane() override;
    void toggleThumbnails() override;
    bool hasOpenNote() const override;
    bool isNotebook() const override;
    void insertImage(const QImage &image) override;

private:
    void scheduleHistoryRefresh();

    editor::NoteEditorController &m_controller;
    persistence::HistoryManager *m_history;
    QPointer<toolbars::IPadToolbarController> m_toolbar;
    std::function<void()> m_close;
    std::function<void()> m_toggleThumbnails;
    // Saves are reported on the saving thread; the flag tells a late report that the adapter is gone.
    std::shared_ptr<std::atomic<bool>> m_alive;
    std::vector<foundation::Subscription> m_saves;
};

}  // namespace mainwindow
