#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <utility>

class QNetworkAccessManager;
class QNetworkReply;

namespace foundation {
class UserDefaults;
}

namespace app {

// Where the newsletter and download-link sign-up forms go. All of it is installation configuration;
// nothing is built into the code, and an empty base address means the service is not configured.
struct MailingListSettings {
    // The https address of the mailing-list service; each post goes to this address, "/" and its path.
    // Plain http is refused except to a loopback address (127.0.0.1, ::1).
    QString baseAddress;
    // Sent by the sign-up screens as the form field "api_key".
    QString apiKey;
    // The list an address is added to: one per platform for the newsletter, one for download links.
    QString macListId;
    QString tabletListId;
    QString phoneListId;
    QString downloadLinkListId;

    // The user defaults that hold the settings.
    static constexpr const char *kBaseAddressKey = "mailing_list_base_address";
    static constexpr const char *kApiKeyKey = "mailing_list_api_key";
    static constexpr const char *kMacListIdKey = "mailing_list_id_mac";
    static constexpr const char *kTabletListIdKey = "mailing_list_id_tablet";
    static constexpr const char *kPhoneListIdKey = "mailing_list_id_phone";
    static constexpr const char *kDownloadLinkListIdKey = "mailing_list_id_download_link";

    // Each field from its user default when that holds text, else empty.
    static MailingListSettings fromUserDefaults(const foundation::UserDefaults &defaults);
};

// Form fields in the order they are sent.
using FormFields = QList<std::pair<QString, QVariant>>;

// How a form post ended.
struct FormPostOutcome {
    // True for a 2xx reply whose body is UTF-8 text.
    bool succeeded = false;
    // The reply body when it succeeded, else a description of the failure (the transport error, the
    // HTTP status, or a reply that is not text).
    QString text;
};

using FormPostCompletion = std::function<void(const FormPostOutcome &outcome)>;

// A field value as form text: text unchanged, a Boolean as true or false, a number in its usual
// decimal form.
QString formFieldValueText(const QVariant &value);

// Percent-encodes every character other than the ASCII letters and digits and "-", ".", "_", "~" as
// "%" and two upper-case hexadecimal digits per UTF-8 byte.
QByteArray percentEncodedFormText(const QString &text);

// "key=value" pairs, key and value percent-encoded, joined by "&", as UTF-8 bytes.
QByteArray formUrlEncodedBody(const FormFields &fields);

// True for an address posts may go to: https, or plain http to a loopback address (127.0.0.1, ::1).
bool isAllowedServiceAddress(const QString &baseAddress);

// True for a path that stays one segment below the base address: not empty, not "." or "..", and only
// letters, digits, "-", ".", "_" and "~".
bool isValidFormPath(const QString &path);

// Posts forms to the mailing-list service, one at a time: a post started while another is still
// running cancels that one, which then ends as a failure with the cancellation's description.
// Completions run on the thread this object lives on (the main thread).
class MailingListForm : public QObject {
    Q_OBJECT
public:
    explicit MailingListForm(MailingListSettings settings, QObject *parent = nullptr);
    ~MailingListForm() override;

    const MailingListSettings &settings() const { return m_settings; }
    // Applies to posts started afterwards.
    void setSettings(MailingListSettings settings) { m_settings = std::move(settings); }

    // POSTs the fields, form-encoded, to the base address + "/" + path. An unconfigured or malformed
    // base address or path ends at once as a failure, without touching a running post.
    void post(const QString &path, const FormFields &fields, FormPostCompletion completion);

    bool isPosting() const { return !m_currentFormPostTask.isNull(); }

private:
    void finish(QNetworkReply *reply, const FormPostCompletion &completion);
    void deliverLater(FormPostOutcome outcome, FormPostCompletion completion);

    MailingListSettings m_settings;
    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_currentFormPostTask;
};

// The form post of the sign-up screens.
class Helpers {
public:
    // Posts through the one process-wide MailingListForm, with the settings read from the standard user
    // defaults at each call. May be called from any thread; the completion runs on the main thread.
    static void postMailingListForm(const QString &path, const FormFields &fields,
                                    FormPostCompletion completion);
};

}  // namespace app
