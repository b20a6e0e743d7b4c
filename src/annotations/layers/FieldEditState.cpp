/*
 * Holds the text and caret of one edit, apart from any item or painting. Typed text is normalised
 * and cut before it goes in, so the length cap and the caret's range hold after each change.
 */
#include "annotations/layers/FieldEditState.h"

namespace annotations {

FieldEditState::FieldEditState(QString text, int maximumLength, bool multiline)
    : m_text(std::move(text)), m_maximumLength(maximumLength), m_multiline(multiline)
{
    if (m_maximumLength > 0 && m_text.size() > m_maximumLength)
        m_text.truncate(m_maximumLength);
    // Set after the cut, so the caret starts at the end of the text that is kept.
    m_cursor = int(m_text.size());
}

bool FieldEditState::insert(const QString &typed)
{
    QString accepted = typed;
    // Pairs go first; otherwise one "\r\n" would become two breaks.
    accepted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    accepted.replace(QChar(u'\r'), QChar(u'\n'));
    accepted.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    if (!m_multiline)
        accepted.replace(QChar(u'\n'), QChar(u' '));
    accepted.remove(QChar(u'\t'));
    // With a cap of 10 and 8 characters present, typing "abcd" inserts "ab"; the text after the
    // caret is not pushed out.
    if (m_maximumLength > 0)
        accepted.truncate(std::max<qsizetype>(0, m_maximumLength - m_text.size()));
    if (accepted.isEmpty())
        return false;
    m_text.insert(m_cursor, accepted);
    m_cursor += int(accepted.size());
    m_edited = true;
    return true;
}

bool FieldEditState::backspace()
{
    if (m_cursor == 0)
        return false;
    m_text.remove(--m_cursor, 1);
    m_edited = true;
    return true;
}

bool FieldEditState::deleteForward()
{
    if (m_cursor >= m_text.size())
        return false;
    m_text.remove(m_cursor, 1);
    m_edited = true;
    return true;
}

void FieldEditState::moveLeft()
{
    if (m_cursor > 0)
        --m_cursor;
}

void FieldEditState::moveRight()
{
    if (m_cursor < m_text.size())
        ++m_cursor;
}

}  // namespace annotations
