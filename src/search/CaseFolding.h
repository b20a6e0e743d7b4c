#pragma once

#include <QList>
#include <QString>

#include <vector>

namespace search {

// The one case folding of every search and name comparison: case-insensitive, diacritic-sensitive,
// without locale. Each code point is folded on its own to its full case folding (ß and ẞ to "ss",
// "ﬁ" to "fi", İ to "i" with a combining dot above), then decomposed canonically, so precomposed and
// decomposed accents compare equal. Turkish dotless ı stays a letter of its own.
//
// A match found in the folded text counts only when it starts and ends on whole code points of the
// original and is not followed by a combining mark: "s" does not match inside "ß", "e" does not match
// "é" (precomposed or decomposed), "i" does not match "İ".

// A text folded, with where each folded unit came from.
struct FoldedText {
    QString folded;
    // For each UTF-16 unit of `folded`, the UTF-16 offset in the original of the code point it came from.
    std::vector<int> origin;
    int originalLength = 0;
};

FoldedText foldText(const QString &text);
// The folded form alone (what the page-text index stores and queries).
QString foldedForm(const QString &text);

// A range of the original text, in UTF-16 code units.
struct TextMatch {
    int start = 0;
    int length = 0;
    friend bool operator==(const TextMatch &, const TextMatch &) = default;
};

// Finds a search text in texts under the folding above. Hits never overlap and come left to right;
// their ranges are ranges of the searched text (the highlight of "STRASSE" in "Straße" is "Straße"'s
// 6 units, not the search text's 7). A search text that folds to nothing (the empty text) matches nothing.
class TextMatcher {
public:
    explicit TextMatcher(const QString &searchText);

    const QString &searchText() const { return m_searchText; }
    const QString &foldedSearchText() const { return m_needle; }
    bool isEmpty() const { return m_needle.isEmpty(); }

    QList<TextMatch> findAll(const QString &text) const;
    QList<TextMatch> findAll(const FoldedText &text) const;
    // The first hit; length 0 when there is none.
    TextMatch findFirst(const QString &text) const;
    bool contains(const QString &text) const { return findFirst(text).length > 0; }
    int count(const QString &text) const { return int(findAll(text).size()); }

private:
    TextMatch next(const FoldedText &text, int &position) const;

    QString m_searchText;
    QString m_needle;
};

}  // namespace search
