/*
 * Keeps a record's fields in a sorted map beside a set of changed keys. Setting and removing
 * update both together, so a save can later send just the differences; a key that is changed but
 * has no value stands for a removal.
 */
#include "platform/cloud/Record.h"

#include <algorithm>

namespace cloud {

double numberAsDouble(const RecordNumber &number)
{
    return std::visit([](auto n) { return static_cast<double>(n); }, number);
}

Record::Record(QString recordType, RecordID recordID)
    : m_recordType(std::move(recordType)), m_recordID(std::move(recordID))
{
}

std::optional<RecordValue> Record::value(const QString &key) const
{
    const auto found = m_fields.constFind(key);
    if (found == m_fields.constEnd())
        return std::nullopt;
    return *found;
}

void Record::setValue(const QString &key, RecordValue value)
{
    m_fields.insert(key, std::move(value));
    m_changed.insert(key);
}

void Record::removeValue(const QString &key)
{
    // Removing a key the record does not hold changes nothing, unlike sendAsRemoved, which marks
    // the key regardless.
    if (m_fields.remove(key) > 0)
        m_changed.insert(key);
}

void Record::sendAsRemoved(const QString &key)
{
    m_fields.remove(key);
    m_changed.insert(key);
}

bool Record::holdsAssets() const
{
    auto isAsset = [](const RecordScalar &scalar) { return std::holds_alternative<Asset>(scalar); };
    for (const RecordValue &value : m_fields) {
        if (const auto *scalar = std::get_if<RecordScalar>(&value)) {
            if (isAsset(*scalar))
                return true;
        } else if (const auto &list = std::get<QList<RecordScalar>>(value); std::any_of(list.cbegin(), list.cend(), isAsset)) {
            return true;
        }
    }
    return false;
}

QStringList Record::changedKeys() const
{
    // QSet iterates in no fixed order, so sorting makes the result the same on every call.
    QStringList keys(m_changed.begin(), m_changed.end());
    std::sort(keys.begin(), keys.end());
    return keys;
}

}  // namespace cloud
