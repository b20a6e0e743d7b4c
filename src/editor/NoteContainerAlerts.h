#pragma once

#include "pdfview/MainTopViewController.h"

#include <QPointer>

namespace canvas {
class NoteCanvasView;
}

namespace editor {

class CanvasPresenter;

// The window's side of the page view's notices (a note moved to the Trash, deleted or no longer
// shared): alerts over the editor's window, shown while its canvas is on screen. No synchronisation
// runs in this program, so a wait for it never ends and the notices that wait for one are not shown.
class NoteContainerAlerts final : public pdfview::MainTopViewController {
public:
    NoteContainerAlerts(CanvasPresenter &presenter, canvas::NoteCanvasView &canvas);

    void showAlert(const QString &message) override;
    void showTwoButtonAlert(const QString &message, const QString &first, const QString &second,
                            std::function<void(const QString &title)> handler) override;
    void showSyncProgress(std::function<void(const QString &message)> completion) override;
    bool isNoteContainerOnScreen() override;

private:
    CanvasPresenter &m_presenter;
    QPointer<canvas::NoteCanvasView> m_canvas;
};

}  // namespace editor
