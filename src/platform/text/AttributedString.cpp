/*
 * Keeps a string and its attribute runs in step through building, appending, replacing and
 * slicing. Each edit works out run positions in the coordinates of the resulting string, then
 * restores the rule that runs are contiguous, non-empty and differ from their neighbours. Equality
 * and attributesAt rely on that single normal form.
 */
#include "platform/text/AttributedString.h"

#include <algorithm>

namespace text {

AttributedString::AttributedString(const QString &string, const TextAttributes &attributes) : m_string(string)
{
    // An empty string gets no run, as runs may not be empty; the attributes are then dropped.
    if (!string.isEmpty()) {
        m_runs.append({0, int(string.size()), attributes});
    }
}

std::optional<AttributedString> AttributedString::fromRuns(const QString &string, const QList<Run> &runs)
{
    AttributedString result;
    result.m_string = string;
    int position = 0;
    for (const Run &run : runs) {
        // Comparing with the space left avoids an overflow that start + length could cause. For 5
        // characters, runs (0,2) and (2,3) pass, while (0,2) and (3,2) leave a gap and are
        // refused.
        if (run.start != position || run.length <= 0 || run.length > string.size() - position) {
            return std::nullopt;
        }
        position += run.length;
    }
    if (position != string.size()) {
        return std::nullopt;
    }
    result.m_runs = runs;
    result.merge();
    return result;
}

TextAttributes AttributedString::attributesAt(int index) const
{
    // Runs are sorted and contiguous: the run holding the index is the last one starting at or before it.
    const auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), index,
                                        [](int value, const Run &run) { return value < run.start; });
    // A negative index finds no run starting at or before it. With runs starting at 0 and 3, index
    // 2 finds the second run and steps back to the first.
    if (after == m_runs.cbegin() || index >= length()) {
        return {};
    }
    return std::prev(after)->attributes;
}

void AttributedString::append(const AttributedString &other)
{
    // Taken before the string grows, since it is the offset of the appended runs.
    const int shift = length();
    m_string += other.m_string;
    for (const Run &run : other.m_runs) {
        if (!m_runs.isEmpty() && m_runs.last().attributes == run.attributes) {
            m_runs.last().length += run.length;
        } else {
            m_runs.append({run.start + shift, run.length, run.attributes});
        }
    }
}

void AttributedString::replace(int start, int length, const AttributedString &replacement)
{
    start = std::clamp(start, 0, this->length());
    length = std::clamp(length, 0, this->length() - start);
    const int end = start + length;
    QList<Run> runs;
    for (const Run &run : m_runs) {
        if (run.start < start) {
            runs.append({run.start, std::min(run.start + run.length, start) - run.start, run.attributes});
        }
    }
    for (const Run &run : replacement.m_runs) {
        runs.append({start + run.start, run.length, run.attributes});
    }
    const int shift = replacement.length() - length;
    // A run reaching across the replaced range gives a piece to both loops. Replacing 2 characters
    // at 2 with 3 in a single run of 6 gives (0,2), (2,3) and, with shift 1, (5,2): 7 characters
    // in all.
    for (const Run &run : m_runs) {
        const int runEnd = run.start + run.length;
        if (runEnd > end) {
            const int from = std::max(run.start, end);
            runs.append({from + shift, runEnd - from, run.attributes});
        }
    }
    m_string.replace(start, length, replacement.m_string);
    m_runs = runs;
    merge();
}

AttributedString AttributedString::mid(int start, int length) const
{
    start = std::clamp(start, 0, this->length());
    if (length < 0 || length > this->length() - start) {
        length = this->length() - start;
    }
    AttributedString result;
    result.m_string = m_string.mid(start, length);
    for (const Run &run : m_runs) {
        const int from = std::max(run.start, start);
        const int to = std::min(run.start + run.length, start + length);
        if (from < to) {
            result.m_runs.append({from - start, to - from, run.attributes});
        }
    }
    // No merge is needed: clipping leaves neighbours with the different attributes they had.
    return result;
}

void AttributedString::merge()
{
    QList<Run> merged;
    merged.reserve(m_runs.size());
    for (const Run &run : std::as_const(m_runs)) {
        if (run.length <= 0) {
            continue;
        }
        if (!merged.isEmpty() && merged.last().attributes == run.attributes &&
            merged.last().start + merged.last().length == run.start) {
            merged.last().length += run.length;
        } else {
            merged.append(run);
        }
    }
    m_runs = merged;
}

}  // namespace text
