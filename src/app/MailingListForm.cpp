/*
 * Sends sign-up forms to a configured web service and reports the outcome through a callback.
 * Helpers::postMailingListForm() moves to the main thread, refreshes the settings of a shared
 * MailingListForm and calls post(), which checks path and address, builds the body and starts the
 * request; finish() turns the reply into an outcome. Failures found before sending and finished
 * replies alike go through deliverLater(), so a completion runs from the event loop and never
 * inside the call that asked for it.
 */
#include "app/MailingListForm.h"

#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QThread>
#include <QUrl>

namespace app {

namespace {

// The time a request may stay silent before it fails, as the usual default of HTTP clients.
constexpr int kTransferTimeoutMs = 60 * 1000;

bool isUnreserved(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
           c == u'.' || c == u'_' || c == u'~';
}

// One trailing slash of the base is dropped, so a base with or without it gives the same address.
// Strict parsing refuses malformed text instead of repairing it, and an empty base leaves no host,
// so both give nullopt.
std::optional<QUrl> formAddress(const QString &baseAddress, const QString &path)
{
    QString base = baseAddress.trimmed();
    if (base.endsWith(u'/')) {
        base.chop(1);
    }
    const QUrl url(base + u'/' + path, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    if (url.scheme() == QLatin1String("https")) {
        return url;
    }
    // Plain http reaches only this machine's own loopback addresses (a service run beside the program),
    // never a name, which could resolve elsewhere.
    const QHostAddress host(url.host());
    if (url.scheme() == QLatin1String("http") && !host.isNull() && host.isLoopback()) {
        return url;
    }
    return std::nullopt;
}

}  // namespace

QString formFieldValueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Float:
        return QString::number(value.toFloat(), 'g', QLocale::FloatingPointShortest);
    // A value with no text form, such as an invalid QVariant, comes out empty; its field is still
    // sent, as the key followed by "=".
    default:
        return value.toString();
    }
}

QByteArray percentEncodedFormText(const QString &text)
{
    // QByteArray::toPercentEncoding keeps exactly the unreserved characters and writes upper-case digits.
    return text.toUtf8().toPercentEncoding();
}

// A field "a b" holding true becomes a%20b=true: spaces are written as %20, not as a plus sign. No
// fields give an empty body.
QByteArray formUrlEncodedBody(const FormFields &fields)
{
    QByteArray body;
    for (const auto &[key, value] : fields) {
        if (!body.isEmpty()) {
            body += '&';
        }
        body += percentEncodedFormText(key);
        body += '=';
        body += percentEncodedFormText(formFieldValueText(value));
    }
    return body;
}

bool isAllowedServiceAddress(const QString &baseAddress)
{
    return formAddress(baseAddress, QStringLiteral("x")).has_value();
}

bool isValidFormPath(const QString &path)
{
    // Both dot names consist of allowed characters, so the loop below would let them through, and
    // resolving the URL could then climb out of the base address.
    if (path.isEmpty() || path == QLatin1String(".") || path == QLatin1String("..")) {
        return false;
    }
    for (QChar c : path) {
        if (!isUnreserved(c.unicode())) {
            return false;
        }
    }
    return true;
}

MailingListSettings MailingListSettings::fromUserDefaults(const foundation::UserDefaults &defaults)
{
    const auto text = [&defaults](const char *key) {
        return defaults.string(QString::fromLatin1(key)).value_or(QString());
    };
    MailingListSettings settings;
    settings.baseAddress = text(kBaseAddressKey);
    settings.apiKey = text(kApiKeyKey);
    settings.macListId = text(kMacListIdKey);
    settings.tabletListId = text(kTabletListIdKey);
    settings.phoneListId = text(kPhoneListIdKey);
    settings.downloadLinkListId = text(kDownloadLinkListIdKey);
    return settings;
}

