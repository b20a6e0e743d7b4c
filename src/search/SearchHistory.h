#pragma once

#include <QStringList>

namespace foundation {
class UserDefaults;
}

namespace search {

// The texts searched for earlier, newest first, kept whole in the user default "searchhistories" (an
// array of strings; no limit). A text is there at most once, compared exactly: texts that differ only
// in letter case are two entries.
class SearchHistory {
public:
    static constexpr const char *kDefaultsKey = "searchhistories";

    // Reads the stored list once: a missing value, or one that is not an array of strings only, gives
    // an empty history.
    explicit SearchHistory(foundation::UserDefaults &defaults);

    const QStringList &entries() const { return m_entries; }
    // Moves the text to the front (removing its earlier entry) and stores the list.
    void add(const QString &text);
    // Empties the list and the stored value at once.
    void clear();

private:
    void store();

    foundation::UserDefaults &m_defaults;
    QStringList m_entries;
};

}  // namespace search
