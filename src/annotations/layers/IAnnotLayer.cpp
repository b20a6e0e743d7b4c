/*
 * Turns one record into scene items and keeps them in step with it. Set-up sorts the record into a
 * LayerKind, builds the items for that kind and then runs update, which copies the placement out
 * on the record's queue and applies it to the items afterwards. Content goes through
 * buildVectorLayer, called at set-up, by reload, and by update for a resized form field. User
 * edits come back through the delegate methods and text box callbacks and pass to helpers made on
 * first use. The last bound, kept between updates, is what reveals a resize. Set-up has to come
 * first, because it fixes the kind and the items the other methods look for.
 */
#include "annotations/layers/IAnnotLayer.h"

#include "annotations/AnnotationKindTable.h"
#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "annotations/ImageData.h"
#include "annotations/layers/AnnotationOverlayHost.h"
#include "annotations/layers/FlashCardView.h"
#include "annotations/layers/FormChoiceItem.h"
#include "annotations/layers/FormTextFieldItem.h"
#include "annotations/layers/FormValueWriter.h"
#include "annotations/layers/FormWidgetItem.h"
#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/FreeTextEditing.h"
#include "annotations/layers/FreeTextFitting.h"
#include "annotations/layers/IBackLayer.h"
#include "annotations/layers/InkProgress.h"
#include "annotations/layers/LayerGeometry.h"
#include "annotations/layers/RecordAccess.h"
#include "annotations/layers/ShapeLayerContent.h"
#include "annotations/layers/ShapeLayerItem.h"
#include "annotations/layers/StampLayerItem.h"
#include "annotations/layers/TiledImageItem.h"
#include "annotations/layers/WidgetFontFitting.h"
#include "annotations/layers/WidgetReadingOrder.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Uuid.h"
#include "platform/foundation/WorkScheduler.h"
#include "platform/store/ManagedObjectContext.h"

#include <QGraphicsScene>

#include <cmath>

