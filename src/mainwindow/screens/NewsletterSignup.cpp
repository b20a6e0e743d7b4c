/*
 * Moves the newsletter sign-up between not subscribed and subscribed, with the stored address as
 * the mark of being subscribed. The constructor reads that address, a successful subscribe writes
 * it, and a successful unsubscribe or a failed subscribe removes it. Both requests set a waiting
 * text, post a form and end in a completion that updates the fields and then runs `changed`.
 */
#include "mainwindow/screens/NewsletterSignup.h"

#include "platform/foundation/UserDefaults.h"

namespace mainwindow {

namespace {

// Tells whether the service did what was asked. `alsoDone` is the reply for a wanted state that
// already held, so subscribing an address twice, or removing one the list does not have, counts as
// success. Whitespace around the reply is ignored; the rest must match exactly.
bool replied(const app::FormPostOutcome &outcome, const char *alsoDone)
{
    const QString text = outcome.text.trimmed();
    return outcome.succeeded && (text == QLatin1String("1") || text == QLatin1String(alsoDone));
}

}  // namespace

NewsletterSignup::NewsletterSignup(foundation::UserDefaults &defaults, app::MailingListSettings settings,
                                   FormPoster post)
    : m_defaults(defaults), m_settings(std::move(settings)), m_post(std::move(post))
{
    if (isSubscribed()) {
        m_fieldText = QStringLiteral("Already subscribed, Thank you");
        m_fieldEnabled = false;
        m_sendShown = false;
    }
}

bool NewsletterSignup::isSubscribed() const
{
    // An absent value and an empty string both mean not subscribed.
    return !m_defaults.string(QString::fromLatin1(kSubscribedEmailKey)).value_or(QString()).isEmpty();
}

bool NewsletterSignup::subscribe(const QString &typed, const std::function<void(const QString &)> &alert,
                                 std::function<void()> changed)
{
    if (typed.isEmpty()) {
        alert(QStringLiteral("Please type a valid email address."));
        return false;
    }
    // Field and button are locked until the reply comes. This is done before the post, so that a
    // completion run inside that call has the last word.
    m_fieldEnabled = false;
    m_fieldText = QStringLiteral("Subscribing...");
    m_sendEnabled = false;
    const app::FormFields fields = {{QStringLiteral("list"), m_settings.macListId},
                                    {QStringLiteral("api_key"), m_settings.apiKey},
                                    {QStringLiteral("email"), typed},
                                    {QStringLiteral("boolean"), QStringLiteral("true")}};
    m_post(QStringLiteral("subscribe"), fields, [this, alive = std::weak_ptr<bool>(m_alive), typed, changed](const app::FormPostOutcome &outcome) {
        if (alive.expired())
            return;
        if (replied(outcome, "Already subscribed.")) {
            m_defaults.setString(QString::fromLatin1(kSubscribedEmailKey), typed);
            // The field stays disabled while subscribed; a successful unsubscribe() enables it
            // again.
            m_fieldText = QStringLiteral("Thank You!");
            m_sendShown = false;
        } else {
            m_defaults.removeObject(QString::fromLatin1(kSubscribedEmailKey));
            m_fieldEnabled = true;
            m_fieldText = QStringLiteral("Subscribe Failed!");
        }
        // Set after a success too, although the button is hidden then, so that it can be used once
        // unsubscribe() shows it again.
        m_sendEnabled = true;
        if (changed)
            changed();
    });
    return true;
}

void NewsletterSignup::unsubscribe(const std::function<void(const QString &)> &alert, std::function<void()> changed)
{
    // With no remembered address nothing is posted, and neither `alert` nor `changed` runs.
    const QString remembered = m_defaults.string(QString::fromLatin1(kSubscribedEmailKey)).value_or(QString());
    if (remembered.isEmpty())
        return;
    m_fieldEnabled = false;
    m_fieldText = QStringLiteral("Unsubscribing...");
    const app::FormFields fields = {{QStringLiteral("list"), m_settings.macListId},
                                    {QStringLiteral("email"), remembered},
                                    {QStringLiteral("boolean"), QStringLiteral("true")}};
    m_post(QStringLiteral("unsubscribe"), fields, [this, alive = std::weak_ptr<bool>(m_alive), alert, changed](const app::FormPostOutcome &outcome) {
        if (alive.expired())
            return;
        if (replied(outcome, "Email does not exist.")) {
            m_defaults.removeObject(QString::fromLatin1(kSubscribedEmailKey));
            m_fieldText.clear();
            m_fieldEnabled = true;
            m_sendShown = true;
        } else {
            // The address stays stored, so the user still counts as subscribed, and the disabled
            // field goes back to the text the constructor gives it in that state.
            m_fieldText = QStringLiteral("Already subscribed, Thank you");
            alert(outcome.text);
        }
        if (changed)
            changed();
    });
}

}  // namespace mainwindow
