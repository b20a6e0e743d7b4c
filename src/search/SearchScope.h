#pragma once

#include <QString>

#include <optional>

namespace search {

// The decisions of the search screen, without its widgets.

// What a submitted search text asks for.
enum class SubmitAction {
    CloseSearch,      // no text, or the empty text: the search closes
    SearchDocuments,  // the search across documents (scope "all", or no document is open)
    SearchOpenNote,   // the search inside the document open in the editor
};

// A text of blanks counts as a text.
SubmitAction submitAction(const std::optional<QString> &text, bool searchAll, bool noteIsOpen);

// The scope control's segment and the scope flag after the control was touched: segment 0 searches
// every document; any other segment the open document, which needs one open (else back to segment 0).
struct ScopeChoice {
    int segment = 0;
    bool searchAll = true;
    friend bool operator==(const ScopeChoice &, const ScopeChoice &) = default;
};
ScopeChoice applyScopeSegment(int segment, bool noteIsOpen);

}  // namespace search