MailingListForm::MailingListForm(MailingListSettings settings, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_network(new QNetworkAccessManager(this))
{
}

MailingListForm::~MailingListForm() = default;

void MailingListForm::post(const QString &path, const FormFields &fields, FormPostCompletion completion)
{
    // The reply, the pointer to it and the network manager belong to this object's thread, so a
    // call from another thread is queued there with copies of its arguments.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, path, fields, completion] { post(path, fields, completion); }, Qt::QueuedConnection);
        return;
    }
    if (!isValidFormPath(path)) {
        deliverLater({false, tr("The form path \"%1\" is not valid.").arg(path)}, std::move(completion));
        return;
    }
    const std::optional<QUrl> url = formAddress(m_settings.baseAddress, path);
    if (!url) {
        deliverLater({false, tr("The mailing-list service address is not set up as an https address.")}, std::move(completion));
        return;
    }

    QNetworkRequest request(*url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kTransferTimeoutMs);

    // Aborting must come before the new reply is stored: it runs finish() for the old reply at
    // once, which clears m_currentFormPostTask.
    if (m_currentFormPostTask) {
        // Its finished signal still runs its completion, with the cancellation as the failure.
        m_currentFormPostTask->abort();
    }
    QNetworkReply *reply = m_network->post(request, formUrlEncodedBody(fields));
    m_currentFormPostTask = reply;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, completion = std::move(completion)] { finish(reply, completion); });
}

void MailingListForm::finish(QNetworkReply *reply, const FormPostCompletion &completion)
{
    reply->deleteLater();
    if (m_currentFormPostTask == reply) {
        m_currentFormPostTask.clear();
    }

    FormPostOutcome outcome;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Cancellation is tested before the status because an aborted reply may already have received
    // a 200. No status at all means that no HTTP answer came, and the transport error describes
    // that.
    if (reply->error() == QNetworkReply::OperationCanceledError || !status.isValid()) {
        outcome.text = reply->errorString();
    } else if (const int code = status.toInt(); code < 200 || code > 299) {
        // Qt reports HTTP error statuses as network errors too; testing the code first gives a 404
        // this message rather than Qt's.
        outcome.text = tr("The mailing-list service answered with HTTP status %1.").arg(code);
    } else if (reply->error() != QNetworkReply::NoError) {
        outcome.text = reply->errorString();
    } else {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(reply->readAll());
        // The decoding happens when the result is converted to the QString above; asking for
        // errors before that would find none.
        if (decoder.hasError()) {
            outcome.text = tr("The mailing-list service sent a reply that is not text.");
        } else {
            outcome.succeeded = true;
            outcome.text = text;
        }
    }
    // A reply that is aborted finishes inside abort(); the completion never runs inside post().
    deliverLater(outcome, completion);
}

void MailingListForm::deliverLater(FormPostOutcome outcome, FormPostCompletion completion)
{
    if (!completion) {
        return;
    }
    // This object is the context of the queued call, so a completion still waiting when it is
    // destroyed is dropped.
    QMetaObject::invokeMethod(
        this, [outcome = std::move(outcome), completion = std::move(completion)] { completion(outcome); },
        Qt::QueuedConnection);
}

void Helpers::postMailingListForm(const QString &path, const FormFields &fields,
                                  FormPostCompletion completion)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application) {
        return;
    }
    if (QThread::currentThread() != application->thread()) {
        QMetaObject::invokeMethod(
            application, [path, fields, completion] { postMailingListForm(path, fields, completion); },
            Qt::QueuedConnection);
        return;
    }
    // Made on first use and owned by the application, so it holds the running post between calls.
    static QPointer<MailingListForm> poster;
    // Only the main thread gets here, so the static pointer needs no lock. The QPointer turns null
    // if the application deletes the form, and a new one is then made.
    if (!poster) {
        poster = new MailingListForm({}, application);
    }
    poster->setSettings(MailingListSettings::fromUserDefaults(foundation::UserDefaults::standard()));
    poster->post(path, fields, std::move(completion));
}

}  // namespace app
