/*
 * Asks a configured lookup service for the store's version and turns the reply into a yes or no. A
 * check builds the URL, sends one GET and passes status and body to handleLookupResponse, which
 * extracts the version, compares it and stores the result. The stored flag is the state shared
 * between checks: it is read first, so a failed request can fall back on it.
 */
#include "mainwindow/services/VersionCheck.h"

#include "platform/foundation/UserDefaults.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace mainwindow {

bool storeVersionIsNewer(const QString &running, const QString &store)
{
    const QStringList runningParts = running.split(QLatin1Char('.'));
    const QStringList storeParts = store.split(QLatin1Char('.'));
    // At most two parts count, so "3.1.9" against "3.1.10" compares 3 with 3 and 1 with 1 and is
    // not newer.
    const int compared = std::min<int>({int(runningParts.size()), int(storeParts.size()), 2});
    for (int i = 0; i < compared; ++i) {
        bool runningIsNumber = false;
        bool storeIsNumber = false;
        // Numeric comparison puts "3.10" after "3.9", which a text comparison would not.
        const qint64 a = qint64(runningParts[i].trimmed().toDouble(&runningIsNumber));
        const qint64 b = qint64(storeParts[i].trimmed().toDouble(&storeIsNumber));
        if (!runningIsNumber || !storeIsNumber)
            continue;
        if (a < b)
            return true;
        if (b < a)
            return false;
    }
    // Reached when no compared part decided. "3" against "3.1" compares one part and gives true;
    // "3.1" against "3.1.4" compares two and gives false.
    return compared == 1 && runningParts.size() < storeParts.size();
}

QString storeVersionFromLookup(const QByteArray &json, bool *parsed)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // Tells only whether the body is a JSON object, so a caller can tell a broken answer from a
    // sound one without a version.
    if (parsed)
        *parsed = error.error == QJsonParseError::NoError && document.isObject();
    const QJsonValue results = document.object().value(QStringLiteral("results"));
    if (!results.isArray() || results.toArray().isEmpty() || !results.toArray().first().isObject())
        return {};
    const QJsonValue version = results.toArray().first().toObject().value(QStringLiteral("version"));
    return version.isString() ? version.toString() : QString();
}

QUrl lookupUrl(const QString &baseAddress, const QString &bundleIdentifier)
{
    QUrl url(baseAddress.trimmed());
    if (baseAddress.trimmed().isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty())
        return {};
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("lookup"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("bundleId"), bundleIdentifier);
    url.setQuery(query);
    return url;
}

VersionCheck::VersionCheck(foundation::UserDefaults &defaults, QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_defaults(defaults), m_network(network)
{
}

bool VersionCheck::handleLookupResponse(int httpStatus, const QByteArray &body, const QString &runningVersion)
{
    const bool stored = m_defaults.boolValue(QString::fromLatin1(kHasUpdateKey));
    if (body.isEmpty() || httpStatus < 200 || httpStatus > 299)
        return stored;
    bool parsed = false;
    const QString storeVersion = storeVersionFromLookup(body, &parsed);
    if (!parsed)
        return stored;
    // A readable answer without a version is no failure, so the stored flag is neither repeated
    // nor changed.
    if (storeVersion.isEmpty())
        return false;
    qDebug().noquote() << "currentVersion" << runningVersion << "app store version" << storeVersion;
    const bool newer = storeVersionIsNewer(runningVersion, storeVersion);
    m_defaults.setBool(QString::fromLatin1(kHasUpdateKey), newer);
    return newer;
}

void VersionCheck::checkAppStoreVersion(const QString &runningVersion, const QString &bundleIdentifier,
                                        std::function<void(bool newer)> completion)
{
    const QUrl url = lookupUrl(m_defaults.string(QString::fromLatin1(kStoreLookupAddressKey)).value_or(QString()),
                               bundleIdentifier);
    // Here the completion runs before the call returns; once a request is sent, it runs later from
    // the event loop.
    if (url.isEmpty() || runningVersion.isEmpty() || bundleIdentifier.isEmpty() || !m_network) {
        completion(false);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(5000);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    // With this object as context, the connection ends when it is destroyed, so the lambda cannot
    // touch a dead check.
    connect(reply, &QNetworkReply::finished, this, [this, reply, runningVersion, completion] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // An error, the five-second timeout included, becomes an empty body, which selects the
        // stored flag. Reading stops at 1 MiB, and a JSON object cut there no longer parses.
        const QByteArray body = reply->error() == QNetworkReply::NoError ? reply->read(1024 * 1024) : QByteArray();
        completion(handleLookupResponse(status, body, runningVersion));
    });
}

}  // namespace mainwindow
