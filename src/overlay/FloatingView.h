#pragma once

#include "annotations/layers/AnnotationOverlayHost.h"
#include "overlay/NewObjectPlacement.h"
#include "overlay/ObjectAdditions.h"
#include "overlay/OverlayDrops.h"
#include "overlay/ChangeOrigin.h"
#include "overlay/FlashCardGestures.h"
#include "overlay/FloatingViewDelegate.h"
#include "overlay/FormFieldHandler.h"
#include "overlay/HostLayers.h"
#include "overlay/IndexCoverage.h"
#include "overlay/LayerWindow.h"
#include "overlay/LassoSelection.h"
#include "overlay/LiveUpdates.h"
#include "overlay/OverlayActions.h"
#include "overlay/PageFrames.h"
#include "overlay/PendingLayers.h"
#include "overlay/RecordIndex.h"
#include "overlay/ReplayDrawing.h"
#include "overlay/ReplayTempLayers.h"
#include "overlay/SceneLayers.h"
#include "overlay/SelectionCommands.h"
#include "overlay/TapSelection.h"
#include "persistence/manager/RecordEditor.h"
#include "platform/text/AttributedString.h"
#include "platform/store/ObjectID.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QGraphicsRectItem;
class QTimer;
class QGraphicsScene;
class QMimeData;

namespace persistence {
class AnnotationGroup;
class PersistenceManager;
class Note;
}  // namespace persistence

namespace store {
class FetchReadAhead;
class FetchedResultsController;
}

namespace annotations {
class ObjectHyperlinks;
}

namespace overlay {

class FetchedResultsBridge;
class FillReadAhead;
class NoteRecords;

// The overlay of one open note on the canvas's scene: the nine host layers, one layer per shown record
// kept current from the main context (the note's annotations through NoteRecords, its flash-card groups
// through a fetched-results controller), the index that pointer work queries, the selection, and the
// page frames. The canvas hands it its scene; everything is placed under one root item whose z the canvas
// chooses.
//
// A long note is opened a part at a time and without reading its drawing data. Opening reads the
// annotations of the part in view (their identity, placement, kind, brush and flags; strokes' points and
// paths, shape models, styles and pictures are read when a layer or an outline first needs them) and
// draws them; the rest of the note is read into the index between frames, nearest the view first
// (IndexCoverage), until the index holds every record. Pointer work never waits for that: taps and lassos
// read what they need around them first (ensureIndexed), and index() completes the index before handing
// it out. Changes arriving meanwhile are applied once, whether their record was read yet or not. Layers
// are built only for the records on the pages around the part in view (setShownRect, see LayerWindow);
// selected records keep theirs.
//
// Main thread only. The persistence manager must outlive it.
class FloatingView final : public QObject, public annotations::AnnotationOverlayHost, private LiveUpdateHost {
    Q_OBJECT
public:
    FloatingView(QGraphicsScene &scene, persistence::PersistenceManager &manager, double z = 0,
                 QObject *parent = nullptr);
    ~FloatingView() override;

    // Binds the overlay to the note (replacing an open one): empties the selection, reads the records of
    // the part in view (all of them when no view was said) and builds their layers; the rest follows
    // between frames. A note that cannot be found leaves the overlay deselected and closed. False when
    // the note was not found or a fetch failed.
    bool openNote(const store::ObjectID &note);
    // Unbinds it: no controllers, no layers, no reading left to do; the index is emptied.
    void closeNote();
    bool isOpen() const { return m_records != nullptr; }
    // Shows or hides every layer of the overlay (a replay draws the note in their place meanwhile).
    void setShown(bool shown);
    bool isShown() const;

    // The part of the note in view, in note points: layers are built for the records on the pages around
    // it and dropped for those well away from it (see LayerWindow). Nothing (the default) builds a layer
    // for every record. Kept across notes. Records in view get their layers at once; those of the pages
    // around it, and the dropping of layers far away, follow in short slices between frames.
    void setShownRect(const std::optional<QRectF> &visible);
    const LayerWindow &layerWindow() const { return m_window; }
    // Whether layers of the pages around the view are still to be built or dropped.
    bool hasPendingLayers() const { return !m_pending.isEmpty(); }

