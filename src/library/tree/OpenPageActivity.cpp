/*
 * Writes and reads the small JSON object that tells another window which note and page to open.
 * Encoding repairs a bad page number, while decoding refuses whatever does not match, so dropped
 * bytes yield a complete activity or nothing.
 */
#include "library/tree/OpenPageActivity.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <limits>

namespace librarytree {

QByteArray encodeOpenPageActivity(const QString &recordName, int page)
{
    const QJsonObject userInfo{{QStringLiteral("recordname"), recordName}, {QStringLiteral("index"), std::max(page, 0)}};
    const QJsonObject activity{{QStringLiteral("activityType"), QString::fromLatin1(kOpenPageActivityType)},
                               {QStringLiteral("title"), QString::fromLatin1(kOpenPageActivityTitle)},
                               {QStringLiteral("userInfo"), userInfo}};
    return QJsonDocument(activity).toJson(QJsonDocument::Compact);
}

std::optional<OpenPageActivity> decodeOpenPageActivity(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject activity = document.object();
    // A missing or non-text value reads as an empty string here and so fails the comparison.
    if (activity.value(QStringLiteral("activityType")).toString() != QLatin1String(kOpenPageActivityType) ||
        activity.value(QStringLiteral("title")).toString() != QLatin1String(kOpenPageActivityTitle))
        return std::nullopt;
    // A missing userInfo becomes an empty object, which the key checks below reject.
    const QJsonObject userInfo = activity.value(QStringLiteral("userInfo")).toObject();
    const QJsonValue recordName = userInfo.value(QStringLiteral("recordname"));
    const QJsonValue index = userInfo.value(QStringLiteral("index"));
    if (!recordName.isString() || recordName.toString().isEmpty() || !index.isDouble())
        return std::nullopt;
    const double page = index.toDouble();
    // JSON numbers arrive as doubles: 3.0 passes, 2.5 and -1 do not. The upper bound is tested
    // before the cast, because converting an out-of-range double to int is undefined.
    if (page < 0 || page > double(std::numeric_limits<int>::max()) || std::floor(page) != page)
        return std::nullopt;
    return OpenPageActivity{recordName.toString(), int(page)};
}

}  // namespace librarytree
