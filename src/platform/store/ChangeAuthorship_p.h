// Internal to platform/store: the authors of one save's changes.
#pragma once

#include "platform/store/ContextNotifications.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

namespace store {

// Gathers the author of each change of a save into ChangeAuthors. The author of most changes becomes
// the common one, so a save whose changes share one author (the usual case) lists none by ID; a tally
// made `uniform` gathers nothing at all.
class AuthorTally {
public:
    AuthorTally(QString own, bool uniform) : m_own(std::move(own)), m_uniform(uniform) {}

    bool uniform() const { return m_uniform; }
    void add(const ObjectID &id, const QString &author)
    {
        if (!m_uniform)
            m_entries.emplace_back(id, author);
    }
    ChangeAuthors result() const
    {
        ChangeAuthors authors{m_own, {}};
        if (m_uniform || m_entries.empty())
            return authors;
        QHash<QString, qsizetype> counts;
        for (const auto &entry : m_entries)
            ++counts[entry.second];
        qsizetype most = counts.value(m_own, 0);
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                authors.author = it.key();
            }
        }
        for (const auto &[id, author] : m_entries) {
            if (author != authors.author)
                authors.others.insert(id, author);
        }
        return authors;
    }

private:
    QString m_own;
    bool m_uniform;
    std::vector<std::pair<ObjectID, QString>> m_entries;
};

}  // namespace store
