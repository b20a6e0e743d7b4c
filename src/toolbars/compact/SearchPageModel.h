#pragma once

#include <QString>

#include <optional>

namespace toolbars {

class ToolbarDelegate;

// The compact toolbar's search page without its widgets. It takes no typing: with no results it shows
// a search field that opens the search when tapped; once the editor has shown a result it shows the
// line "(12) invoice" with previous, next and done, which step through the results in the open
// document. The results stay the editor's; the page keeps their count, the term and the index on show.
// Exactly one of the field and the result line shows. Main thread only.
class SearchPageModel {
public:
    // Where a tap on the page landed.
    enum class TapTarget { SearchField, ResultLine, Elsewhere };
    // The search to open: `fresh` starts a new one; otherwise it opens on result `index`.
    struct OpenSearch {
        bool fresh = true;
        int index = 0;
    };

    // The editor moved to result `index` of `count` results for `term`; a count of 0 (or below) shows
    // the search field again. An index outside the list is brought into it.
    void setSearchResults(int count, const QString &term, int index);
    // Back to the search field with no results.
    void resetSearch();

    bool showsSearchField() const { return m_count <= 0; }
    // "(n) term"; empty with no results.
    QString resultLine() const;
    int count() const { return m_count; }
    int currentIndex() const { return m_index; }
    bool previousEnabled() const { return m_index > 0; }
    bool nextEnabled() const { return m_index < m_count - 1; }
    // 1.0 for an enabled arrow, 0.5 for a disabled one.
    static double arrowOpacity(bool enabled) { return enabled ? 1.0 : 0.5; }

    // One step back or on, then the editor shows that result (without a delegate only the index moves).
    // At an end nothing happens: the arrows are disabled there.
    void previous(ToolbarDelegate *delegate);
    void next(ToolbarDelegate *delegate);
    // Back to the search field; the editor's pages lose the search highlights.
    void done(ToolbarDelegate *delegate);
    // The search to open for a tap, or nothing for a tap elsewhere. A tap on the result line opens on
    // the current result without resetting the page.
    std::optional<OpenSearch> tapped(TapTarget target) const;

private:
    int m_count = 0;
    QString m_term;
    int m_index = 0;
};

}  // namespace toolbars
