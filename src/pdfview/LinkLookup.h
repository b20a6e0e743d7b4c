#pragma once

#include "persistence/manager/RecordEditor.h"
#include "platform/store/ObjectID.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <optional>

namespace store {
class ManagedObjectContext;
}
namespace persistence {
class PersistenceManager;
}

namespace pdfview {

class PageTextSelection;

// A link made from a text selection: the selection's rectangle on its first page (whole lines when it
// spans several), in note space, and the extents of its lines on that page: three little-endian 32-bit
// floats per line (start and end from the rectangle's left edge, bottom edge down from its top edge).
struct SelectionLink {
    int page = 0;
    QRectF noteRect;
    QByteArray lineExtents;
};
std::optional<SelectionLink> selectionLinkOf(const PageTextSelection &selection);

// A stored link record found at a rectangle.
struct FoundLink {
    store::ObjectID id;
    QString url;
};

// The link record of this note whose stored rectangle is exactly `noteRect` (as 32-bit floats). Only
// the note's own records are looked at: a link of another note (or another user's shared note) at the
// same place is never found, so it is never rewritten from here. Runs on the context's queue.
std::optional<FoundLink> findLinkRecordByBounds(store::ManagedObjectContext &context, const QString &noteRecordName,
                                                const QRectF &noteRect);

// The "Hyperlink" prompt of a selection: shows the stored address of the link at the same place, and
// on "OK" stores the typed address (with "http://" in front of one without a scheme) in that record
// or in a new one, as one undo step.
class SelectionLinkPrompt {
public:
    static inline const QString kTitle = QStringLiteral("Hyperlink");
    static inline const QString kPlaceholder = QStringLiteral("URL");
    static inline const QString kOK = QStringLiteral("OK");
    static inline const QString kCancel = QStringLiteral("Cancel");
    static inline const QString kEmptyURL = QStringLiteral("Pleaase input url.");

    // Nothing without a selection. `context` is the main context (the lookup runs there).
    static std::optional<SelectionLinkPrompt> open(const PageTextSelection &selection, store::ManagedObjectContext &context,
                                                   const QString &noteRecordName);

    const SelectionLink &link() const { return m_link; }
    const std::optional<FoundLink> &existing() const { return m_existing; }
    // The text the prompt's field starts with.
    QString initialText() const { return m_existing ? m_existing->url : QString(); }

    // "OK": the message to show when the text is empty (nothing is written), else nothing and the link
    // is written (the completion runs once it is saved).
    std::optional<QString> confirm(const QString &typed, persistence::PersistenceManager &manager,
                                   persistence::RecordEditor &editor, const store::ObjectID &note,
                                   persistence::RecordEditor::Completion completion = {}) const;

private:
    SelectionLink m_link;
    std::optional<FoundLink> m_existing;
};

}  // namespace pdfview
