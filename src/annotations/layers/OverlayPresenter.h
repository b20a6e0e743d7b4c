#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace annotations {

// One button of a menu or prompt.
struct PresentedAction {
    enum class Role { Normal, Destructive, Cancel };
    QString title;
    Role role = Role::Normal;
    std::function<void()> handler;  // may be empty (a cancel button)
};

// An action sheet without title: the message above the buttons, shown as a popover over `sourceRect`
// (overlay coordinates) where the window shows popovers.
struct ActionSheetRequest {
    QString message;
    QRectF sourceRect;
    QList<PresentedAction> actions;
};

// An alert with one text field and two buttons: confirming hands the field's text to `confirmed`.
struct TextPromptRequest {
    QString title;
    QString text;
    QString placeholder;
    bool webAddressKeyboard = false;
    QString confirmTitle;
    QString cancelTitle;
    std::function<void(const QString &text)> confirmed;
};

// The window side of the overlay: menus, prompts, alerts, the clipboard and the desktop's handlers of
// web addresses. Implemented by the overlay over the main window; every call is made on the main thread
// and returns at once (answers come through the callbacks, on the main thread, at most once).
class OverlayPresenter {
public:
    virtual ~OverlayPresenter() = default;

    virtual void presentActionSheet(const ActionSheetRequest &request) = 0;
    virtual void presentTextPrompt(const TextPromptRequest &request) = 0;
    // An alert without title: the message and one "OK" button.
    virtual void showAlert(const QString &message) = 0;
    // A drop-down list of a form field under `sourceRect`; `chosen` gets the picked entry, and is not
    // called when the list is dismissed.
    virtual void presentChoices(const QStringList &choices, const QString &current, const QRectF &sourceRect,
                                std::function<void(const QString &chosen)> chosen) = 0;
    virtual void setClipboardText(const QString &text) = 0;

    // Asks the user whether an address of a scheme that is never opened unasked may be opened; the
    // question names the address. `answer` gets true only when the user agreed.
    virtual void confirmOpeningLink(const QUrl &url, std::function<void(bool open)> answer) = 0;
    // Hands the address to the desktop's handler of its scheme; `done` gets whether that worked.
    virtual void openExternally(const QUrl &url, std::function<void(bool opened)> done) = 0;
};

}  // namespace annotations
