#pragma once

#include "annotations/layers/OverlayPresenter.h"

#include <QObject>
#include <QPointer>

namespace canvas {
class NoteCanvasView;
}

namespace editor {

// Where the overlay of the editor's canvas shows its menus, prompts and alerts: menus pop up at the
// canvas point they name, prompts and alerts are window-modal dialogs over the canvas's window. Every
// call returns at once; answers come through the callbacks when the user chooses. Main thread; the
// canvas outlives it.
class CanvasPresenter final : public QObject, public annotations::OverlayPresenter {
public:
    explicit CanvasPresenter(canvas::NoteCanvasView &view, QObject *parent = nullptr);

    void presentActionSheet(const annotations::ActionSheetRequest &request) override;
    void presentTextPrompt(const annotations::TextPromptRequest &request) override;
    void showAlert(const QString &message) override;
    // An alert without title with two buttons, the first the default and the second the one Escape
    // takes; the handler gets the title of the one chosen.
    void showTwoButtonAlert(const QString &message, const QString &first, const QString &second,
                            std::function<void(const QString &title)> handler);
    void presentChoices(const QStringList &choices, const QString &current, const QRectF &sourceRect,
                        std::function<void(const QString &chosen)> chosen) override;
    void setClipboardText(const QString &text) override;
    void confirmOpeningLink(const QUrl &url, std::function<void(bool open)> answer) override;
    void openExternally(const QUrl &url, std::function<void(bool opened)> done) override;

private:
    // The screen point below the middle of a rectangle of the overlay (note points).
    QPoint screenPointBelow(const QRectF &noteRect) const;

    QPointer<canvas::NoteCanvasView> m_view;
};

}  // namespace editor