namespace annotations {

namespace {

using persistence::Annotation;
using persistence::AnnotationGroup;

// The flash-card view's background: white 250/255, opaque.
const QColor kFlashCardBackground(250, 250, 250);
// The cover picture is drawn once at this size and stretched over the covered group.
const QSize kCoverPicturePixels(360, 240);

// Sets an item's transform unless it has it already. An item never given one (most records are neither
// rotated nor scaled) has none of its own to combine with its place at every paint.
void setTransformOf(QGraphicsItem &item, const QTransform &transform)
{
    if (item.transform() != transform)
        item.setTransform(transform);
}

std::shared_ptr<Annotation> asAnnotation(const Moveable &m)
{
    // Null for a group as well as for a null record; callers use this to tell the two record types
    // apart.
    return std::dynamic_pointer_cast<Annotation>(m);
}

std::shared_ptr<AnnotationGroup> asGroup(const Moveable &m)
{
    return std::dynamic_pointer_cast<AnnotationGroup>(m);
}

// Runs the block on the record's queue; a null record runs nothing.
template <typename Block>
void onRecord(const Moveable &m, const Block &block)
{
    // Callers read the locals their block has filled as soon as this returns, so they depend on
    // the block having finished by then.
    if (m)
        performOnRecordQueue(*m, block);
}

std::optional<QColor> colorFrom(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return values::colorFromString(*text);
}

}  // namespace

IAnnotLayer::IAnnotLayer(LayerEnvironment environment) : m_environment(environment)
{
}

// Made on first use: most layers are strokes, which never edit a form field or a text box, and a note
// opening builds a page of them at once.
FormValueWriter *IAnnotLayer::formWriter()
{
    // Without an editor nothing is made and the result is null, which the form callbacks turn into
    // an empty answer.
    if (!m_formWriter && m_environment.editor)
        m_formWriter = std::make_unique<FormValueWriter>(*m_environment.editor);
    return m_formWriter.get();
}

FreeTextEditing &IAnnotLayer::freeText()
{
    if (!m_freeText)
        m_freeText = std::make_unique<FreeTextEditing>(*this);
    return *m_freeText;
}

IAnnotLayer::~IAnnotLayer()
{
    // A view losing its focus while it goes must not report to this object any more.
    if (FreeTextBoxItem *box = freeTextBox()) {
        // The box is reached through m_view, so its callbacks have to be cleared before the
        // deletes below.
        box->changedCallback = nullptr;
        box->needSaveCallback = nullptr;
        box->endEditingCallback = nullptr;
    }
    if (auto *field = dynamic_cast<FormWidgetItem *>(m_view.data()))
        field->setDelegate(nullptr);
    // Items the scene already deleted are simply gone.
    delete m_backlayer.data();
    delete m_layer.data();
    delete m_view.data();
}

void IAnnotLayer::setAnnotation(const Moveable &annotation)
{
    // Swaps the reference only. The kind, the items and the last bound stay as set up, so changed
    // values show only after a following update or reload.
    m_annotation = annotation;
}

IBackLayer *IAnnotLayer::backlayer() const
{
    return m_backlayer.data();
}

FreeTextBoxItem *IAnnotLayer::freeTextBox() const
{
    // m_view holds the host item and the box sits inside it. For a form field, a video or no view
    // at all the cast fails and the result is null.
    auto *host = dynamic_cast<FreeTextHostItem *>(m_view.data());
    return host ? host->textBox() : nullptr;
}

bool IAnnotLayer::attachMediaOrCoverView(const Moveable &annotation, bool async, double scale)
{
    if (!annotation)
        return false;
    // Everything layerKind needs, and the bound, is gathered in one visit to the record's queue;
    // the choice itself then works on plain values.
    LayerKindInput input;
    QRectF bound;
    onRecord(annotation, [&] {
        if (auto a = asAnnotation(annotation)) {
            input.kind = annotationKind(*a);
            input.hasShapeModel = isShape(*a) && customShape(*a).has_value();
            bound = boundRect(*a);
        } else if (auto g = asGroup(annotation)) {
            input.kind = annotationKind(g->type);
            input.isFlashCard = g->isFlashCard();
            input.isCovered = g->isCovered().value_or(false);
            bound = groupBoundRect(*g);
        }
    });
    const LayerKind kind = layerKind(input);
    // No member has been touched yet, so a refused record leaves the object without record, kind
    // or items.
    if (kind == LayerKind::None)
        return false;
    // These are set before the build because buildForKind and its helpers read them; the
    // flash-card and form field branches dereference m_prevBound without a check.
    m_kind = kind;
    m_annotation = annotation;
    m_prevBound = bound;
    buildForKind(async, scale);

    if (m_layer) {
        // A group keeps opacity 1 and supplies its order only; an annotation without a stored
        // opacity counts as 1 too.
        double opacity = 1, order = 0;
        onRecord(m_annotation, [&] {
            if (auto a = asAnnotation(m_annotation)) {
                opacity = a->opacity().value_or(1.0f);
                order = a->order();
            } else if (auto g = asGroup(m_annotation)) {
                order = g->order();
            }
        });
        m_layer->setOpacity(opacity);
        // A NaN or infinite order gives the scene no usable stacking position, so it becomes 0.
        m_layer->setZValue(std::isfinite(order) ? order : 0);
    }
    if (m_backlayer) {
        m_backlayer->setOpacity(m_layer ? m_layer->opacity() : 0);
        m_backlayer->syncGeometry(*this);
    }
    // Fitting needs the box that buildForKind made, and comes before update so that the placement
    // already uses the corrected height.
    if (m_kind == LayerKind::FreeText)
        fitFreeTextHeight();
    update(false);
    return true;
}

void IAnnotLayer::buildForKind(bool async, double scale)
{
    switch (m_kind) {
    case LayerKind::None:
        return;
    case LayerKind::Vector:
        m_layer = new ShapeLayerItem;
        // The layer has to be in m_layer first: the content build finds it there by cast and would
        // otherwise draw nothing.
        buildVectorLayer(false, async);
        return;
    case LayerKind::Image: {
        auto *tiled = new TiledImageItem;
        tiled->setContentsScale(tiledContentsScale(scale));
        TiledImageItem::Source source;
        source.cache = m_environment.tileCache;
        source.cutter = m_environment.tileCutter;
        if (m_environment.tileCutter) {
            source.makeTiles = [this](std::function<void()> done) {
                // The record is looked up at each request, not captured, so requests follow a
                // later setAnnotation. Without a record done is called at once, so the requester
                // still gets its answer.
                const auto record = asAnnotation(m_annotation);
                if (!record) {
                    done();
                    return;
                }
                performOnRecordQueue(*record,
                                     [&] { m_environment.tileCutter->makeImageTiles(*record, done); });
            };
        }
        source.thumbnail = [this] { return thumbnailImage(); };
        tiled->setSource(std::move(source));
        m_layer = tiled;
        // Works on m_layer, hence after the assignment; before it the cast would fail and the item
        // would get no picture.
        refreshImagePicture();
        m_backlayer = new IBackLayer;
        m_backlayer->configure(*this);
        return;
    }
    case LayerKind::FlashCard: {
        const auto group = asGroup(m_annotation);
        if (m_environment.host && group)
            m_flashCard = m_environment.host->makeFlashCardView(group);
        if (m_flashCard) {
            m_flashCard->setBackgroundColor(kFlashCardBackground);
            m_flashCard->layoutCard(*m_prevBound, false);
        }
        // Made even when no card view exists, so that opacity, stacking order and layer bounds
        // have an item to go to.
        m_layer = new PlainLayerItem;
        return;
    }
    case LayerKind::Cover: {
        auto *cover = new PlainLayerItem;
        cover->setPicture(coverBackPicture(kCoverPicturePixels));
        m_layer = cover;
        return;
    }
    case LayerKind::Video:
        // release() takes the view out of its unique_ptr; from here on this object owns it and its
        // destructor deletes it.
        if (m_environment.host)
            if (const auto video = asAnnotation(m_annotation))
                m_view = m_environment.host->makeVideoView(video).release();
        return;
    case LayerKind::FreeText:
        buildFreeText();
        return;
    case LayerKind::Widget:
        buildWidgetView();
        return;
    case LayerKind::CustomStamp: {
        m_layer = new StampLayerItem;
        m_layer->setContentsScale(scale);
        // The stamp branch there does the drawing. It has no background path, so the caller's
        // async is not passed on.
        buildVectorLayer(false, false);
        return;
    }
    case LayerKind::Plain:
        m_layer = new PlainLayerItem;
        m_layer->setContentsScale(scale);
        m_layer->setNeedsDisplay();
        return;
    }
}

void IAnnotLayer::buildFreeText()
{
    m_view = freeText().makeView();
    freeText().refresh();
}

void IAnnotLayer::buildWidgetView()
{
    const auto record = asAnnotation(m_annotation);
    if (!record)
        return;
    FormWidgetViewKind viewKind = FormWidgetViewKind::None;
    performOnRecordQueue(*record, [&] { viewKind = formWidgetViewKind(*record); });
    FormWidgetItem *item = nullptr;
    switch (viewKind) {
    // No item is made, so m_view stays null and the later casts to a form field simply find none.
    case FormWidgetViewKind::None:
        return;
    case FormWidgetViewKind::Button:
        item = new FormWidgetButtonItem;
        break;
    case FormWidgetViewKind::CombText:
        item = new FormTextFieldItem(true);
        break;
    case FormWidgetViewKind::Text:
        item = new FormTextFieldItem(false);
        break;
    case FormWidgetViewKind::List:
        item = new FormChoiceItem(true);
        break;
    case FormWidgetViewKind::Combobox:
        item = new FormChoiceItem(false);
        break;
    }
    // Delegate, size and host frame are in place before the field fills itself from the record,
    // since the delegate is where it can ask for that record (widgetAnnotation).
    item->setDelegate(this);
    item->resize(m_prevBound->size());
    item->setHostFrame(*m_prevBound);
    m_view = item;
    item->updateFromAnnotation();
}

void IAnnotLayer::fitFreeTextHeight()
{
    const auto record = asAnnotation(m_annotation);
    FreeTextBoxItem *box = freeTextBox();
    if (!record || !box)
        return;
    // The text is measured wrapped at the record's own width, and only the height is ever changed.
    // A record of 100 by 40 whose text measures 55 becomes 100 by 55 at the same origin; a
    // measured 6 would give 10. A difference of up to 0.1 writes nothing, so setting up a box that
    // already fits does not alter its record.
    performOnRecordQueue(*record, [&] {
        const QRectF bound = boundRect(*record);
        if (const auto h = fittedFreeTextHeight(box->fittingSize(bound.width()).height(), bound.height()))
            writeBounds(*record, QRectF(bound.x(), bound.y(), bound.width(), *h));
    });
}

void IAnnotLayer::update(bool animated)
{
    if (!m_annotation)
        return;
    LayerPlacement placement;
    AnnotationKind kind = AnnotationKind::None;
    bool isFlashCardGroup = false;
    onRecord(m_annotation, [&] {
        kind = moveableKind(m_annotation);
        if (auto a = asAnnotation(m_annotation)) {
            placement.bound = boundRect(*a);
            placement.degrees = rotationAngle(*a);
            placement.scaleX = scaleX(*a);
            placement.scaleY = scaleY(*a);
            // For a member of a flash card the card's top-left corner goes along, so that
            // layerGeometry can take the card's origin into account.
            if (const auto group = a->parent(); group && group->isFlashCard())
                placement.flashCardOrigin = groupBoundRect(*group).topLeft();
        } else if (auto g = asGroup(m_annotation)) {
            // A group supplies no rotation; the placement keeps its default angle. A missing scale
            // factor counts as 1.
            placement.bound = groupBoundRect(*g);
            placement.scaleX = g->scalex.value_or(1);
            placement.scaleY = g->scaley.value_or(1);
            isFlashCardGroup = g->isFlashCard();
        }
    });
    // Drops the scale for display only; the record keeps its stored factors.
    if (kindRow(kind).unscaledOnScreen)
        placement.scaleX = placement.scaleY = 1;
    const QRectF bound = placement.bound;

    // A form field resized by the transform gestures (a record outside the main context) gets a font
    // that fits its new size; the overlay's own records never do.
    if (kind == AnnotationKind::Widget && m_environment.mainContext) {
        const auto record = asAnnotation(m_annotation);
        const bool inMainContext = record && record->managedObjectContext() == m_environment.mainContext;
        // The size is compared with that of the last update, and no earlier bound counts as a
        // change. Going from 80 by 20 to 80 by 30 refits the font, while moving an 80 by 20 field
        // elsewhere does not, because the position is left out of the test.
        if (record && !inMainContext &&
            (!m_prevBound || m_prevBound->width() != bound.width() ||
             m_prevBound->height() != bound.height())) {
            performOnRecordQueue(*record, [&] {
                if (const auto size = widgetFittingFontSize(*record, false)) {
                    // Font size and token are written together; when no fitting size is found,
                    // both stay as they are.
                    record->setFontSize(float(*size));
                    record->setImagetoken(foundation::newUuidString());
                }
            });
            // Runs after the font size is written so that the field picks it up, and also when
            // none was found, since the resized field has to refresh either way.
            buildVectorLayer(true, false);
        }
    }
    // Stored only after the comparison above; any earlier and a resize would never be noticed.
    m_prevBound = bound;

    const LayerGeometry geometry = layerGeometry(placement);
    if (m_layer)
        m_layer->setLayerBounds(geometry.layerBounds);
    if (m_view) {
        m_view->resize(geometry.viewBounds.size());
        if (auto *field = dynamic_cast<FormWidgetItem *>(m_view.data()))
            field->setHostFrame(bound);
    }
    // The card view places itself through layoutCard, so a flash-card group's layer gets its
    // bounds above but neither transform nor position.
    if (isFlashCardGroup) {
        if (m_flashCard)
            m_flashCard->layoutCard(bound, animated);
        return;
    }
    if (m_layer) {
        setTransformOf(*m_layer, geometry.layerTransform);
        m_layer->setPos(geometry.layerPosition);
    }
    if (m_view) {
        setTransformOf(*m_view, geometry.viewTransform);
        m_view->setPos(geometry.viewPosition);
    }
    // The picture data is read again at each update, so a changed picture reaches the tiled item
    // even without a reload.
    if (m_kind == LayerKind::Image)
        refreshImagePicture();
    // Comes last, so that whatever the back layer reads from this object is already the new
    // placement.
    if (m_backlayer)
        m_backlayer->syncGeometry(*this);
}

void IAnnotLayer::reload(bool rebuild, bool animated)
{
    Q_UNUSED(animated);
    update(true);
    if (!rebuild || !m_annotation)
        return;
    AnnotationKind kind = AnnotationKind::None;
    onRecord(m_annotation, [&] { kind = moveableKind(m_annotation); });
    // The path is kept and async is off: a reload leaves an ink outline in place and schedules no
    // background decoding.
    if (kindRow(kind).rebuiltOnReload)
        buildVectorLayer(true, false);
}

void IAnnotLayer::buildVectorLayer(bool keepInkPath, bool async)
{
    if (!m_annotation)
        return;
    // The branches follow the record's present kind, not m_kind, so those that need a particular
    // item check for it by cast and do nothing when it is absent.
    AnnotationKind kind = AnnotationKind::None;
    onRecord(m_annotation, [&] { kind = moveableKind(m_annotation); });
    if (kind == AnnotationKind::None)
        return;
    const auto record = asAnnotation(m_annotation);
    auto *shapeLayer = dynamic_cast<ShapeLayerItem *>(m_layer.data());

    if (kind == AnnotationKind::Ink) {
        if (shapeLayer && record)
            performOnRecordQueue(*record, [&] { applyInkContent(*record, *shapeLayer, keepInkPath); });
        return;
    }
    if (kind == AnnotationKind::BeautyInk) {
        std::optional<QByteArray> drawpaths;
        std::optional<QString> color;
        if (record)
            performOnRecordQueue(*record, [&] {
                drawpaths = record->drawpaths();
                color = record->color();
            });
        if (!drawpaths || !shapeLayer)
            return;
        // A new number outdates any decode still under way, also when this call itself works
        // synchronously. If one build holds 7 and a second takes 8 before the first outline
        // arrives, the first finds 8 on the layer and is dropped, so an old outline cannot replace
        // a newer one.
        const quint64 generation = shapeLayer->nextContentGeneration();
        if (async) {
            // The layer may be deleted while the outline is being decoded, and the pointer then
            // turns null. The worker gets its own copy of the bytes and touches neither the record
            // nor the layer.
            QPointer<ShapeLayerItem> target(shapeLayer);
            using Outline = std::optional<QPainterPath>;
            // The result is optional twice over: the outer level is checked in the callback, while
            // the inner outline, which may be empty, is passed on as it is.
            foundation::WorkScheduler::shared().schedule<Outline>(
                foundation::WorkPriority::Visible, QString(),
                [bytes = *drawpaths](const std::atomic<bool> &) { return beautyInkOutline(bytes); },
                [target = std::move(target), color, keepInkPath, generation](std::optional<Outline> outline) {
                    if (outline && target && target->contentGeneration() == generation)
                        applyBeautyInkContent(*target, *outline, color, keepInkPath);
                });
            return;
        }
        // With a kept path the content is applied at once. Otherwise the undecoded bytes are
        // handed over, and beautyInkOutline is not run here.
        if (keepInkPath)
            applyBeautyInkContent(*shapeLayer, beautyInkOutline(*drawpaths), color, true);
        else
            applyDeferredBeautyInkContent(*shapeLayer, *drawpaths, color);
        return;
    }
    if (isShapeKind(kind)) {
        bool applied = false;
        if (shapeLayer && record)
            performOnRecordQueue(*record, [&] { applied = applyShapeContent(*record, *shapeLayer); });
        // Stays false without a shape layer as well; control then runs down to the plain redraw at
        // the end.
        if (applied)
            return;
        // A shape whose model does not decode is drawn again like any plain layer (below).
    }
    if (kind == AnnotationKind::FreeText) {
        freeText().refresh();
        return;
    }
    if (kind == AnnotationKind::YoutubeVideo)
        return;
    if (kind == AnnotationKind::Widget) {
        if (auto *field = dynamic_cast<FormWidgetItem *>(m_view.data()))
            field->updateFromAnnotation();
        return;
    }
    if (kind == AnnotationKind::CustomStamp) {
        auto *stamp = dynamic_cast<StampLayerItem *>(m_layer.data());
        // A missing font size counts as 12, and a record without colour text reaches drawStamp
        // with no colour.
        if (stamp && record)
            performOnRecordQueue(*record, [&] {
                stamp->drawStamp(record->caption(), colorFrom(record->color()), record->capitalized(),
                                 record->boxStyle(), boundRect(*record), record->fontSize().value_or(12.0f));
            });
        return;
    }
    // Reached by the kinds without a branch of their own and by shapes that were not applied. The
    // picture is renewed before the redraw is requested, so that the redraw shows the new one.
    if (m_kind == LayerKind::Image)
        refreshImagePicture();
    if (m_layer)
        m_layer->setNeedsDisplay();
}

int IAnnotLayer::showInkProgress(const QList<float> &timestamps, const QList<ink::LinePoint> &points,
                                 int previousIndex, double time)
{
    AnnotationKind kind = AnnotationKind::None;
    onRecord(m_annotation, [&] { kind = moveableKind(m_annotation); });
    if (kind != AnnotationKind::BeautyInk)
        return 0;
    auto *shapeLayer = dynamic_cast<ShapeLayerItem *>(m_layer.data());
    const int shown = shownInkIndex(timestamps, points.size(), time);
    // No point is due yet, so the path is removed rather than left showing the whole stroke.
    if (shown < 0) {
        if (shapeLayer)
            shapeLayer->setPath(std::nullopt);
        return -1;
    }
    // Replay steps that fall between two points end here, before an outline is built: with 12
    // shown before and 12 due now the layer is untouched, with 13 due the outline is rebuilt up to
    // 13.
    if (shown == previousIndex)
        return shown;
    if (shapeLayer) {
        // A full outline may still be decoding in the background. Taking a new number makes that
        // result be dropped, where it would otherwise cover the partial stroke.
        shapeLayer->nextContentGeneration();
        shapeLayer->setPath(partialInkOutline(points, shown));
    }
    return shown;
}

std::optional<double> IAnnotLayer::widgetFittingFontSize(const Annotation &annotation, bool onlyShrink) const
{
    // The namespace is spelled out because the bare name would find this member instead of the
    // free function. The record is read directly here, so the caller must already be on its queue,
    // as update is.
    return annotations::widgetFittingFontSize(annotation, boundRect(annotation).size(), onlyShrink);
}

void IAnnotLayer::refreshImagePicture()
{
    auto *tiled = dynamic_cast<TiledImageItem *>(m_layer.data());
    const auto record = asAnnotation(m_annotation);
    if (!tiled || !record)
        return;
    // Stays empty for a deleted record or one without a snapshot, and the item is then told that
    // it has no picture. The picture size is set only when both width and height are stored.
    std::optional<TiledPicture> picture;
    performOnRecordQueue(*record, [&] {
        if (record->isDeleted())
            return;
        const auto snapshot = imageTileSnapshot(*record);
        if (!snapshot)
            return;
        TiledPicture p;
        p.snapshot = *snapshot;
        if (record->imagewidth() && record->imageheight())
            p.pictureSize = QSizeF(*record->imagewidth(), *record->imageheight());
        p.rows = record->imagetilerowcount().value_or(0);
        picture = p;
    });
    tiled->setPicture(picture);
}

QImage IAnnotLayer::thumbnailImage()
{
    const auto record = asAnnotation(m_annotation);
    if (!record)
        return {};
    std::optional<ImageTileSnapshot> snapshot;
    performOnRecordQueue(*record, [&] { snapshot = imageTileSnapshot(*record); });
    if (!snapshot)
        return {};
    const bool fromFiles =
        m_environment.tileCache && m_environment.tileCache->hasCurrentImageTiles(*snapshot);
    // The key also says where the picture came from. A thumbnail taken from the record under token
    // T1 is kept as T1; once the tile files are current the key becomes T1|files, no longer
    // matches, and the file's thumbnail replaces it.
    const QString key = snapshot->token + (fromFiles ? QStringLiteral("|files") : QString());
    if (key == m_thumbnailToken && !m_thumbnail.isNull())
        return m_thumbnail;
    QImage picture;
    if (fromFiles)
        picture = m_environment.tileCache->thumbnailImage(*snapshot);
    // Also the fallback when the cached file yields no image. A null result is remembered but
    // never counts as a hit, so the next call tries again.
    if (picture.isNull())
        performOnRecordQueue(*record, [&] { picture = storedThumbnailImage(*record); });
    m_thumbnailToken = key;
    m_thumbnail = picture;
    return picture;
}

std::shared_ptr<Annotation> IAnnotLayer::widgetAnnotation() const
{
    return asAnnotation(m_annotation);
}

std::optional<QString> IAnnotLayer::formButtonWidgetDidToggle(const std::shared_ptr<Annotation> &record,
                                                              QGraphicsItem *button)
{
    if (!record)
        return std::nullopt;
    int control = -1;
    performOnRecordQueue(*record, [&] { control = record->widgetControlType().value_or(-1); });
    // Control type 0 stores nothing: its press is passed to the host as an action, and only if the
    // host has a delegate. Other types, including a missing one read as −1, go to the writer to be
    // toggled.
    if (control == 0) {
        if (m_environment.host && m_environment.host->hasDelegate())
            m_environment.host->performWidgetAction(record, button);
        return std::nullopt;
    }
    FormValueWriter *writer = formWriter();
    return writer ? writer->toggleButton(*record) : std::nullopt;
}

std::optional<QString> IAnnotLayer::formChoiceWidgetDidChange(const std::shared_ptr<Annotation> &record,
                                                              const QString &value)
{
    // A null writer stands for a missing record and for a missing editor alike; in both cases
    // nothing is stored and the field gets no value back.
    FormValueWriter *writer = record ? formWriter() : nullptr;
    if (!writer)
        return std::nullopt;
    return writer->chooseValue(*record, value);
}

std::optional<QString> IAnnotLayer::formTextWidgetDidChange(const std::shared_ptr<Annotation> &record,
                                                            const QString &text, double fontSize)
{
    FormValueWriter *writer = record ? formWriter() : nullptr;
    if (!writer)
        return std::nullopt;
    return writer->changeText(*record, text, fontSize);
}

bool IAnnotLayer::askFloatingViewDelegate()
{
    const auto record = asAnnotation(m_annotation);
    // Each link is tested before the host is asked, so a field whose view has already gone is
    // reported as not selected.
    if (!record || !m_view || !m_environment.host || !m_environment.host->hasDelegate())
        return false;
    return m_environment.host->isAnnotationSelected(*record);
}

void IAnnotLayer::focusNextTextWidget(QGraphicsItem *sender)
{
    focusNeighbour(sender, true);
}

void IAnnotLayer::focusPreviousTextWidget(QGraphicsItem *sender)
{
    focusNeighbour(sender, false);
}

void IAnnotLayer::focusNeighbour(QGraphicsItem *sender, bool next)
{
    if (!sender || !m_environment.host)
        return;
    // The text fields beside the sender: the children of its host item, or the scene's top-level items.
    QList<QGraphicsItem *> siblings;
    if (QGraphicsItem *parent = sender->parentItem())
        siblings = parent->childItems();
    else if (QGraphicsScene *scene = sender->scene())
        for (QGraphicsItem *item : scene->items(Qt::AscendingOrder))
            if (!item->parentItem())
                siblings.append(item);
    // The two lists run in parallel, so the index found among the frames also picks the field.
    // Hidden fields are left out of both. The sender's index is taken just before it is appended:
    // as third visible field it gets 2, and if it is not a visible text field the index stays −1.
    QList<FormTextFieldItem *> fields;
    QList<QRectF> frames;
    int current = -1;
    for (QGraphicsItem *item : siblings) {
        auto *field = dynamic_cast<FormTextFieldItem *>(item);
        if (!field || !field->isVisible())
            continue;
        if (item == sender)
            current = int(fields.size());
        fields.append(field);
        frames.append(field->hostFrame());
    }
    const auto target = neighbourInReadingOrder(frames, current, next);
    if (!target)
        return;
    // Editing ends only once a target is known, so a field without a neighbour goes on being
    // edited. It ends before the focus moves, so the old field is finished before the new one
    // starts.
    if (auto *from = dynamic_cast<FormTextFieldItem *>(sender))
        from->endEditing();
    fields[*target]->setFocus(Qt::TabFocusReason);
}

void IAnnotLayer::textWidgetBeganEditing(QGraphicsItem *field)
{
    // The frame passed on is the one set-up or the last update gave the field, so it follows moves
    // of the record.
    if (auto *widget = dynamic_cast<FormWidgetItem *>(field); widget && m_environment.host)
        m_environment.host->scrollFormFieldIntoView(widget->hostFrame());
}

OverlayPresenter *IAnnotLayer::presenter()
{
    return m_environment.host ? m_environment.host->presenter() : nullptr;
}

void IAnnotLayer::freeTextDidChange()
{
    freeText().didChange();
}

void IAnnotLayer::freeTextNeedsSave()
{
    freeText().needsSave();
}

void IAnnotLayer::freeTextDidEndEditing()
{
    freeText().didEndEditing();
}

}  // namespace annotations
