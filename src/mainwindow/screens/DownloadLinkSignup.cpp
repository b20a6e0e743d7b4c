/*
 * Holds what the address field and the send button show, and posts the address to the
 * download-link list. The constructor may fill in a remembered address; sendLink() then sets the
 * sending state, and the completion of the post records the outcome and runs `changed`, so that
 * the owner reads the getters again.
 */
#include "mainwindow/screens/DownloadLinkSignup.h"

#include "platform/foundation/UserDefaults.h"

namespace mainwindow {

DownloadLinkSignup::DownloadLinkSignup(foundation::UserDefaults &defaults, app::MailingListSettings settings,
                                       FormPoster post)
    : m_settings(std::move(settings)), m_post(std::move(post))
{
    // A missing and an empty stored value are treated alike: the field starts empty and Send stays
    // disabled until textChanged(). A remembered address can be sent at once.
    const QString remembered = defaults.string(QString::fromLatin1(kSubscribedEmailKey)).value_or(QString());
    if (!remembered.isEmpty()) {
        m_fieldText = remembered;
        m_sendEnabled = true;
    }
}

bool DownloadLinkSignup::isAvailable() const
{
    return app::isAllowedServiceAddress(m_settings.baseAddress) && !m_settings.downloadLinkListId.isEmpty();
}

QString DownloadLinkSignup::offerText()
{
    return QStringLiteral("Use it on your tablet and phone too.");
}

QString DownloadLinkSignup::questionText()
{
    return QStringLiteral("Email you a link to the tablet and phone apps?");
}

QString DownloadLinkSignup::continuePrompt()
{
    return QStringLiteral("You’ve typed your email, would you like us to email you download links for the app?");
}

bool DownloadLinkSignup::sendLink(const QString &typed, const std::function<void(const QString &)> &alert,
                                  std::function<void()> changed)
{
    if (typed.isEmpty()) {
        alert(QStringLiteral("Please type a valid email address."));
        return false;
    }
    // The sending state is set before the post, so that a completion run inside that call is not
    // overwritten.
    m_sendEnabled = false;
    m_fieldText = QStringLiteral("Sending...");
    const app::FormFields fields = {{QStringLiteral("list"), m_settings.downloadLinkListId},
                                    {QStringLiteral("api_key"), m_settings.apiKey},
                                    {QStringLiteral("email"), typed},
                                    {QStringLiteral("boolean"), QStringLiteral("true")}};
    // `typed` is copied into the completion so that the address can take the place of "Sending..."
    // in the field. The weak pointer is checked before any member is touched, since the poster may
    // keep the completion longer than this object lives.
    m_post(QStringLiteral("subscribe"), fields,
           [this, alive = std::weak_ptr<bool>(m_alive), typed, changed](const app::FormPostOutcome &outcome) {
               if (alive.expired())
                   return;
               m_fieldText = typed;
               const QString text = outcome.text.trimmed();
               // Success needs both a succeeded post and a known reply: "1\n" is trimmed to "1"
               // and passes, while another text counts as a failure even if the post went through.
               if (outcome.succeeded && (text == QLatin1String("1") || text == QLatin1String("Already subscribed."))) {
                   m_sendTitle = QStringLiteral("Email Sent");
                   // With Send disabled asksBeforeContinuing() is false, so Continue does not ask
                   // about an address already sent.
                   m_sendEnabled = false;
               } else {
                   m_fieldEnabled = true;
                   m_sendTitle = QStringLiteral("Failed to Send Email!");
                   m_sendEnabled = true;
               }
               if (changed)
                   changed();
           });
    return true;
}

void DownloadLinkSignup::textChanged()
{
    m_sendTitle = QStringLiteral("Send");
    m_sendEnabled = true;
}

}  // namespace mainwindow
