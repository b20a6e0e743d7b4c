/*
 * Folds text one code point at a time and notes for each folded unit where it came from, so that
 * matches found in the folded text can be reported as ranges of the original. TextMatcher folds
 * its search text once, runs a plain substring search over folded texts, and drops hits that cut
 * through a code point or stop before a combining mark. Both findAll and findFirst rest on next,
 * which carries the scan position from hit to hit.
 */
#include "search/CaseFolding.h"

#include <QChar>
#include <QHash>

namespace search {

namespace {

constexpr char32_t kCapitalIWithDotAbove = 0x0130;

// The folded form of one code point beyond ASCII: its simple folding (ẞ to ß), and where upper-casing
// that expands it (ß to SS, ﬁ to FI, the special casings) the expansion folded: together the full case
// folding, locale-free. Upper-casing that does not expand is not used, so dotless ı (upper-cased to I)
// keeps its own letter as full folding does.
QString foldCodePoint(char32_t codePoint)
{
    if (codePoint == kCapitalIWithDotAbove)
        return QStringLiteral("i\u0307");
    QString folded = QString::fromUcs4(&codePoint, 1).toCaseFolded();
    const QString upper = folded.toUpper();
    // Both sizes must grow: more UTF-16 units alone could be the same number of code points in a
    // longer encoding, which is no expansion.
    if (upper.size() > folded.size() && upper.toUcs4().size() > folded.toUcs4().size())
        folded = upper.toCaseFolded();
    return folded.normalized(QString::NormalizationForm_D);
}

const QString &cachedFold(char32_t codePoint)
{
    // One cache per thread needs no lock. The returned reference may be invalidated by a later
    // insertion, so it has to be used before the next call on that thread.
    thread_local QHash<char32_t, QString> cache;
    auto found = cache.constFind(codePoint);
    if (found == cache.constEnd())
        found = cache.insert(codePoint, foldCodePoint(codePoint));
    return *found;
}

bool isCombiningMark(const QString &text, int position)
{
    if (position >= text.size())
        return false;
    char32_t codePoint = text.at(position).unicode();
    if (QChar::isHighSurrogate(codePoint) && position + 1 < text.size())
        codePoint = QChar::surrogateToUcs4(text.at(position), text.at(position + 1));
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

}  // namespace

FoldedText foldText(const QString &text)
{
    FoldedText result;
    result.originalLength = int(text.size());
    result.folded.reserve(text.size());
    result.origin.reserve(size_t(text.size()));
    const QChar *units = text.constData();
    const int length = int(text.size());
    for (int i = 0; i < length;) {
        const char16_t unit = units[i].unicode();
        if (unit < 0x80) {
            result.folded.append(QChar(unit >= 'A' && unit <= 'Z' ? unit + 32 : unit));
            result.origin.push_back(i);
            ++i;
            continue;
        }
        // An unpaired surrogate keeps width 1 and is folded as a code point of its own.
        char32_t codePoint = unit;
        int width = 1;
        if (QChar::isHighSurrogate(unit) && i + 1 < length && units[i + 1].isLowSurrogate()) {
            codePoint = QChar::surrogateToUcs4(unit, units[i + 1].unicode());
            width = 2;
        }
        const QString &folded = cachedFold(codePoint);
        result.folded.append(folded);
        // Units that come from one code point share its offset: "aß" folds to "ass" with origins
        // 0, 1, 1.
        result.origin.insert(result.origin.end(), size_t(folded.size()), i);
        i += width;
    }
    return result;
}

QString foldedForm(const QString &text)
{
    return foldText(text).folded;
}

TextMatcher::TextMatcher(const QString &searchText)
    : m_searchText(searchText)
    , m_needle(foldedForm(searchText))
{
}

// Returns the next valid hit at or after `position` and moves `position` past it. The needle must
// not be empty: an empty match at 0 would make the boundary test read the origin before the first.
TextMatch TextMatcher::next(const FoldedText &text, int &position) const
{
    const QString &haystack = text.folded;
    const int length = int(haystack.size());
    const int needleLength = int(m_needle.size());
    while (position <= length - needleLength) {
        const int at = int(haystack.indexOf(m_needle, position, Qt::CaseSensitive));
        if (at < 0)
            break;
        const int end = at + needleLength;
        // Equal origins on both sides of an edge mean that the edge lies inside one code point.
        // For "s" in "ß" the origins are 0, 0, so the hit at 0 fails at its end and the one at 1
        // at its start.
        const bool startsOnCodePoint = at == 0 || text.origin[size_t(at)] != text.origin[size_t(at - 1)];
        const bool endsOnCodePoint = end == length || text.origin[size_t(end)] != text.origin[size_t(end - 1)];
        if (startsOnCodePoint && endsOnCodePoint && !isCombiningMark(haystack, end)) {
            position = end;
            const int originalStart = text.origin[size_t(at)];
            // A hit that reaches the end has no following origin, so the original length closes
            // it: "strasse" in "Straße" ends at 6.
            const int originalEnd = end == length ? text.originalLength : text.origin[size_t(end)];
            return {originalStart, originalEnd - originalStart};
        }
        // A rejected hit moves the scan by one unit only, as a valid hit may overlap it.
        position = at + 1;
    }
    position = length + 1;
    return {};
}

QList<TextMatch> TextMatcher::findAll(const FoldedText &text) const
{
    QList<TextMatch> hits;
    if (m_needle.isEmpty())
        return hits;
    int position = 0;
    for (;;) {
        const TextMatch hit = next(text, position);
        if (hit.length == 0)
            return hits;
        hits.append(hit);
    }
}

QList<TextMatch> TextMatcher::findAll(const QString &text) const
{
    if (m_needle.isEmpty())
        return {};
    return findAll(foldText(text));
}

TextMatch TextMatcher::findFirst(const QString &text) const
{
    if (m_needle.isEmpty())
        return {};
    const FoldedText folded = foldText(text);
    int position = 0;
    return next(folded, position);
}

}  // namespace search
