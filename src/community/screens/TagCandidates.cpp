/*
 * Keeps the popular tags ready for lookup and does the text work around the "#" word at the
 * cursor. `wordBeingTyped` finds the word, its text serves as the prefix for `filtered`, and
 * `insert` finds the word anew before replacing it.
 */
#include "community/screens/TagCandidates.h"

#include <algorithm>

namespace community::screens {

namespace {

bool isTagCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

}  // namespace

void TagCandidates::setAllTags(const QStringList &tags)
{
    m_all.clear();
    for (const QString &tag : tags) {
        const QString trimmed = tag.trimmed();
        if (trimmed.isEmpty())
            continue;
        const QString withHash = trimmed.startsWith(u'#') ? trimmed : QStringLiteral("#") + trimmed;
        // "music" and "#music" end up as one entry; "Music" stays another, since case counts here
        // and in `filtered`.
        if (!m_all.contains(withHash))
            m_all.append(withHash);
    }
    std::sort(m_all.begin(), m_all.end());
}

QStringList TagCandidates::filtered(const QString &prefix) const
{
    QStringList kept;
    for (const QString &tag : m_all)
        if (tag.startsWith(prefix))
            kept.append(tag);
    return kept;
}

std::optional<TagCandidates::Word> TagCandidates::wordBeingTyped(const QString &text, int cursor)
{
    if (cursor < 1 || cursor > text.size())
        return std::nullopt;
    // Typing goes on inside the word: the cursor stands before nothing that belongs to it.
    if (cursor < text.size() && isTagCharacter(text.at(cursor)))
        return std::nullopt;
    // In "see #mus" with the cursor at 8, the scan stops at 5, finds the "#" at 4 and gives the
    // word "#mus" from 4. A lone "#" is a word too.
    int start = cursor;
    while (start > 0 && isTagCharacter(text.at(start - 1)))
        --start;
    if (start == 0 || text.at(start - 1) != u'#')
        return std::nullopt;
    --start;
    // A "#" glued to a word before it ("C#") is no tag.
    if (start > 0 && isTagCharacter(text.at(start - 1)))
        return std::nullopt;
    return Word{start, text.mid(start, cursor - start)};
}

QString TagCandidates::insert(const QString &text, int &cursor, const QString &tag)
{
    const auto word = wordBeingTyped(text, cursor);
    if (!word)
        return text;
    const QString replaced = text.left(word->start) + tag + u' ' + text.mid(cursor);
    // Choosing "#music" there gives "see #music " and the cursor 4 + 6 + 1 = 11.
    cursor = word->start + int(tag.size()) + 1;
    return replaced;
}

}  // namespace community::screens
