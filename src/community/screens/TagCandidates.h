#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace community::screens {

// The tag suggestions of the upload screen's description: the popular tags, each with its "#", and those
// that begin with the "#" word being typed. Plain text work; the screen shows the list.
class TagCandidates {
public:
    // The popular tags (without "#"), as the service gave them: kept sorted, each once, with "#".
    void setAllTags(const QStringList &tags);
    const QStringList &allTags() const { return m_all; }

    // The candidates that begin with `prefix` ("#" included), in the order of all tags.
    QStringList filtered(const QString &prefix) const;

    // The "#" word that ends at `cursor` in `text` (its start and the word, "#" included); none when the
    // cursor is not at the end of such a word.
    struct Word {
        int start = 0;
        QString text;
    };
    static std::optional<Word> wordBeingTyped(const QString &text, int cursor);
    // `text` with the word ending at `cursor` replaced by `tag` and a space; `cursor` moves after it.
    static QString insert(const QString &text, int &cursor, const QString &tag);

private:
    QStringList m_all;
};

}  // namespace community::screens
