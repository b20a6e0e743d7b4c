/*
 * Maps the submitted text and the scope control to plain values, keeping no state between calls.
 */
#include "search/SearchScope.h"

namespace search {

SubmitAction submitAction(const std::optional<QString> &text, bool searchAll, bool noteIsOpen)
{
    if (!text || text->isEmpty())
        return SubmitAction::CloseSearch;
    return !searchAll && noteIsOpen ? SubmitAction::SearchOpenNote : SubmitAction::SearchDocuments;
}

ScopeChoice applyScopeSegment(int segment, bool noteIsOpen)
{
    // Segment 1 with no open note gives {0, true}.
    if (!noteIsOpen)
        return {0, true};
    return {segment, segment == 0};
}

}  // namespace search
