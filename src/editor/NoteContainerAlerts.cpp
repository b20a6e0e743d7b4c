/*
 * Passes the page view's alerts on to the presenter and answers whether the canvas can be seen;
 * the canvas sits in a QPointer, so one already destroyed counts as off screen.
 */
#include "editor/NoteContainerAlerts.h"

#include "editor/CanvasPresenter.h"
#include "platform/canvas/NoteCanvasView.h"

namespace editor {

NoteContainerAlerts::NoteContainerAlerts(CanvasPresenter &presenter, canvas::NoteCanvasView &canvas)
    : m_presenter(presenter), m_canvas(&canvas)
{
}

void NoteContainerAlerts::showAlert(const QString &message)
{
    m_presenter.showAlert(message);
}

void NoteContainerAlerts::showTwoButtonAlert(const QString &message, const QString &first, const QString &second,
                                             std::function<void(const QString &title)> handler)
{
    m_presenter.showTwoButtonAlert(message, first, second, std::move(handler));
}

// The completion is dropped uncalled, so nothing may depend on it running.
void NoteContainerAlerts::showSyncProgress(std::function<void(const QString &message)>)
{
}

bool NoteContainerAlerts::isNoteContainerOnScreen()
{
    return m_canvas && m_canvas->isVisible();
}

}  // namespace editor
