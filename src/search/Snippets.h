#pragma once

#include "search/CaseFolding.h"

#include <QList>
#include <QString>

namespace search {

// A text with the ranges to show as hits (the hit colour is the screen's business).
struct HighlightedText {
    QString text;
    QList<TextMatch> highlights;
    friend bool operator==(const HighlightedText &, const HighlightedText &) = default;
};

// `text` with the first hit of the matcher marked (none when it holds none).
HighlightedText withFirstHit(const QString &text, const TextMatcher &matcher);
// `text` with every hit of the matcher marked.
HighlightedText withEveryHit(const QString &text, const TextMatcher &matcher);

// Spaces and tabs (not line breaks) removed at both ends.
QString trimSpacesAndTabs(const QString &text);

// The snippet of a hit in page text for the list of one document's hits: the hit extended by 10
// characters before and 90 after; when the whole lines around that start at most 29 characters before
// it, those lines instead. Spaces and tabs trimmed at both ends, a line break followed by a space
// becomes a bare line break. The first hit within it is marked.
HighlightedText hitSnippet(const QString &pageText, const TextMatch &hit, const TextMatcher &matcher);

// The snippet of a document's first page-text hit for the list of documents: the hit extended by 10
// characters before and 90 after, then to whole lines; spaces and tabs trimmed at both ends; the first
// hit within it marked.
HighlightedText documentSnippet(const QString &pageText, const TextMatch &hit, const TextMatcher &matcher);

}  // namespace search
