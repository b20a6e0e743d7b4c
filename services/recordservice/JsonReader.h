#pragma once

#include "ServiceError.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <initializer_list>

namespace recordservice {

// Strict reading of one JSON object: members outside the allowed set are refused, and each getter
// checks the member's JSON type. The first failure is kept; later calls do nothing, so a decoder reads
// every member and then asks `error()` once.
class JsonReader {
public:
    JsonReader(const QJsonObject &object, std::initializer_list<const char *> allowed, QString where);

    bool failed() const { return m_error.has_value(); }
    const ServiceError &error() const { return *m_error; }
    void fail(ErrorCode code, const QString &reason);

    bool has(const char *key) const;
    bool isNull(const char *key) const;
    QString string(const char *key, bool required = true);
    std::optional<bool> boolean(const char *key);
    // An integer member (a JSON number with no fraction) within [minimum, maximum].
    std::optional<qint64> integer(const char *key, qint64 minimum, qint64 maximum);
    QJsonObject object(const char *key, bool required = true);
    QJsonArray array(const char *key, bool required = true);
    // A list of strings, absent allowed.
    std::optional<QStringList> strings(const char *key, int maximum);

    const QJsonObject &raw() const { return m_object; }
    const QString &where() const { return m_where; }

private:
    QJsonValue member(const char *key, bool required, QJsonValue::Type type);

    QJsonObject m_object;
    QString m_where;
    std::optional<ServiceError> m_error;
};

// Parses a request body that must be one JSON object.
Outcome<QJsonObject> parseBody(const QByteArray &body);

}  // namespace recordservice