    // What a tap did: whether it took the tap, where the selection menu opens when it should, the card
    // whose text it began editing (the selection is then empty), and whether it showed a link's menu.
    struct TapOutcome {
        bool taken = false;
        std::optional<QRectF> menuAt;
        std::optional<QString> enteredCard;
        bool linkMenuShown = false;
    };
    // A tap, in turn: with `menuHandles` (the caller passes them while a selection made by tapping is
    // shown) and no lasso path, a tap in a top handle's zone opens the menu there. Otherwise the topmost
    // record under the tap (members of selected, open groups included) is hit. A selected flash card hit
    // where no member lies is entered: the text of its showing side is edited and the selection emptied.
    // A linked record that was not selected shows its link menu (through the presenter) without
    // modifiers, and the selection stays; its "Select Object" selects it and asks for its menu
    // (selectionMenuRequested). Else the hit record is selected alone, or added and toggled with Shift
    // and Ctrl; the menu opens for a tap without modifiers on a line, or when something was selected
    // before (`wasSelecting`). A tap on nothing changes nothing.
    TapOutcome tapSelect(const QPointF &point, Qt::KeyboardModifiers modifiers, double zoomScale,
                         bool formBuildTool, bool wasSelecting,
                         const std::optional<MenuHandles> &menuHandles = std::nullopt);
    // A tap on the play symbol of a video link (overlay coordinates, topmost link first) asks for its
    // video; true when one did.
    bool playVideoAt(const QPointF &point);
    // Opens the time-stamped comments of a video link by its record name; video links made afterwards
    // offer a comments badge while one is set.
    void setVideoCommentsOpener(std::function<void(const QString &recordName)> opener)
    {
        m_videoCommentsOpener = std::move(opener);
    }
    // The record the last tap hit (kept when the tap changed no selection); empty when it hit nothing.
    const QString &activeRecord() const { return m_activeRecord; }
    // Makes the last tap's record the only selection and asks for its menu at `rect`; nothing when that
    // record is gone.
    void showActiveAnnotationMenu(const QRectF &rect);
    // Selects what the lasso reaches. The lasso becomes the lasso path, which stays (drawn around the
    // selection, moving with it) while it caught something; a lasso that caught nothing, or one too
    // short to be a lasso, is dropped, and the latter gives where the paste menu opens.
    LassoOutcome lassoSelect(const QList<QPointF> &lasso, LassoMode mode);

    // The lasso path that belongs to the current selection (overlay coordinates; a point with both
    // coordinates negative is a break): empty when the selection was not made by a lasso, or the
    // four corners of a multi-object paste. The editor hands in the list its selection view draws (not
    // owned; it must outlive the overlay); without one the overlay keeps its own.
    void setLassoPath(QList<QPointF> *path) { m_lassoPath = path ? path : &m_ownLassoPath; }
    const QList<QPointF> &lassoPath() const { return *m_lassoPath; }

    const QStringList &selection() const { return m_selection; }
    // A selection made otherwise than by the lasso: the lasso path is dropped.
    void setSelection(const QStringList &recordNames);
    void deselectAll() { setSelection({}); }
    // The selected records as index entries, in selection order (records no longer indexed left out).
    QList<IndexedRecord> selectedRecords() const;

    // The commands on the selection (delete, copy, paste, duplicate, line styles, arrow-key moves).
    SelectionCommands &selectionCommands() { return *m_commands; }

    // Flash cards: the flip button, turning a selected card over, the page curl, typing in a side.
    FlashCardGestures &flashCards() { return *m_cards; }
    // New objects (shapes, images, text boxes, stamp presets, caller-filled annotations), each selected
    // once saved; and drops of images and text.
    ObjectAdditions &additions() { return *m_additions; }
    OverlayDrops &drops() { return *m_drops; }

    // The record's rectangle changed in memory (a cover or an inline object following its paragraph): its
    // index entry and its items follow. A cover over an annotation takes that annotation along, which then
    // lies exactly under it. Records without a layer are left alone.
    void refreshAnnotLayer(const annotations::Moveable &record);

    // The owner that answers the zoom and the replay's questions (not owned; it outlives the overlay).
    // Without one the overlay is not replaying.
    void setDelegate(FloatingViewDelegate *delegate) { m_delegate = delegate; }
    FloatingViewDelegate *delegate() const { return m_delegate; }

    // The replay of recorded edits (run by the editor). The records it will bring in show as faint
    // temporary layers: installLayer builds them from the delegate's list (after removeAllTempLayers),
    // layerAtPoint gives the replay time of the one under a point (overlay coordinates). Strokes the
    // replay inserts are drawn point by point: advanceDrawingReplay shows each up to the replay clock
    // (the recording's start plus the replay position).
    void installLayer();
    std::optional<double> layerAtPoint(const QPointF &point) const;
    void advanceDrawingReplay(const QDateTime &clock);
    void removeAllTempLayers() { m_tempLayers->removeAll(); }
    const ReplayTempLayers &tempLayers() const { return *m_tempLayers; }
    const ReplayDrawing &replayDrawing() const { return m_replayDrawing; }

