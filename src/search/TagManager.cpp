/*
 * Converts between the tag text in the user defaults and lists of tags with their pages. Loading
 * copies the text under the lock and parses the copy outside it. Removing a note loads the list,
 * edits it in memory, writes it back and then posts. parseTags and serializeTags touch no members,
 * so they work without a store and must agree on the four separators below.
 */
#include "search/TagManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <QRegularExpression>

namespace search {

namespace {

const QString kTagSeparator = QStringLiteral("&5F#>");
const QString kNameSeparator = QStringLiteral("&$#1<");
const QString kPageSeparator = QStringLiteral("&$#5<");
const QString kIndexSeparator = QStringLiteral("u4#*");

// A decimal signed 64-bit integer: an optional sign, then digits and nothing else.
std::optional<qint64> parsePageIndex(const QString &text)
{
    // toLongLong by itself accepts surrounding spaces, so the pattern turns " 5" away first. \z
    // also refuses a trailing line break.
    static const QRegularExpression decimal(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Digits can still overflow: "9223372036854775808" matches the pattern but is one above the
    // largest qint64, so ok is false and the index is refused.
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

}  // namespace

TagManager &TagManager::shared()
{
    static TagManager instance(foundation::UserDefaults::standard(),
                               foundation::NotificationCenter::defaultCenter());
    return instance;
}

TagManager::TagManager(foundation::UserDefaults &defaults, foundation::NotificationCenter &notifications)
    : m_defaults(defaults)
    , m_notifications(notifications)
{
}

QList<TagEntry> TagManager::loadTags() const
{
    QString text;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        text = m_defaults.string(QString::fromLatin1(kDefaultsKey)).value_or(QString());
    }
    return parseTags(text);
}

void TagManager::removeNoteFromTags(const QString &noteRecordName, const void *object)
{
    // loadTags takes m_lock itself and the mutex is not recursive, so this call has to stay
    // outside the locked block.
    QList<TagEntry> tags = loadTags();
    bool removed = false;
    for (auto tag = tags.begin(); tag != tags.end();) {
        // The |= does not short-circuit, so the removal runs on every tag even after one has
        // matched.
        removed |= tag->pages.removeIf([&](const TaggedPage &page) { return page.recordName == noteRecordName; }) > 0;
        // erase returns the tag after the erased one, so the iterator steps on only when the tag
        // stays.
        tag = tag->pages.isEmpty() ? tags.erase(tag) : tag + 1;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_defaults.setString(QString::fromLatin1(kDefaultsKey), serializeTags(tags));
    }
    if (removed)
        m_notifications.post(QString::fromLatin1(kTagAddedNotification), object);
}

// A tag piece without a name separator, a page piece without an index separator and an index that is
// not a decimal 64-bit integer are left out: there is no page to read from them.
QList<TagEntry> TagManager::parseTags(const QString &text)
{
    QList<TagEntry> tags;
    for (const QString &piece : text.split(kTagSeparator)) {
        // Splitting an empty text yields one empty piece; skipping it makes an unset default an
        // empty list.
        if (piece.isEmpty())
            continue;
        const QStringList parts = piece.split(kNameSeparator);
        if (parts.size() < 2)
            continue;
        // Only the first two parts count: "a&$#1<b&$#1<c" gives the name "a" and reads pages from
        // "b" alone.
        TagEntry tag{parts.at(0), {}};
        for (const QString &pagePiece : parts.at(1).split(kPageSeparator)) {
            if (pagePiece.isEmpty())
                continue;
            const QStringList pageParts = pagePiece.split(kIndexSeparator);
            if (pageParts.size() < 2)
                continue;
            if (const auto index = parsePageIndex(pageParts.at(1)))
                tag.pages.append({pageParts.at(0), *index});
        }
        // A tag with no readable page is dropped, so an entry without pages does not survive
        // serializing and parsing.
        if (!tag.pages.isEmpty())
            tags.append(std::move(tag));
    }
    return tags;
}

// The tag "#a" with pages 0 and 3 of the note N becomes "#a&$#1<Nu4#*0&$#5<Nu4#*3".
QString TagManager::serializeTags(const QList<TagEntry> &tags)
{
    QStringList pieces;
    for (const TagEntry &tag : tags) {
        QStringList pages;
        for (const TaggedPage &page : tag.pages)
            pages.append(page.recordName + kIndexSeparator + QString::number(page.pageIndex));
        pieces.append(tag.name + kNameSeparator + pages.join(kPageSeparator));
    }
    return pieces.join(kTagSeparator);
}

}  // namespace search
