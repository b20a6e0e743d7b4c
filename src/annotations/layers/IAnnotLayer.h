#pragma once

#include "annotations/OverlayFetch.h"
#include "annotations/layers/FlashCardView.h"
#include "annotations/layers/FormWidgetDelegate.h"
#include "annotations/layers/IBackLayer.h"
#include "annotations/layers/LayerItem.h"
#include "annotations/layers/LayerKind.h"
#include "ink/LinePoint.h"

#include <QGraphicsWidget>
#include <QImage>
#include <QPointer>
#include <QRectF>

#include <memory>
#include <optional>

namespace persistence {
class RecordEditor;
}

namespace store {
class ManagedObjectContext;
}

namespace annotations {

class AnnotationOverlayHost;
class FreeTextBoxItem;
class FreeTextEditing;
class FormValueWriter;
class ImageTileCutter;
class TileCache;

// What every layer object of one overlay shares. Only `editor` is required (without it form fields
// store nothing); without a host the layer object behaves as one whose overlay has gone, and without
// tile cache or cutter image records show their thumbnail only.
struct LayerEnvironment {
    AnnotationOverlayHost *host = nullptr;
    // How the layers store what the user does (the overlay's, with the note's reading position).
    persistence::RecordEditor *editor = nullptr;
    // The main thread's context: records of any other context were handed in by the transform gestures.
    const store::ManagedObjectContext *mainContext = nullptr;
    TileCache *tileCache = nullptr;
    ImageTileCutter *tileCutter = nullptr;
};

// The on-screen object of one record (an annotation or a group) on the overlay. It owns what shows the
// record, chosen by its kind: a layer (an item drawn in the overlay's scene), a view (a live text box,
// a form field, a video), a flash-card view, and for images a back layer. It keeps their place, size,
// rotation and scale in step with the record, fills their content from it, and stores what the user does
// to the record's form field or text box.
//
// The overlay makes one per record, sets it up once with attachMediaOrCoverView, puts layer and back
// layer into its scene and the views into the host item that suits them, and calls update, reload and
// buildVectorLayer when the record changes. The items are owned here and deleted with this object (one
// that its scene deleted first is simply gone). Records are read on their own context's queue, so a
// record of another context (handed in by the transform gestures) may be shown too.
//
// Everything runs on the main thread.
class IAnnotLayer final : public IFormWidgetViewDelegate {
public:
    explicit IAnnotLayer(LayerEnvironment environment);
    ~IAnnotLayer() override;
    IAnnotLayer(const IAnnotLayer &) = delete;
    IAnnotLayer &operator=(const IAnnotLayer &) = delete;

    const Moveable &annotation() const { return m_annotation; }
    // Takes a newer object of the same record and lets go of the old one.
    void setAnnotation(const Moveable &annotation);

    LayerKind kind() const { return m_kind; }
    LayerItem *layer() const { return m_layer.data(); }
    QGraphicsWidget *view() const { return m_view.data(); }
    FlashCardView *viewForFlashCard() const { return m_flashCard.get(); }
    IBackLayer *backlayer() const;
    FreeTextBoxItem *freeTextBox() const;
    // The record's rectangle at the last set-up or update; nothing before the first.
    std::optional<QRectF> prevBound() const { return m_prevBound; }
    // Set after a text box wrote its own text into the record: the next refresh leaves the box's text.
    bool ignoreOnceForTextContent() const { return m_ignoreOnceForTextContent; }
    void setIgnoreOnceForTextContent(bool ignore) { m_ignoreOnceForTextContent = ignore; }
    const LayerEnvironment &environment() const { return m_environment; }

    // Sets the object up for the record: builds what shows its kind and places it. Returns false, building
    // nothing, for a record without type or a markup record (the page view shows those). `async` lets
    // a drawn stroke's outline be decoded in the background; `scale` is the editor's zoom times the
    // screen scale. Call once.
    bool attachMediaOrCoverView(const Moveable &annotation, bool async, double scale);
    // Places layer, view and back layer from the record's rectangle, rotation and scale (text boxes and
    // videos are never scaled). A form field of another context than the main one that changed size
    // gets a fitting font size and redraws. `animated` only lets a flash card move to its new place
    // over 0.2 s. Nothing without a record.
    void update(bool animated);
    // update, then for ink, shapes, images and form fields a refresh of the content.
    void reload(bool rebuild, bool animated);
    // Fills or refreshes the content from the record (see ShapeLayerContent.h for ink and shapes); text
    // boxes, form fields and stamps refresh themselves, other layers are drawn again. With `keepInkPath`
    // ink layers keep their path; `async` decodes a drawn stroke in the background (its outline then
    // appears on a later turn of the event loop).
    void buildVectorLayer(bool keepInkPath, bool async);
    // Shows the part of a drawn stroke ("/BeautyInk") drawn by `time` during a replay: the index of the
    // last point shown, −1 when none (the layer is then empty); the layer is left alone when the index
    // equals `previousIndex`. 0 for other records.
    int showInkProgress(const QList<float> &timestamps, const QList<ink::LinePoint> &points,
                        int previousIndex, double time);
    // The font size that fits a form field's content to its view's size; see WidgetFontFitting.h.
    std::optional<double> widgetFittingFontSize(const persistence::Annotation &annotation,
                                                bool onlyShrink) const;

    // The picture of an image record: the cached thumbnail file while the tiles are current, else the
    // stored thumbnail or image; decoded once per picture token.
    QImage thumbnailImage();

    // Form fields.
    std::shared_ptr<persistence::Annotation> widgetAnnotation() const override;
    std::optional<QString> formButtonWidgetDidToggle(const std::shared_ptr<persistence::Annotation> &record,
                                                     QGraphicsItem *button) override;
    std::optional<QString> formChoiceWidgetDidChange(const std::shared_ptr<persistence::Annotation> &record,
                                                     const QString &value) override;
    std::optional<QString> formTextWidgetDidChange(const std::shared_ptr<persistence::Annotation> &record,
                                                   const QString &text, double fontSize) override;
    bool askFloatingViewDelegate() override;
    void focusNextTextWidget(QGraphicsItem *sender) override;
    void focusPreviousTextWidget(QGraphicsItem *sender) override;
    OverlayPresenter *presenter() override;
    void textWidgetBeganEditing(QGraphicsItem *field) override;

    // Text boxes: the three callbacks of the box (see FreeTextEditing.h).
    void freeTextDidChange();
    void freeTextNeedsSave();
    void freeTextDidEndEditing();

private:
    void buildForKind(bool async, double scale);
    void buildFreeText();
    void buildWidgetView();
    void refreshImagePicture();
    void fitFreeTextHeight();
    void focusNeighbour(QGraphicsItem *sender, bool next);
    FormValueWriter *formWriter();
    FreeTextEditing &freeText();

    LayerEnvironment m_environment;
    Moveable m_annotation;
    LayerKind m_kind = LayerKind::None;
    QPointer<LayerItem> m_layer;
    QPointer<QGraphicsWidget> m_view;
    QPointer<IBackLayer> m_backlayer;
    std::unique_ptr<FlashCardView> m_flashCard;
    std::optional<QRectF> m_prevBound;
    bool m_ignoreOnceForTextContent = false;
    std::unique_ptr<FormValueWriter> m_formWriter;
    std::unique_ptr<FreeTextEditing> m_freeText;
    QString m_thumbnailToken;
    QImage m_thumbnail;
};

}  // namespace annotations
