#pragma once

#include "app/MailingListForm.h"

#include <QString>

#include <functional>
#include <memory>

namespace foundation {
class UserDefaults;
}

namespace mainwindow {

inline constexpr const char *kSubscribedEmailKey = "RuvSubscribeViewEmail";

// Posts one form: path, fields, completion (app::Helpers::postMailingListForm in the application).
using FormPoster = std::function<void(const QString &path, const app::FormFields &fields, app::FormPostCompletion)>;

// The newsletter sign-up of the welcome (`SubscribeViewController`) without its widgets: what the
// address field shows, whether "Send" is offered, and the subscribe and unsubscribe posts. The
// address is remembered under "RuvSubscribeViewEmail" while subscribed. The service's address, key and
// list are settings; without an address the sign-up is not offered at all (`isAvailable`).
class NewsletterSignup {
public:
    NewsletterSignup(foundation::UserDefaults &defaults, app::MailingListSettings settings, FormPoster post);

    bool isAvailable() const { return app::isAllowedServiceAddress(m_settings.baseAddress); }
    bool isSubscribed() const;

    // What the address field and "Send" show now.
    QString fieldText() const { return m_fieldText; }
    bool fieldEnabled() const { return m_fieldEnabled; }
    bool sendShown() const { return m_sendShown; }
    bool sendEnabled() const { return m_sendEnabled; }

    // Subscribes the typed address; false (and `alert` told "Please type a valid email address.") when
    // it is empty. `changed` runs when the reply has arrived.
    bool subscribe(const QString &typed, const std::function<void(const QString &)> &alert,
                   std::function<void()> changed = {});
    // Unsubscribes the remembered address; a failure's reply text goes to `alert`.
    void unsubscribe(const std::function<void(const QString &)> &alert, std::function<void()> changed = {});
    void textChanged() { m_sendEnabled = true; }

private:
    foundation::UserDefaults &m_defaults;
    app::MailingListSettings m_settings;
    FormPoster m_post;
    QString m_fieldText;
    bool m_fieldEnabled = true;
    bool m_sendShown = true;
    bool m_sendEnabled = true;
    // Replies that arrive after this object is gone are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace mainwindow
