/*
 * Carries out what the mode machine, the flush and the undo controller ask for by passing it on to
 * the overlay, pen, text, form and history objects in `m_parts`. Some answers come from flags kept
 * here, such as the enabled recognisers, while the pen's permission to draw lives in the shared
 * ToolState. Text being typed in several places is ended or saved together, and strokes go through
 * the pen's selection view. Undo and redo first resolve the open note's name, then work in a
 * history context set up for that call.
 */
#include "editor/CanvasSurfaces.h"

#include "annotations/layers/FormTextFieldItem.h"
#include "annotations/layers/IAnnotLayer.h"
#include "editor/FormFieldFocus.h"
#include "editor/FreeTextEditingHost.h"
#include "overlay/FloatingView.h"
#include "overlay/SceneLayers.h"
#include "pdfview/PageTextLayer.h"
#include "peninput/FloatingSelectionView.h"
#include "peninput/NotePenInput.h"
#include "persistence/history/HistoryManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "textnotes/ITextListViewController.h"
#include "textnotes/TextListLayer.h"

namespace editor {

namespace {

}  // namespace

bool CanvasSurfaces::mouseMayTap() const
{
    if (!recogniserEnabled(Recogniser::Tap))
        return false;
    // A touch type that was never set counts as `all`, so a mouse may tap until the recogniser is
    // restricted.
    const ALLOWEDTOUCHTYPE allowed = m_touchTypes.value(int(Recogniser::Tap), ALLOWEDTOUCHTYPE::all);
    return allowed == ALLOWEDTOUCHTYPE::all || allowed == ALLOWEDTOUCHTYPE::mouseonly;
}

void CanvasSurfaces::clearLasso()
{
    peninput::selectionLassoPoints().clear();
    m_parts.pen->selectionView().refreshLassoLayer();
}

void CanvasSurfaces::deselectAll()
{
    if (!m_parts.overlay->selection().isEmpty())
        m_parts.overlay->deselectAll();
}

void CanvasSurfaces::endTextEditing()
{
    m_parts.textLayer->endEditing();
    m_parts.freeText->endEditing();
    m_parts.formFields->endTyping();
}

void CanvasSurfaces::setFormWidgetsTakeTouches(bool takes)
{
    m_formWidgetsTake = takes;
    // Only turning touches off ends the typing; turning them on leaves a field being edited alone.
    if (!takes)
        m_parts.formFields->endTyping();
}

void CanvasSurfaces::redrawFormTextWidgets()
{
    if (!m_parts.overlay)
        return;
    overlay::SceneLayers &layers = m_parts.overlay->layers();
    // Names without a layer, and layers whose view is not a form text field, are skipped.
    for (const QString &name : layers.names())
        if (annotations::IAnnotLayer *layer = layers.layer(name))
            if (auto *text = dynamic_cast<annotations::FormTextFieldItem *>(layer->view()))
                text->update();
}

void CanvasSurfaces::clearToolbarSelectionStyle()
{
    if (m_styleCleared)
        m_styleCleared();
}

void CanvasSurfaces::clearPdfTextSelection()
{
    if (m_parts.pageText->hasSelection())
        m_parts.pageText->clearSelection();
}

void CanvasSurfaces::setSelectionViewTakesTouches(bool takes)
{
    // Written before applyPenTool(), because ToolState::penTool() derives its answer from this
    // flag: with the pen chosen, false yields None, while the highlighter stays usable either way.
    m_state.penTakesPointers = takes;
    applyPenTool();
}

void CanvasSurfaces::applyPenTool()
{
    m_parts.pen->followTool();
}

bool CanvasSurfaces::hasPendingStroke() const
{
    peninput::StrokeSaver &saver = m_parts.pen->selectionView().saver();
    // A stroke is pending both while its save counts down and while it is still being drawn.
    return saver.countdown() > 0 || saver.strokeInProgress();
}

void CanvasSurfaces::flushPendingStroke(std::function<void()> done)
{
    m_parts.pen->selectionView().flushPendingStrokeSave(std::move(done));
}

bool CanvasSurfaces::hasPendingText() const
{
    return m_parts.freeText->isEditing() || m_parts.formFields->isTyping() || m_parts.textLayer->isEditing() ||
           m_parts.overlay->flashCards().typedText() || m_parts.textList->timerForSaving() > 0;
}

void CanvasSurfaces::saveText(std::function<void()> done)
{
    // A text box, a form field and a flash card's side store their text as their editing ends; a
    // paragraph's typing is saved now.
    m_parts.freeText->endEditing();
    m_parts.formFields->endTyping();
    m_parts.overlay->flashCards().endTyping();
    m_parts.textLayer->endEditing();
    // `done` is handed to this last save alone, so the four editors above are ended before it.
    m_parts.textList->flushPendingSave(std::move(done));
}

std::optional<QString> CanvasSurfaces::historyNoteName() const
{
    // Without a history or a name callback the result is nullopt, which makes hasTarget() and
    // step() answer false before they use `history`.
    if (!m_parts.history || !m_parts.openNoteName)
        return std::nullopt;
    return m_parts.openNoteName();
}

bool CanvasSurfaces::hasTarget(bool undo)
{
    const std::optional<QString> name = historyNoteName();
    if (!name)
        return false;
    const auto context = m_parts.history->setUpHistoryContext();
    const persistence::HistoryManager::Targets targets = m_parts.history->undoRedoTargets(*name, *context);
    return undo ? targets.undo != nullptr : targets.redo != nullptr;
}

bool CanvasSurfaces::hasUndoTarget()
{
    return hasTarget(true);
}

bool CanvasSurfaces::hasRedoTarget()
{
    return hasTarget(false);
}

// When a PDF edit is open or no note name is found, this returns false and `done` is never called;
// otherwise the history takes `done` and its result is returned.
bool CanvasSurfaces::step(bool isUndo, std::function<void()> done)
{
    // No undo or redo while a PDF content edit is open: it works on a copy of the page as it was.
    if (m_pdfEdit && m_pdfEdit->isEditOpen())
        return false;
    const std::optional<QString> name = historyNoteName();
    if (!name)
        return false;
    const auto context = m_parts.history->setUpHistoryContext();
    return isUndo ? m_parts.history->undo(*name, context, std::move(done))
                  : m_parts.history->redo(*name, context, std::move(done));
}

}  // namespace editor