    // The index, every record of the note read into it first (see ensureIndexed for a part of it).
    const RecordIndex &index();
    // The index as read so far, without reading more: what is drawn meanwhile.
    const RecordIndex &indexSoFar() const { return m_index; }
    // Whether every annotation of the open note has been read into the index.
    bool isIndexComplete() const { return m_coverage.isComplete(); }
    // How many of the fill's reads are on their way on workers.
    int fillReadsOnTheirWay() const;
    // Reads into the index whatever it still lacks of the records that may draw in the area (note
    // points), so that queries about the area (taps, lassos, the eraser) are answered as by a complete
    // index. A read that fails is reported and leaves the index as it is.
    void ensureIndexed(const QRectF &area);
    SceneLayers &layers() { return *m_layers; }
    HostLayers &hosts() { return *m_hosts; }
    PageFrames &pageFrames() { return m_pageFrames; }
    // The transaction author of the overlay's saves (its editor's write contexts and its background
    // context): changes that come back with it are the overlay's own.
    const QString &author() const { return m_author; }
    LiveUpdates &liveUpdates() { return *m_live; }
    // The overlay's editor: saves carry the note's reading position and the overlay's author.
    persistence::RecordEditor &editor() { return m_editor; }
    const std::shared_ptr<persistence::Note> &section() const { return m_section; }

    void setPresenter(annotations::OverlayPresenter *presenter) { m_presenter = presenter; }
    void setThumbnailHost(bool thumbnailHost) { m_thumbnailHost = thumbnailHost; }
    void setScrollStateSource(persistence::RecordEditor::ScrollStateSource source);

    // AnnotationOverlayHost
    QString noteRecordName() const override;
    std::shared_ptr<store::ManagedObjectContext> backgroundObjectContext() const override { return m_background; }
    std::optional<persistence::ViewState> currentScrollState() const override;
    std::optional<QPainterPath> pageMask() const override { return m_pageFrames.mask(); }
    bool hasDelegate() const override { return true; }
    bool isAnnotationSelected(const persistence::Annotation &annotation) const override;
    void performWidgetAction(const std::shared_ptr<persistence::Annotation> &button, QGraphicsItem *item) override
    {
        if (m_formFields)
            m_formFields->performFormFieldAction(button, item);
    }
    void scrollFormFieldIntoView(const QRectF &frame) override
    {
        if (m_formFields)
            m_formFields->scrollFormFieldIntoView(frame);
    }
    // Who runs push buttons' actions and edits fields' properties (not owned; none: nothing happens).
    void setFormFieldHandler(FormFieldHandler *handler) { m_formFields = handler; }
    FormFieldHandler *formFieldHandler() const { return m_formFields; }
    annotations::OverlayPresenter *presenter() override { return m_presenter; }
    // Each flash-card group (a cover card too) shows as a card with both sides.
    std::unique_ptr<annotations::FlashCardView>
    makeFlashCardView(const std::shared_ptr<persistence::AnnotationGroup> &group) override;

    // Video links show a frame with a play symbol; the play symbol opens the video through the presenter.
    std::unique_ptr<QGraphicsWidget> makeVideoView(const std::shared_ptr<persistence::Annotation> &video) override;

signals:
    void selectionChanged();
    // The selection's menu is wanted at `rect` (note coordinates): the link menu's "Select Object".
    void selectionMenuRequested(const QRectF &rect);
    // The typing in a flash card's side ended.
    void cardTextEditingEnded();

private:
    QList<annotations::Moveable> selectedMoveables() const;
    // Whether a record may have a layer now: on the live pages, or selected.
    bool admitsLayer(const annotations::Moveable &record) const;
    // Builds the layers of records in view that have none, and plans the rest of the live records and the
    // dropping of layers no longer kept (runPendingLayers).
    void applyLayerWindow();
    void runPendingLayers();
    void buildPendingLayer(const QString &recordName);
    // Reads the drawing data the index's reads left in the store for these records, for all of them in a
    // few queries rather than one per layer built.
    void loadLayerValues(const QList<store::ObjectID> &ids);
    // The same for the records meeting `area` whose hit outlines are still to be made (from the drawn
    // points a stroke's read leaves in the store): a lasso makes the outlines of all of them.
    void loadOutlineValues(const QRectF &area);
    void dropPendingLayer(const QString &recordName);
    // Reading the note's annotations into the index (see IndexCoverage). Each read's new records are
    // indexed and, with `integrate`, get their layers when live (at once in view, else between frames);
    // `forLayers` reads what the records' layers draw from too (the part in view, drawn at once);
    // `readAhead` may hold the read's rows read on a worker (the fill's), with `request` the fetch they
    // were read for. False when a read failed (the fill then stops).
    bool performRead(const IndexRead &read, bool integrate, bool forLayers = false,
                     store::FetchReadAhead *readAhead = nullptr, const store::FetchRequestBase *request = nullptr);
    bool readTops(const QList<IndexRead> &reads, bool integrate, bool forLayers);
    // Reads the records of the part in view not read yet, ready for their layers (a view must have been
    // said).
    bool readPartInView(bool integrate);
    bool completeIndex(bool integrate);
    void recordsArrived(const QList<std::shared_ptr<persistence::Annotation>> &arrived);
    // One slice of the fill between frames, nearest the view first: the reads that have arrived from
    // the workers (m_fillAhead) become records, and the next ones are started.
    void runFill();
    double fillFocus() const;
    // Starts the fill's next reads on workers (FillReadAhead).
    void planFillAhead();
    void selectWhenSaved(const QList<store::ObjectID> &ids, persistence::RecordEditor::Completion completion,
                         const persistence::Result<void> &outcome, LassoAfterSave lasso = LassoAfterSave::Drop);

