#pragma once

#include "platform/text/AttributedString.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTextDocument;

namespace textnotes {

// One edit a text storage reports: what changed (characters 2, attributes 1), the range it covered in
// the text before the edit, and how much longer the text became.
struct TextStorageEdit {
    static constexpr int kEditedAttributes = 1;
    static constexpr int kEditedCharacters = 2;
    int mask = 0;
    int location = 0;
    int length = 0;
    int changeInLength = 0;
    // True when the edit was reported between a begin and an end of editing (attribute edits are).
    bool grouped = false;

    friend bool operator==(const TextStorageEdit &, const TextStorageEdit &) = default;
};

// A text storage that keeps its characters and attributes in a QTextDocument it owns (`storage`) and
// forwards every primitive to it, reporting each edit. Character edits are reported on their own;
// attribute edits between a begin and an end of editing. Main thread, or one thread at a time.
class RTTextStorage {
public:
    RTTextStorage();
    ~RTTextStorage();
    RTTextStorage(const RTTextStorage &) = delete;
    RTTextStorage &operator=(const RTTextStorage &) = delete;

    QString string() const;
    // The attributes of the character at the index and the run they cover; none outside the text.
    std::optional<text::TextAttributes> attributesAtIndex(int index, int *effectiveStart = nullptr,
                                                          int *effectiveLength = nullptr) const;
    // Replaces [location, location + length) (clamped to the text) by the string, in the attributes of
    // the first replaced character.
    void replaceCharacters(int location, int length, const QString &string);
    // Gives [location, location + length) (clamped) exactly these attributes.
    void setAttributes(const text::TextAttributes &attributes, int location, int length);

    QTextDocument &storage() const { return *m_storage; }
    // Takes another backing document (none gives a new empty one).
    void setStorage(std::unique_ptr<QTextDocument> storage);

    void setEditObserver(std::function<void(const TextStorageEdit &)> observer) { m_observer = std::move(observer); }

private:
    void replaceText(const text::AttributedString &text);

    std::unique_ptr<QTextDocument> m_storage;
    std::function<void(const TextStorageEdit &)> m_observer;
};

// An attachment of attributed text: the data and type of the item it stands for, and three fields of its
// own that are not part of its archived form (an attachment read back has them at their defaults).
struct SmartAttachment {
    SmartAttachment() = default;
    SmartAttachment(std::optional<QByteArray> data, std::optional<QString> typeName)
        : data(std::move(data)), typeName(std::move(typeName))
    {
    }

    std::optional<QByteArray> data;
    std::optional<QString> typeName;
    QString recordName;
    int pointIdx = 0;
    QPointF offset;
};

}  // namespace textnotes
