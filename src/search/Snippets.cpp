/*
 * Cuts a readable piece out of a text around a hit and marks hits in it: a span around the hit is
 * widened to line boundaries, trimmed, and searched again with the matcher. Spans are offsets into
 * the text, with the end exclusive.
 */
#include "search/Snippets.h"

namespace search {

namespace {

constexpr int kCharactersBefore = 10;
constexpr int kCharactersAfter = 90;
constexpr int kLongestLineLead = 29;

struct Span {
    int start = 0;
    int end = 0;
};

Span extended(const QString &text, const TextMatch &hit)
{
    return {std::max(0, hit.start - kCharactersBefore),
            std::min(int(text.size()), hit.start + hit.length + kCharactersAfter)};
}

Span toLineBoundaries(const QString &text, const Span &span)
{
    // Start 0 is a case of its own, since lastIndexOf() takes -1 as the last character; when no
    // break is found, -1 plus 1 gives 0.
    const int lineStart = span.start == 0 ? 0 : int(text.lastIndexOf(QLatin1Char('\n'), span.start - 1)) + 1;
    // A span that already ends with a line break ends its line there.
    const bool endsLine = span.end > span.start && text.at(span.end - 1) == QLatin1Char('\n');
    // In "ab\ncd" the span 0 to 3 ends with the break, so the search starts at 2 and the line ends
    // at 2, not 5.
    int lineEnd = int(text.indexOf(QLatin1Char('\n'), endsLine ? span.end - 1 : span.end));
    if (lineEnd < 0)
        lineEnd = int(text.size());
    return {lineStart, lineEnd};
}

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

}  // namespace

HighlightedText withFirstHit(const QString &text, const TextMatcher &matcher)
{
    HighlightedText result{text, {}};
    const TextMatch hit = matcher.findFirst(text);
    if (hit.length > 0)
        result.highlights.append(hit);
    return result;
}

HighlightedText withEveryHit(const QString &text, const TextMatcher &matcher)
{
    return {text, matcher.findAll(text)};
}

QString trimSpacesAndTabs(const QString &text)
{
    int start = 0;
    int end = int(text.size());
    while (start < end && isSpaceOrTab(text.at(start)))
        ++start;
    while (end > start && isSpaceOrTab(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

HighlightedText hitSnippet(const QString &pageText, const TextMatch &hit, const TextMatcher &matcher)
{
    const Span around = extended(pageText, hit);
    const Span lines = toLineBoundaries(pageText, around);
    // For a hit at 50 the span starts at 40: a line starting at 11 is 29 away and is kept whole,
    // one starting at 10 gives the bare span.
    const Span chosen = around.start - lines.start <= kLongestLineLead ? lines : around;
    QString snippet = trimSpacesAndTabs(pageText.mid(chosen.start, chosen.end - chosen.start));
    snippet.replace(QStringLiteral("\n "), QStringLiteral("\n"));
    // Trimming and replacing shift offsets, so the hit is looked up afresh; an earlier match in
    // the snippet takes the mark.
    return withFirstHit(snippet, matcher);
}

HighlightedText documentSnippet(const QString &pageText, const TextMatch &hit, const TextMatcher &matcher)
{
    const Span lines = toLineBoundaries(pageText, extended(pageText, hit));
    return withFirstHit(trimSpacesAndTabs(pageText.mid(lines.start, lines.end - lines.start)), matcher);
}

}  // namespace search
