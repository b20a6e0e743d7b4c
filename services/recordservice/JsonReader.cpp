/*
 * Checks a JSON object's member names once on construction, then hands out its members by type.
 * The typed getters go through `member`, which does nothing after a failure and otherwise records
 * an absent required member or a wrong type in the shared `m_error`. A getter's empty result can
 * therefore mean absent or failed, and `failed()` tells the two apart. `parseBody` stands before
 * this: it turns request bytes into the object a reader takes.
 */
#include "JsonReader.h"

#include "Limits.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

namespace recordservice {

JsonReader::JsonReader(const QJsonObject &object, std::initializer_list<const char *> allowed, QString where)
    : m_object(object), m_where(std::move(where))
{
    // Counting the allowed members present needs no copy of any key; only an object with more members
    // than that is walked to name the stranger.
    qsizetype known = 0;
    // The names in `allowed` must be distinct: one listed twice would count twice and could make
    // up for an unknown member. With {"a", "b", "x"} and "a", "b" allowed, 2 differs from 3 and
    // the walk below names "x".
    for (const char *key : allowed)
        known += object.contains(QLatin1String(key)) ? 1 : 0;
    if (known == object.size())
        return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool known = false;
        for (const char *key : allowed) {
            if (it.key() == QLatin1String(key)) {
                known = true;
                break;
            }
        }
        if (!known) {
            // The key comes from the client, so at most 64 characters of it are echoed.
            fail(ErrorCode::InvalidArguments, QStringLiteral("unknown member \"%1\" in %2").arg(it.key().left(64), m_where));
            return;
        }
    }
}

void JsonReader::fail(ErrorCode code, const QString &reason)
{
    if (!m_error)
        m_error = makeError(code, reason);
}

bool JsonReader::has(const char *key) const { return m_object.contains(QLatin1String(key)); }

bool JsonReader::isNull(const char *key) const
{
    // An absent member reads as undefined, not null, so this is true only for an explicit JSON
    // null.
    return m_object.value(QLatin1String(key)).isNull();
}

QJsonValue JsonReader::member(const char *key, bool required, QJsonValue::Type type)
{
    if (failed())
        return {};
    const QJsonValue value = m_object.value(QLatin1String(key));
    if (value.isUndefined()) {
        if (required)
            fail(ErrorCode::InvalidArguments, QStringLiteral("missing member \"%1\" in %2").arg(key, m_where));
        return {};
    }
    // An explicit null has a type of its own, so it is refused here even where the member is
    // optional.
    if (value.type() != type) {
        fail(ErrorCode::InvalidArguments, QStringLiteral("member \"%1\" of %2 has the wrong type").arg(key, m_where));
        return {};
    }
    return value;
}

QString JsonReader::string(const char *key, bool required)
{
    return member(key, required, QJsonValue::String).toString();
}

std::optional<bool> JsonReader::boolean(const char *key)
{
    const QJsonValue value = member(key, false, QJsonValue::Bool);
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<qint64> JsonReader::integer(const char *key, qint64 minimum, qint64 maximum)
{
    const QJsonValue value = member(key, false, QJsonValue::Double);
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // Finiteness is tested first, as an infinity equals its own floor. With a range of 1 to 400,
    // 3.0 passes, while 3.5, 0 and 401 are refused.
    if (!std::isfinite(number) || number != std::floor(number) || number < double(minimum) || number > double(maximum)) {
        fail(ErrorCode::InvalidArguments, QStringLiteral("member \"%1\" of %2 is out of range").arg(key, m_where));
        return std::nullopt;
    }
    return qint64(number);
}

QJsonObject JsonReader::object(const char *key, bool required)
{
    return member(key, required, QJsonValue::Object).toObject();
}

QJsonArray JsonReader::array(const char *key, bool required)
{
    return member(key, required, QJsonValue::Array).toArray();
}

std::optional<QStringList> JsonReader::strings(const char *key, int maximum)
{
    const QJsonValue value = member(key, false, QJsonValue::Array);
    // An absent member gives nullopt, but an empty array goes on and gives an empty list.
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    if (array.size() > maximum) {
        fail(ErrorCode::LimitExceeded, QStringLiteral("too many entries in \"%1\"").arg(key));
        return std::nullopt;
    }
    QStringList list;
    for (const QJsonValue &entry : array) {
        // One bad entry drops the whole list, so a caller never gets a partial one.
        if (!entry.isString() || entry.toString().isEmpty() || entry.toString().size() > kMaxNameLength) {
            fail(ErrorCode::InvalidArguments, QStringLiteral("entries of \"%1\" must be names").arg(key));
            return std::nullopt;
        }
        list.append(entry.toString());
    }
    return list;
}

Outcome<QJsonObject> parseBody(const QByteArray &body)
{
    // Checked before parsing, so an oversized body costs no parse; exactly 4194304 bytes still
    // passes. An empty body fails as malformed JSON below.
    if (body.size() > kMaxJsonBodyBytes)
        return makeError(ErrorCode::LimitExceeded, QStringLiteral("request body over the limit"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("malformed JSON: %1").arg(parseError.errorString()));
    if (!document.isObject())
        return makeError(ErrorCode::InvalidArguments, QStringLiteral("the body must be a JSON object"));
    return document.object();
}

}  // namespace recordservice
