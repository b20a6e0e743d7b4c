/*
 * Turns presses, drags and typing on flash cards into calls on the cards' views and into stored
 * edits. A card is remembered by its record name and its view is looked up again at each step, so
 * a card whose view went away in between is skipped. One name marks the card being curled and
 * another the card being typed in; the begin calls set them, the end calls and reset clear them.
 */
#include "overlay/FlashCardGestures.h"

#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/IAnnotLayer.h"
#include "annotations/layers/IFlashCardView.h"
#include "overlay/FlashCardFlip.h"
#include "overlay/RecordIndex.h"
#include "overlay/SceneLayers.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QGraphicsItem>

#include <utility>

namespace overlay {

namespace {

annotations::FlashCardView *cardView(const SceneLayers &layers, const QString &recordName)
{
    // An empty name stands for no card, so m_curling and m_typed can be passed in without a check.
    annotations::IAnnotLayer *layer = recordName.isEmpty() ? nullptr : layers.layer(recordName);
    return layer ? layer->viewForFlashCard() : nullptr;
}

}  // namespace

FlashCardGestures::FlashCardGestures(const RecordIndex &index, SceneLayers &layers, persistence::RecordEditor &editor,
                                     Cards cards)
    : m_index(index), m_layers(layers), m_editor(editor), m_cards(std::move(cards))
{
}

std::optional<QString> FlashCardGestures::toggleAt(const QPointF &point, persistence::RecordEditor::Completion completion)
{
    QList<const IndexedRecord *> cards;
    for (const QString &name : m_cards())
        if (const IndexedRecord *card = m_index.find(name))
            cards.append(card);
    const IndexedRecord *card = flashCardButtonAt(cards, point, [this](const IndexedRecord &record) {
        annotations::FlashCardView *view = cardView(m_layers, record.recordName);
        return view ? view->flipButtonFrame(record.isFrontShowing) : std::nullopt;
    });
    if (!card)
        return std::nullopt;
    // The name is copied first, so the answer does not depend on the card pointer once the edit
    // has been handed over.
    const QString name = card->recordName;
    flip(*card, std::move(completion));
    return name;
}

bool FlashCardGestures::flipSelectedAt(const QStringList &selection, const QPointF &point,
                                       persistence::RecordEditor::Completion completion)
{
    const IndexedRecord *card = selectedFlashCardAt(selection, m_index, point);
    if (!card)
        return false;
    flip(*card, std::move(completion));
    return true;
}

void FlashCardGestures::flip(const IndexedRecord &card, persistence::RecordEditor::Completion completion)
{
    // Worked out once and captured by value, so the view and the stored record get the same side
    // whenever the edit runs.
    const bool front = !card.isFrontShowing;
    if (annotations::FlashCardView *view = cardView(m_layers, card.recordName))
        view->flipToSide(front);
    m_editor.edit<persistence::AnnotationGroup>(
        {card.objectID},
        [front](persistence::AnnotationGroup &group, store::ManagedObjectContext &) { group.setIsFrontShowing(front); },
        std::move(completion));
}

bool FlashCardGestures::beginCurl(const QPointF &point, double zoom)
{
    m_curling.clear();
    for (const QString &name : m_cards()) {
        const IndexedRecord *card = m_index.find(name);
        annotations::FlashCardView *view = card && card->bounds.contains(point) ? cardView(m_layers, name) : nullptr;
        // A view may refuse the press; the search then goes on to the next card under the point.
        if (view && view->item() && view->beginCurl(view->item()->mapFromScene(point), zoom)) {
            m_curling = name;
            return true;
        }
    }
    return false;
}

void FlashCardGestures::moveCurl(const QPointF &point)
{
    if (annotations::FlashCardView *view = cardView(m_layers, m_curling); view && view->item())
        view->moveCurl(view->item()->mapFromScene(point));
}

void FlashCardGestures::endCurl()
{
    // The name is cleared before the view is told, so isCurling is already false while the curl
    // ends.
    if (annotations::FlashCardView *view = cardView(m_layers, std::exchange(m_curling, {})))
        view->endCurl();
}

void FlashCardGestures::beginTyping(const QString &card)
{
    endTyping();
    // Without a flash-card view for this name, m_typed stays empty and no typing has begun.
    if (auto *view = dynamic_cast<annotations::IFlashCardView *>(cardView(m_layers, card))) {
        view->setTextEditing(true);
        m_typed = card;
    }
}

annotations::FreeTextBoxItem *FlashCardGestures::typedText() const
{
    auto *card = dynamic_cast<annotations::IFlashCardView *>(cardView(m_layers, m_typed));
    return card ? card->editingTextView() : nullptr;
}

void FlashCardGestures::endTyping()
{
    if (annotations::FreeTextBoxItem *text = typedText())
        text->endEditing();
    // Cleared even when no text box was found, so the name of a card whose view has gone does not
    // linger.
    m_typed.clear();
}

void FlashCardGestures::typingEnded()
{
    if (!typedText())
        m_typed.clear();
}

void FlashCardGestures::reset()
{
    m_curling.clear();
    m_typed.clear();
}

}  // namespace overlay
