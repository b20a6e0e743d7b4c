/*
 * Carries text, font, colours and size between a free-text box and its stored record. refresh
 * brings the record into the view; didChange writes each change and any new size in the background
 * context; needsSave stores through the record editor; didEndEditing removes a box left empty. The
 * writes find the record by object ID, because the layer's own record may belong to another
 * context. The owner's ignore-once flag links these steps: it is set when the box's own text is
 * written, so that the next refresh does not replace the text being typed.
 */
#include "annotations/layers/FreeTextEditing.h"

#include "annotations/AnnotationValues.h"
#include "annotations/Connectors.h"
#include "annotations/GroupGeometry.h"
#include "annotations/layers/AnnotationOverlayHost.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/FreeTextFitting.h"
#include "annotations/layers/IAnnotLayer.h"
#include "annotations/layers/LayerGeometry.h"
#include "annotations/layers/RecordAccess.h"
#include "textboxes/TextBoxMetrics.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QFontDatabase>

namespace annotations {

namespace {

using persistence::Annotation;

// Null when the layer shows another kind of record; the callers then do nothing.
std::shared_ptr<Annotation> annotationOf(const IAnnotLayer &layer)
{
    return std::dynamic_pointer_cast<Annotation>(layer.annotation());
}

std::shared_ptr<store::ManagedObjectContext> backgroundContext(const IAnnotLayer &layer)
{
    AnnotationOverlayHost *host = layer.environment().host;
    return host ? host->backgroundObjectContext() : nullptr;
}

}  // namespace

FreeTextEditing::FreeTextEditing(IAnnotLayer &owner) : m_owner(owner)
{
}

FreeTextHostItem *FreeTextEditing::makeView()
{
    // Created without a parent, so the caller takes charge of it. The callbacks capture this
    // object, which must therefore outlive the box or at least its callbacks.
    auto *host = new FreeTextHostItem;
    host->resize(100, 100);
    FreeTextBoxItem *box = host->textBox();
    box->annot = annotationOf(m_owner);
    box->changedCallback = [this] { m_owner.freeTextDidChange(); };
    box->needSaveCallback = [this] { m_owner.freeTextNeedsSave(); };
    box->endEditingCallback = [this] { m_owner.freeTextDidEndEditing(); };
    return host;
}

void FreeTextEditing::refresh()
{
    const auto record = annotationOf(m_owner);
    auto *host = dynamic_cast<FreeTextHostItem *>(m_owner.view());
    if (!record || !host)
        return;
    text::AttributedString stored;
    std::optional<QString> fontName, color, overlay;
    std::optional<float> fontSize;
    // Everything is copied in one visit to the record's queue; the view is changed only
    // afterwards, outside it.
    performOnRecordQueue(*record, [&] {
        stored = attributedText(*record);
        fontName = record->fontName();
        fontSize = record->fontSize();
        color = record->color();
        overlay = record->overlaycolor();
    });
    FreeTextBoxItem *box = host->textBox();
    box->annot = record;
    const std::optional<QFont> recordFont = textboxes::freeTextDefaultFont(fontName, fontSize);
    // Text stored without a font (as typed) shows in the record's font, as page pictures and export draw it.
    if (recordFont && !stored.isEmpty() && box->typingFont() != *recordFont)
        box->setTypingAttributes(recordFont, box->typingColor());
    // Equal text is not set again, since setting it rebuilds the document and would disturb the
    // caret.
    if (!m_owner.ignoreOnceForTextContent() && stored != box->attributedText())
        box->setAttributedText(stored);
    // Cleared on each completed refresh, whether it was set or not, so it shields the text from
    // one refresh only.
    m_owner.setIgnoreOnceForTextContent(false);
    // Without characters there is no formatting to carry the record's font and colour, so the
    // box's defaults must supply them for the first typed letter. A missing or unreadable colour
    // becomes black.
    if (stored.isEmpty()) {
        const QColor textColor =
            color ? values::colorFromString(*color).value_or(Qt::black) : QColor(Qt::black);
        box->setTypingAttributes(recordFont, textColor);
    }
    host->setBackgroundColor(overlay ? values::colorFromString(*overlay).value_or(Qt::transparent)
                                     : QColor(Qt::transparent));
}

void FreeTextEditing::didChange()
{
    const auto record = annotationOf(m_owner);
    const auto context = backgroundContext(m_owner);
    auto *host = dynamic_cast<FreeTextHostItem *>(m_owner.view());
    if (!record || !context || !host)
        return;
    FreeTextBoxItem *box = host->textBox();
    store::ObjectID id;
    // The ID is read on the record's own queue and is what the background context uses to find its
    // own copy.
    performOnRecordQueue(*record, [&] { id = record->objectID(); });
    const QByteArray archived = archivedAttributedText(box->attributedText());
    // The count from before this change, available only during the box's report; 0 stands in
    // outside it.
    const int lineCount = box->lineCount().value_or(0);
    // Measured before entering the context's queue, so the work done there does not touch the
    // view.
    const TextBoxMeasure measure{box->naturalSize(), box->fittingSize(host->size().width()), host->size()};
    // The host cannot be null here, since backgroundContext would have given no context without
    // it.
    const auto pageMask = m_owner.environment().host->pageMask();

    bool wrote = false;
    std::optional<QRectF> resized;
    double degrees = 0;
    std::optional<QPointF> cardOrigin;
    context->performAndWait([&] {
        auto found = lookUpAnnotation(*context, id);
        if (!found)
            return;
        const QRectF frame = boundRect(*found);
        degrees = found->rotateAngle().value_or(0.0f);
        if (const auto card = found->parent(); card && card->isFlashCard())
            cardOrigin = groupBoundRect(*card).topLeft();
        const auto size = fittingTextBoxSize(lineCount, frame, degrees, measure, pageMask);
        found->setContents(archived);
        wrote = true;
        // No size means the frame stays as it is; the text has been written either way.
        if (size) {
            resized = QRectF(frame.topLeft(), *size);
            writeBounds(*found, *resized);
        }
    });
    if (resized) {
        // The box keeps its top-left corner, and its turn about it, while it grows.
        host->resize(resized->size());
        // Size, angle and card origin all feed the placement, so the transform and position are
        // computed again from the new bounds.
        LayerPlacement placement;
        placement.bound = *resized;
        placement.degrees = degrees;
        placement.flashCardOrigin = cardOrigin;
        const LayerGeometry geometry = layerGeometry(placement);
        host->setTransform(geometry.viewTransform);
        host->setPos(geometry.viewPosition);
        // The layer's own record gets the same bounds, so that reading it agrees with the view.
        performOnRecordQueue(*record, [&] { writeBounds(*record, *resized); });
    }
    // Set only after a real write: if the record was gone, the next refresh must still be free to
    // set the text.
    if (wrote)
        m_owner.setIgnoreOnceForTextContent(true);
}

void FreeTextEditing::needsSave()
{
    const auto record = annotationOf(m_owner);
    const auto context = backgroundContext(m_owner);
    auto *host = dynamic_cast<FreeTextHostItem *>(m_owner.view());
    persistence::RecordEditor *editor = m_owner.environment().editor;
    if (!record || !context || !host || !editor)
        return;
    store::ObjectID id;
    performOnRecordQueue(*record, [&] { id = record->objectID(); });
    const QByteArray archived = archivedAttributedText(host->textBox()->attributedText());
    const QSizeF size = host->size();
    editor->writingIn(context).edit<Annotation>({id}, [&](Annotation &found, store::ManagedObjectContext &) {
        found.setContents(archived);
        // The corner comes from the stored record and the size from the view: a record at (10, 20)
        // with a host of 120 by 40 gets the bounds (10, 20, 120, 40).
        writeBounds(found, QRectF(boundRect(found).topLeft(), size));
        // Set inside the write, so it is left alone when the editor finds no record.
        m_owner.setIgnoreOnceForTextContent(true);
    });
}

void FreeTextEditing::didEndEditing()
{
    // Typing is over, so the next refresh may show the stored text again.
    m_owner.setIgnoreOnceForTextContent(false);
    const auto record = annotationOf(m_owner);
    const FreeTextBoxItem *box = m_owner.freeTextBox();
    // One blank counts as text and keeps the record; only a box of length 0 goes on to removal.
    if (!record || !box || box->textLength() > 0)
        return;
    const auto context = backgroundContext(m_owner);
    persistence::RecordEditor *editor = m_owner.environment().editor;
    if (!context || !editor)
        return;
    store::ObjectID id;
    performOnRecordQueue(*record, [&] { id = record->objectID(); });
    // Connectors are detached as part of the removal, so that they do not stay tied to the removed
    // box.
    editor->writingIn(context).remove({id}, [](store::ManagedObject &found, store::ManagedObjectContext &in) {
        if (auto *annotation = dynamic_cast<Annotation *>(&found))
            detachConnectors(*annotation, in);
    });
}

}  // namespace annotations
