#pragma once

#include "mainwindow/screens/NewsletterSignup.h"

#include <QString>

#include <functional>
#include <memory>

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

// The welcome's offer to e-mail download links for the program's other layouts
// (`UpgradeSendLinkViewController`) without its widgets: what the address field and the send button
// show, and the post that subscribes the address to the download-link list. The field starts with the
// address remembered by the newsletter sign-up; this screen never changes it. Offered only when the
// mailing-list service and the download-link list are set (`isAvailable`).
class DownloadLinkSignup {
public:
    DownloadLinkSignup(foundation::UserDefaults &defaults, app::MailingListSettings settings, FormPoster post);

    bool isAvailable() const;

    // The words of the screen: its text and the question over the field.
    static QString offerText();
    static QString questionText();
    // Asked when the user continues with an address typed but not sent.
    static QString continuePrompt();

    QString fieldText() const { return m_fieldText; }
    bool fieldEnabled() const { return m_fieldEnabled; }
    QString sendTitle() const { return m_sendTitle; }
    bool sendEnabled() const { return m_sendEnabled; }
    // Whether continuing should first ask to send the typed address.
    bool asksBeforeContinuing(const QString &typed) const { return m_sendEnabled && !typed.isEmpty(); }

    // Sends the links to the typed address; false (and `alert` told "Please type a valid email
    // address.") when it is empty. `changed` runs when the reply has arrived.
    bool sendLink(const QString &typed, const std::function<void(const QString &)> &alert,
                  std::function<void()> changed = {});
    void textChanged();

private:
    app::MailingListSettings m_settings;
    FormPoster m_post;
    QString m_fieldText;
    bool m_fieldEnabled = true;
    QString m_sendTitle = QStringLiteral("Send");
    bool m_sendEnabled = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace mainwindow
