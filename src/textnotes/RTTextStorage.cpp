/*
 * Edits a QTextDocument by reading it whole into an attributed string, changing that copy and
 * writing it all back, so the cost of an edit grows with the whole text. The observer, when there
 * is one, is called after the document already holds the result; swapping in another document
 * reports nothing.
 */
#include "textnotes/RTTextStorage.h"

#include "platform/text/TextDocument.h"

#include <QFont>
#include <QTextDocument>

#include <algorithm>

namespace textnotes {

RTTextStorage::RTTextStorage() : m_storage(std::make_unique<QTextDocument>())
{
    m_storage->setUndoRedoEnabled(false);
}

RTTextStorage::~RTTextStorage() = default;

QString RTTextStorage::string() const
{
    return text::documentText(*m_storage).string();
}

std::optional<text::TextAttributes> RTTextStorage::attributesAtIndex(int index, int *effectiveStart,
                                                                     int *effectiveLength) const
{
    const text::AttributedString text = text::documentText(*m_storage);
    for (const text::AttributedString::Run &run : text.runs()) {
        // Runs are half-open: with runs 0 to 3 and 3 to 5, index 3 belongs to the second. Outside
        // the text the output pointers are left unwritten.
        if (index >= run.start && index < run.start + run.length) {
            if (effectiveStart)
                *effectiveStart = run.start;
            if (effectiveLength)
                *effectiveLength = run.length;
            return run.attributes;
        }
    }
    return std::nullopt;
}

void RTTextStorage::replaceText(const text::AttributedString &text)
{
    text::setDocumentText(*m_storage, text, m_storage->defaultFont());
}

void RTTextStorage::replaceCharacters(int location, int length, const QString &string)
{
    text::AttributedString text = text::documentText(*m_storage);
    location = std::clamp(location, 0, text.length());
    // The location is clamped first because the room left depends on it: in 5 characters, location
    // 4 and length 9 become 4 and 1.
    length = std::clamp(length, 0, text.length() - location);
    // An insertion at the end takes the attributes of the last character, as there is none at the
    // location.
    const text::TextAttributes attributes =
        text.attributesAt(location < text.length() ? location : std::max(0, location - 1));
    text.replace(location, length, text::AttributedString(string, attributes));
    replaceText(text);
    if (m_observer)
        m_observer({TextStorageEdit::kEditedCharacters, location, length, int(string.size()) - length, false});
}

void RTTextStorage::setAttributes(const text::TextAttributes &attributes, int location, int length)
{
    text::AttributedString text = text::documentText(*m_storage);
    location = std::clamp(location, 0, text.length());
    length = std::clamp(length, 0, text.length() - location);
    text.replace(location, length, text::AttributedString(text.string().mid(location, length), attributes));
    replaceText(text);
    if (m_observer)
        m_observer({TextStorageEdit::kEditedAttributes, location, length, 0, true});
}

void RTTextStorage::setStorage(std::unique_ptr<QTextDocument> storage)
{
    m_storage = storage ? std::move(storage) : std::make_unique<QTextDocument>();
}

}  // namespace textnotes
