#pragma once

#include "platform/text/TextAttributes.h"

#include <QList>
#include <QString>

#include <optional>

namespace text {

// A string with runs of attributes: the one form of styled text that is stored, synced, edited and drawn.
// Runs cover the whole string in order, never empty, and two neighbouring runs never carry equal
// attributes. A paragraph takes its paragraph style from its first character. Indexes and lengths count
// UTF-16 code units; paragraphs end at "\n".
class AttributedString {
public:
    struct Run {
        int start = 0;
        int length = 0;
        TextAttributes attributes;

        friend bool operator==(const Run &, const Run &) = default;
    };

    AttributedString() = default;
    explicit AttributedString(const QString &string, const TextAttributes &attributes = {});

    // The text made of the given runs, neighbours with equal attributes merged. Nothing when the runs
    // leave a gap, overlap, hold an empty or negative length, or do not end at the end of the string.
    static std::optional<AttributedString> fromRuns(const QString &string, const QList<Run> &runs);

    const QString &string() const { return m_string; }
    int length() const { return int(m_string.size()); }
    bool isEmpty() const { return m_string.isEmpty(); }
    const QList<Run> &runs() const { return m_runs; }
    // The attributes of the character at the index; none outside the string.
    TextAttributes attributesAt(int index) const;

    void append(const AttributedString &other);
    // Replaces `length` characters from `start` (both clamped to the string) with `replacement`.
    void replace(int start, int length, const AttributedString &replacement);
    AttributedString mid(int start, int length = -1) const;

    friend bool operator==(const AttributedString &, const AttributedString &) = default;

private:
    void merge();

    QString m_string;
    QList<Run> m_runs;
};

}  // namespace text
