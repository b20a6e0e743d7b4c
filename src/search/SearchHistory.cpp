/*
 * Mirrors a list of texts in memory and writes the whole list back to the defaults on each change.
 */
#include "search/SearchHistory.h"

#include "platform/foundation/UserDefaults.h"

namespace search {

SearchHistory::SearchHistory(foundation::UserDefaults &defaults)
    : m_defaults(defaults)
{
    const auto stored = m_defaults.array(QString::fromLatin1(kDefaultsKey));
    if (!stored)
        return;
    // Gathered apart from m_entries, so a value of another type met halfway leaves the history
    // empty, not half filled.
    QStringList entries;
    for (const QVariant &value : *stored) {
        if (value.typeId() != QMetaType::QString)
            return;
        entries.append(value.toString());
    }
    m_entries = entries;
}

void SearchHistory::add(const QString &text)
{
    // Adding c to [a, b, c] gives [c, a, b].
    m_entries.removeAll(text);
    m_entries.prepend(text);
    store();
}

void SearchHistory::clear()
{
    m_entries.clear();
    store();
}

void SearchHistory::store()
{
    QVariantList values;
    values.reserve(m_entries.size());
    for (const QString &entry : m_entries)
        values.append(entry);
    m_defaults.setArray(QString::fromLatin1(kDefaultsKey), values);
}

}  // namespace search