    // LiveUpdateHost
    QList<annotations::Moveable> shownRecords() const override;
    bool removeFromSelection(const QString &recordName) override;
    void announceSelectionDeleted() override;
    // A selection that lost records while a lasso path exists holds again what the path encloses.
    void refreshSelectionView() override;
    bool isThumbnailHost() const override { return m_thumbnailHost; }
    void recordDeleted(const QString &recordName) override { m_replayDrawing.forget(recordName); }
    // The scale layers are drawn at: the delegate's zoom times the screen's.
    double contentsScale() const;

    persistence::PersistenceManager *m_manager;
    persistence::RecordEditor::ScrollStateSource m_scrollState;
    const QString m_author;
    persistence::RecordEditor m_editor;
    std::unique_ptr<HostLayers> m_hosts;
    std::unique_ptr<SceneLayers> m_layers;
    std::unique_ptr<ReplayTempLayers> m_tempLayers;
    ReplayDrawing m_replayDrawing;
    FloatingViewDelegate *m_delegate = nullptr;
    FormFieldHandler *m_formFields = nullptr;
    RecordIndex m_index;
    PageFrames m_pageFrames;
    LayerWindow m_window;
    PendingLayers m_pending;
    std::unique_ptr<QTimer> m_pendingTimer;  // single shot, runs the next slice of m_pending
    std::unique_ptr<LiveUpdates> m_live;
    std::unique_ptr<FetchedResultsBridge> m_bridge;
    // The note's annotations read so far and their changes; the flash-card groups come from a controller.
    std::unique_ptr<NoteRecords> m_records;
    IndexCoverage m_coverage;
    std::unique_ptr<QTimer> m_fillTimer;  // single shot, runs the next slice of the fill
    std::unique_ptr<FillReadAhead> m_fillAhead;  // the fill's next reads, read on workers
    bool m_fillFailed = false;
    bool m_fillSized = false;  // the tables were grown for the whole note
    std::unique_ptr<store::FetchedResultsController> m_flashCards;
    // Which controller is the flash-card one, for the bridge (null while none).
    const store::FetchedResultsController *m_flashCardsKey = nullptr;
    std::shared_ptr<persistence::Note> m_section;
    // The note's annotation groups as they were at opening, held while it is open: every annotation asks
    // for its group, and the context holds objects only weakly, so each ask would read the row again.
    QList<std::shared_ptr<persistence::AnnotationGroup>> m_groups;
    std::shared_ptr<store::ManagedObjectContext> m_background;
    QStringList m_selection;
    QString m_activeRecord;
    std::unique_ptr<annotations::ObjectHyperlinks> m_links;
    QList<QPointF> m_ownLassoPath;
    QList<QPointF> *m_lassoPath = &m_ownLassoPath;
    LassoMode m_lassoMode = LassoMode::Any;  // that of the lasso that made the path
    bool m_selectionPurged = false;          // records left the selection since it was last reported
    // Replaces the selection and reports it; the lasso path is left to the caller.
    void replaceSelection(const QStringList &recordNames, bool lassoChanged);
    annotations::OverlayPresenter *m_presenter = nullptr;
    bool m_thumbnailHost = false;
    std::unique_ptr<ObjectAdditions> m_additions;
    std::unique_ptr<OverlayDrops> m_drops;
    std::unique_ptr<SelectionCommands> m_commands;
    std::unique_ptr<FlashCardGestures> m_cards;
    std::function<void(const QString &recordName)> m_videoCommentsOpener;
};

// The step an arrow key moves the selection by: 1 point, 10 with Shift; nothing for other keys.
std::optional<QPointF> nudgeStep(int key, Qt::KeyboardModifiers modifiers);

}  // namespace overlay
