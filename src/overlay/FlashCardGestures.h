#pragma once

#include "persistence/manager/RecordEditor.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace annotations {
class FreeTextBoxItem;
}

namespace overlay {

class RecordIndex;
class SceneLayers;
struct IndexedRecord;

// The pointer work on a note's flash cards, over the overlay's index and layers: the flip button that
// turns a card over, a tap that turns a selected card over, the page curl that peels a card off, and
// the typing in the side of a card a tap entered. A flip shows at once and is stored as one undo step.
//
// Main thread only. The index, the layers and the editor belong to the overlay and outlive it.
class FlashCardGestures {
public:
    // The record names of the note's flash-card groups, in the order their controller gives them.
    using Cards = std::function<QStringList()>;
    FlashCardGestures(const RecordIndex &index, SceneLayers &layers, persistence::RecordEditor &editor, Cards cards);

    // A tap on the flip button of a card's visible side (10 points of slack) turns the card over. Answers
    // the card's record name; none when no button is there (cards whose view is not built yet have none).
    std::optional<QString> toggleAt(const QPointF &point, persistence::RecordEditor::Completion completion = {});
    // A tap inside a selected card turns it over (stored even while it has no view); true when one was.
    bool flipSelectedAt(const QStringList &selection, const QPointF &point,
                        persistence::RecordEditor::Completion completion = {});

    // The page curl: it begins at a press (note coordinates) in the right edge strip of a card that shows
    // a side, at `zoom`; the moves fold that card and the end peels it off when the drag went past half
    // its width.
    bool beginCurl(const QPointF &point, double zoom);
    void moveCurl(const QPointF &point);
    void endCurl();
    bool isCurling() const { return !m_curling.isEmpty(); }

    // Typing in a card's showing side: begun by a tap that entered the card (any earlier typing ends
    // first); the text box while it is typed in, null otherwise; ending stores the side's text.
    void beginTyping(const QString &card);
    annotations::FreeTextBoxItem *typedText() const;
    void endTyping();
    // The card's own editing ended: forget the card unless it is typed in again.
    void typingEnded();
    // The note closed: no curl and no typing are left (the typing is not stored; end it first).
    void reset();

private:
    void flip(const IndexedRecord &card, persistence::RecordEditor::Completion completion);

    const RecordIndex &m_index;
    SceneLayers &m_layers;
    persistence::RecordEditor &m_editor;
    Cards m_cards;
    QString m_curling;  // the card a page curl drags
    QString m_typed;    // the card a tap entered for typing
};

}  // namespace overlay
