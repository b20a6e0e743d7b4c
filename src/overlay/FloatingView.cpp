/*
 * Keeps one note's annotations on the scene: it reads their rows, indexes them, builds graphics
 * layers for those near the visible area and holds the selection. openNote reads the part in view
 * at once, and a zero-interval timer then fills the rest of the index in short slices from rows
 * that workers read ahead. A second timer builds and drops the layers that were left for later.
 * Records can change between slices, so the plans hold names and the index is asked again before a
 * layer is made or removed. Hit tests and the lasso first make sure that their area has been read.
 */
#include "overlay/FloatingView.h"

#include "annotations/layers/FreeTextBoxItem.h"
#include "annotations/layers/IFlashCardView.h"
#include "annotations/layers/ObjectHyperlinks.h"
#include "annotations/layers/RecordAccess.h"
#include "overlay/VideoLinkView.h"

#include "overlay/FillReadAhead.h"
#include "overlay/FlashCardGestures.h"
#include "overlay/NoteRecords.h"
#include "overlay/SelectionGeometry.h"

#include "annotations/layers/OverlayPresenter.h"
#include "annotations/layers/ShapeLayerItem.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/fetch/FetchHelpers.h"
#include "annotations/AnnotationBounds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/GroupGeometry.h"
#include "annotations/MyCustomShape.h"
#include "overlay/ObjectPaster.h"
#include "overlay/SelectionGate.h"
#include "overlay/TapSelection.h"
#include "overlay/SelectionDeletion.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/FetchReadAhead.h"
#include "platform/store/FetchedResultsController.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPolygonF>
#include <QScreen>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace overlay {

namespace {

// How long one slice of the layer work left for later may take: short enough to keep a frame's time.
constexpr qint64 kPendingSliceNs = 4'000'000;

}  // namespace

// Hands the controllers' changes to the live updates, marking which controller they came from.
class FetchedResultsBridge final : public store::FetchedResultsControllerDelegate {
public:
    // The key is a reference to the owner's pointer variable, not a copy of its value, so a change
    // is compared with what the variable holds at that moment. The variable must outlive the
    // bridge.
    FetchedResultsBridge(LiveUpdates &live, const store::FetchedResultsController *&flashCards)
        : m_live(live), m_flashCards(flashCards)
    {
    }
    void controllerWillChangeContent(store::FetchedResultsController &) override { m_live.beginBatch(); }
    void controllerDidChangeObject(store::FetchedResultsController &controller,
                                   const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath> indexPath, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath>, const QStringList &changedKeys) override
    {
        RecordChange change;
        // Told apart by address alone: a controller other than the keyed one counts as the
        // annotations' source.
        change.source = &controller == m_flashCards ? RecordSource::FlashCards : RecordSource::Annotations;
        // The two enumerations are matched by number, so their values must stay in step.
        change.type = RecordChangeType(int(type));
        change.object = std::dynamic_pointer_cast<persistence::CoreObject>(object);
        change.changedKeys = changedKeys;
        // With 3 fetched objects, index 3 gives true and index 2 gives false. A change that
        // carries no index path gives false.
        change.indexBeyondResults = indexPath && indexPath->item >= controller.fetchedObjects().size();
        change.author = controller.changeAuthor();
        m_live.apply(change);
    }
    void controllerDidChangeContent(store::FetchedResultsController &) override { m_live.endBatch(); }

private:
    LiveUpdates &m_live;
    const store::FetchedResultsController *&m_flashCards;
};

// Wires the helpers in order of need: the layers come before the live updates and the card
// gestures that refer to them, and the additions before the drops. The lambdas read the members
// when they are called, so they work on the note open at that time. m_author has to be initialised
// before m_editor, which is given it here.
FloatingView::FloatingView(QGraphicsScene &scene, persistence::PersistenceManager &manager, double z, QObject *parent)
    : QObject(parent),
      m_manager(&manager),
      m_author(newOverlayAuthor()),
      m_editor(persistence::RecordEditor(manager, [this] { return currentScrollState(); }).authoredBy(m_author)),
      m_hosts(std::make_unique<HostLayers>(scene, z)),
      m_pendingTimer(std::make_unique<QTimer>()),
      m_fillTimer(std::make_unique<QTimer>())
{
    // Single shot with no interval: the slice runs once control is back in the event loop, and
    // work that is left starts the timer again. Input and painting get their turn in between.
    m_pendingTimer->setSingleShot(true);
    m_pendingTimer->setInterval(0);
    connect(m_pendingTimer.get(), &QTimer::timeout, this, &FloatingView::runPendingLayers);
    m_fillTimer->setSingleShot(true);
    m_fillTimer->setInterval(0);
    connect(m_fillTimer.get(), &QTimer::timeout, this, &FloatingView::runFill);
    // The callback starts the timer instead of running the fill itself, so the rows are taken up
    // in a slice of their own. A timer already waiting is not started again.
    m_fillAhead = std::make_unique<FillReadAhead>(manager.coordinator().shared_from_this(), [this] {
        if (!m_fillTimer->isActive())
            m_fillTimer->start();
    });
    annotations::LayerEnvironment environment;
    environment.host = this;
    environment.editor = &m_editor;
    environment.mainContext = manager.mainThreadManagedObjectContext().get();
    m_layers = std::make_unique<SceneLayers>(*m_hosts, environment);
    m_layers->setAdmission([this](const annotations::Moveable &record) { return admitsLayer(record); });
    m_layers->setRegistered(
        [this](const annotations::Moveable &record) { m_replayDrawing.registered(record, m_delegate); });
    m_tempLayers = std::make_unique<ReplayTempLayers>(*m_hosts, environment);
    m_live = std::make_unique<LiveUpdates>(*m_layers, m_index, m_author, static_cast<LiveUpdateHost &>(*this));
    m_cards = std::make_unique<FlashCardGestures>(m_index, *m_layers, m_editor, [this] {
        QStringList names;
        // Without a controller the list is empty, and the gestures then find no card.
        if (m_flashCards) {
            for (const auto &object : m_flashCards->fetchedObjects())
                if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object))
                    names.append(group->recordName().value_or(QString()));
        }
        return names;
    });
    m_links = std::make_unique<annotations::ObjectHyperlinks>(*this, m_editor);
    const auto openNote = [this]() -> std::optional<store::ObjectID> {
        return m_section ? std::optional<store::ObjectID>(m_section->objectID()) : std::nullopt;
    };
    ObjectAdditions::Overlay additions;
    additions.editor = &m_editor;
    additions.factories = &manager.factories();
    additions.note = openNote;
    additions.flashCardAt = [this](const QPointF &point) -> std::optional<IndexedRecord> {
        const IndexedRecord *card = m_index.flashCardAt(point);
        // Handed out as a copy, because a pointer into the index is good only until the index
        // changes.
        return card ? std::optional<IndexedRecord>(*card) : std::nullopt;
    };
    additions.selectWhenSaved = [this](const QList<store::ObjectID> &ids, persistence::RecordEditor::Completion completion,
                                       const persistence::Result<void> &outcome) {
        selectWhenSaved(ids, std::move(completion), outcome);
    };
    // The current names are returned at each call, so the additions need no notice when the
    // selection changes.
    additions.selection = [this] { return m_selection; };
    m_additions = std::make_unique<ObjectAdditions>(std::move(additions));
    OverlayDrops::Overlay drops;
    drops.hosts = m_hosts.get();
    drops.index = &m_index;
    drops.editor = &m_editor;
    drops.additions = m_additions.get();
    drops.isOpen = [this] { return m_section != nullptr; };
    drops.ensureIndexed = [this](const QRectF &area) { ensureIndexed(area); };
    m_drops = std::make_unique<OverlayDrops>(std::move(drops));
    SelectionCommands::Overlay commands;
    commands.editor = &m_editor;
    commands.factories = &manager.factories();
    commands.main = manager.mainThreadManagedObjectContext();
    commands.index = &m_index;
    commands.note = openNote;
    commands.selection = [this] { return m_selection; };
    commands.selectedRecords = [this] { return selectedRecords(); };
    commands.selectedObjects = [this] { return selectedMoveables(); };
    // Reads one missing part, not the whole rest of the note, and integrates it at once, so the
    // members are in the index before the command goes on.
    commands.readGroupMembers = [this] {
        // Group members are read with the outliers.
        if (m_records && !m_coverage.outliersRead())
            performRead(IndexRead{IndexRead::Kind::Outliers}, true);
    };
    commands.setSelection = [this](const QStringList &names) { setSelection(names); };
    commands.selectWhenSaved = [this](const QList<store::ObjectID> &ids, persistence::RecordEditor::Completion completion,
                                      const persistence::Result<void> &outcome, LassoAfterSave lasso) {
        selectWhenSaved(ids, std::move(completion), outcome, lasso);
    };
    // This is the view's own path and not a copy. Changing the points through it sends no
    // selectionChanged by itself.
    commands.lassoPath = [this]() -> QList<QPointF> & { return *m_lassoPath; };
    commands.presenter = [this] { return m_presenter; };
    m_commands = std::make_unique<SelectionCommands>(std::move(commands));
}

FloatingView::~FloatingView()
{
    // Closing takes the delegate off the controller and stops the timers while the members they
    // use still exist.
    closeNote();
}

void FloatingView::setScrollStateSource(persistence::RecordEditor::ScrollStateSource source)
{
    m_scrollState = std::move(source);
}

std::optional<persistence::ViewState> FloatingView::currentScrollState() const
{
    return m_scrollState ? m_scrollState() : std::nullopt;
}

QString FloatingView::noteRecordName() const
{
    return m_section ? m_section->recordName().value_or(QString()) : QString();
}

// Swaps the open note in a fixed order. The old readers go, the new note is looked up, and its
// groups and flash cards are fetched. Then the old layers and index are emptied, the part in view
// is read, and the fill is started if anything is left. A failure in the first read closes the
// note again and answers false.
bool FloatingView::openNote(const store::ObjectID &noteID)
{
    deselectAll();
    m_records.reset();
    // The controller holds a plain pointer to the bridge as its delegate, so it goes before the
    // bridge does.
    m_flashCards.reset();
    m_bridge.reset();
    m_fillTimer->stop();
    m_fillAhead->reset();
    m_coverage.reset();
    // A failed read bars further reads for the note it happened in, so the flag must not carry
    // over to the next one.
    m_fillFailed = false;
    m_fillSized = false;
    m_groups.clear();
    auto main = m_manager->mainThreadManagedObjectContext();
    auto found = main->existingObjectWithID(noteID);
    m_section = found.ok() ? std::dynamic_pointer_cast<persistence::Note>(found.value()) : nullptr;
    if (!m_section)
        return false;
    m_background = m_manager->newWritingContext();
    // The live updates were given the same author name, and each change carries the author it came
    // from, so the overlay's own writes can be told from those made elsewhere.
    m_background->setTransactionAuthor(m_author);
    m_background->setAutomaticallyMergesChangesFromParent(true);
    // Every step on this note is written in its one background context. Steps written in contexts of
    // their own saved each on its own queue, in no set order: of quick successive changes to the same
    // records (a held arrow key's nudges, a style chosen again and again) an earlier one could land last
    // and stay, and a step could read the records before the one just made had reached them.
    m_editor = m_editor.writingIn(m_background);

    const QString name = noteRecordName();
    // By the saved note itself where possible: the groups' own parent column answers that without a
    // join through the notes, which matters as this runs on every open. A note not saved yet has only a
    // temporary identity, which its saved groups would no longer match.
    const store::ObjectID noteKey = m_section->objectID();
    // A saved note's groups and annotations all live in its own store; only that one is searched.
    store::PersistentStore *noteStore = noteKey.isTemporaryID() ? nullptr : noteKey.persistentStore();
    store::FetchRequestBase groupsRequest;
    groupsRequest.entityName = QStringLiteral("AnnotationGroup");
    if (noteStore)
        groupsRequest.affectedStores = {noteStore};
    groupsRequest.predicate =
        noteKey.isTemporaryID()
            ? persistence::predicateFor(QStringLiteral("parent.recordName = %@"), {name})
            : persistence::predicateFor(QStringLiteral("parent = %@"), {QVariant::fromValue(noteKey)});
    // Copied from the groups' request, so it keeps the entity and the store. Its predicate must
    // stay a narrowing of the groups' one, since the cards are picked from the groups' rows below.
    store::FetchRequestBase cardsRequest = groupsRequest;
    cardsRequest.predicate = noteKey.isTemporaryID()
        ? persistence::predicateFor(QStringLiteral("parent.recordName = %@ AND isGroup = %@ AND isFlashCard = %@"),
                                    {name, true, true})
        : persistence::predicateFor(QStringLiteral("parent = %@ AND isGroup = %@ AND isFlashCard = %@"),
                                    {QVariant::fromValue(noteKey), true, true});
    cardsRequest.sortDescriptors = {{QStringLiteral("order"), true}};
    // The flash cards are among the note's groups: one read of the groups gives both, which matters as
    // this runs on every open, most often finding no card.
    auto groups = main->executeFetch(groupsRequest);
    m_flashCards = std::make_unique<store::FetchedResultsController>(cardsRequest, main);
    // A failed read of the groups is passed on as this result's error, so the one check below
    // handles both failures.
    auto fetched = groups ? m_flashCards->performFetch(groups.value()) : store::Result<void>(groups.error());
    if (!fetched) {
        qWarning().noquote() << "AnnotationView fetchResultController: fetch failed" << fetched.errorMessage();
        m_flashCards.reset();
        return false;
    }
    // Set before the delegate is attached, because the bridge recognises the flash-card controller
    // by this pointer.
    m_flashCardsKey = m_flashCards.get();
    m_bridge = std::make_unique<FetchedResultsBridge>(*m_live, m_flashCardsKey);
    m_flashCards->setDelegate(m_bridge.get());
    m_records = std::make_unique<NoteRecords>(main, name, noteStore, *m_live);
    // Objects of another class are passed over. The list also gives the fill the number of groups
    // to make room for in the index.
    for (const auto &object : groups.value())
        if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object))
            m_groups.append(std::move(group));
    // What belongs to the old note must be gone before the new rows are taken up, or a name left
    // in the index or the layers would pass for a record of this note.
    m_pending.clear();
    m_tempLayers->removeAll();
    m_layers->removeAll();
    m_replayDrawing.clear();
    m_index.clear();
    // The annotations in view first; the rest between frames (runFill). Without a view every record is
    // live, so all are read now.
    const bool read = m_window.visible() ? readPartInView(false) : completeIndex(false);
    if (!read) {
        closeNote();
        return false;
    }
    // The reads above ran with integration off, so recordsArrived did not run for their rows. This
    // one pass comes in its place.
    m_live->reconcile();
    if (!m_coverage.isComplete()) {
        // The workers read the fill's first rows while the main thread still shows the note.
        planFillAhead();
        m_fillTimer->start();
    }
    return true;
}

void FloatingView::setShown(bool shown)
{
    // Only the root's visibility changes: the note stays open, and its layers, its reads and the
    // selection are left as they are.
    m_hosts->root()->setVisible(shown);
}

bool FloatingView::isShown() const
{
    return m_hosts->root()->isVisible();
}

// Takes the note's parts down in order of dependence. Typing ends first, since endTyping finds the
// text box through the card's layer. The timers stop before the layers and the index are emptied,
// so no slice is left waiting to run on them.
void FloatingView::closeNote()
{
    // A card's side still typed in keeps its text.
    m_cards->endTyping();
    // Detached first, so that no change is passed to the live updates while the index and the
    // layers are being taken down.
    if (m_flashCards)
        m_flashCards->setDelegate(nullptr);
    m_records.reset();
    m_flashCards.reset();
    m_flashCardsKey = nullptr;
    m_bridge.reset();
    m_pending.clear();
    m_pendingTimer->stop();
    m_fillTimer->stop();
    m_fillAhead->reset();
    m_coverage.reset();
    m_fillFailed = false;
    m_tempLayers->removeAll();
    m_layers->removeAll();
    m_replayDrawing.clear();
    m_index.clear();
    m_groups.clear();
    m_lassoPath->clear();
    m_cards->reset();
}

// Runs one read and enters it in the coverage. When a request is passed, that request is run while
// the coverage is still credited with the read, so the two must belong together. The answer is
// false without a note, after an earlier failure, or when this read fails.
bool FloatingView::performRead(const IndexRead &read, bool integrate, bool forLayers,
                               store::FetchReadAhead *readAhead, const store::FetchRequestBase *request)
{
    if (!m_records || m_fillFailed)
        return false;
    auto outcome = request ? m_records->read(*request, forLayers, readAhead) : m_records->read(read, forLayers, readAhead);
    if (!outcome) {
        // What was read stays; the rest of the note is not looked for again while it is open.
        qWarning().noquote() << "AnnotationView fetchResultController: fetch failed" << outcome.errorMessage();
        m_fillFailed = true;
        m_fillTimer->stop();
        return false;
    }
    // The coverage is updated before the records are integrated, so whatever asks during
    // integration sees this part as read and does not read it a second time.
    m_coverage.readDone(read, outcome->rows, outcome->lastTop);
    if (integrate)
        recordsArrived(outcome->arrived);
    return true;
}

// Stops at the first failure. The reads done before it keep their rows and their place in the
// coverage.
bool FloatingView::readTops(const QList<IndexRead> &reads, bool integrate, bool forLayers)
{
    for (const IndexRead &read : reads)
        if (!performRead(read, integrate, forLayers))
            return false;
    return true;
}

// Needs a visible rectangle, which both callers check for. The reads go by where a record begins,
// so the range starts kReach above the view to catch records that begin higher up and hang down
// into it. For a view from 1000 to 1800 it runs from 1000 minus kReach to 1800.
bool FloatingView::readPartInView(bool integrate)
{
    const QRectF shown = m_window.visible()->normalized();
    return readTops(m_coverage.topsIn(shown.top() - IndexCoverage::kReach, shown.bottom()), integrate, true);
}

// Reads on the spot until the coverage has nothing more to ask for, choosing each read after the
// one before it has been entered. With no note open there is nothing to read and the answer is
// true. After a failed read it is false, now and on later calls for the same note.
bool FloatingView::completeIndex(bool integrate)
{
    if (!m_records)
        return true;
    while (!m_fillFailed) {
        const std::optional<IndexRead> read = m_coverage.nextRead(fillFocus());
        if (!read)
            return true;
        if (!performRead(*read, integrate))
            return false;
    }
    return false;
}

// The height that the fill is planned around: 1400 for a view from 1000 to 1800, or 0, the origin,
// when there is no view.
double FloatingView::fillFocus() const
{
    return m_window.visible() ? m_window.visible()->normalized().center().y() : 0;
}

// Takes newly read annotations into the index and gives layers to those on live pages. A record
// that already has a layer keeps it. The others are built now or put off, depending on whether
// they meet the view.
void FloatingView::recordsArrived(const QList<std::shared_ptr<persistence::Annotation>> &arrived)
{
    QStringList later;
    for (const auto &annotation : arrived) {
        m_live->indexRecord(annotation);
        const QString name = annotation->recordName().value_or(QString());
        if (m_layers->contains(name))
            continue;
        // Looked up after indexing, because the extent is taken from the index entry. A record the
        // index did not take gets no layer here.
        const IndexedRecord *r = m_index.find(name);
        if (!r || (r->isGroup && !r->isFlashCard))
            continue;
        const QRectF extent = drawnExtent(*r);
        if (!m_window.isLive(extent))
            continue;
        // Those in view are drawn in this frame, the rest of the live pages between frames.
        const std::optional<QRectF> &visible = m_window.visible();
        // Touching edges count as in view: for a view from 100 to 500, an extent that begins at
        // 500 is built now and one that begins at 501 waits. Without a visible rectangle nothing
        // waits.
        if (!visible || (extent.bottom() >= visible->normalized().top() && extent.top() <= visible->normalized().bottom()))
            m_layers->add(annotation);
        else
            later.append(name);
    }
    m_layers->buildOutlinesAhead();
    if (!later.isEmpty()) {
        m_pending.addBuilds(later);
        m_pendingTimer->start();
    }
}

// One slice of the fill: plan the workers' reads, take up rows that have arrived until the time is
// spent, then plan again. The timer is started here only if more rows are waiting; otherwise the
// callback given to FillReadAhead starts it when there is something to do.
void FloatingView::runFill()
{
    if (!m_records || m_fillFailed)
        return;
    QElapsedTimer timer;
    timer.start();
    if (!m_fillSized) {
        // The fill reads the whole note: both tables are grown once for it, not at every doubling
        // (a rehash moves every record made so far).
        m_fillSized = true;
        // The count is just a size hint, and if it fails the tables grow as they fill. The index
        // holds the groups as well: 900 annotations and 20 groups reserve 900 records and 920
        // index entries.
        if (const store::Result<int> count = m_records->countInStore(); count && count.value() > m_records->size()) {
            m_records->reserve(count.value());
            m_index.reserve(count.value() + int(m_groups.size()));
        }
    }
    // The store's rows of the fill's reads are read on workers (FillReadAhead); here they become
    // records of the index, a slice at a time, while the workers read the next.
    planFillAhead();
    // The time is checked before a read and not during it, so a slice can run over by the length
    // of one read.
    while (timer.nsecsElapsed() < kPendingSliceNs) {
        std::optional<FillReadAhead::Arrived> arrived = m_fillAhead->takeArrived();
        if (!arrived)
            break;
        const IndexRead &read = arrived->read;
        if (read.kind == IndexRead::Kind::Tops && m_coverage.covers(read.top, read.bottom))
            continue;  // read meanwhile, around a tap say
        // The worker's request is passed only together with its rows. If no rows came back, both
        // are null and the read goes to the store from here.
        if (!performRead(read, true, false, arrived->rows ? &*arrived->rows : nullptr,
                         arrived->rows && arrived->request ? &*arrived->request : nullptr))
            return;
    }
    // Nothing is left to fetch, so the workers' reads are dropped and the timer is not started
    // again.
    if (m_coverage.isComplete()) {
        m_fillAhead->reset();
        return;
    }
    planFillAhead();
    if (m_fillAhead->hasArrived())
        m_fillTimer->start();
}

int FloatingView::fillReadsOnTheirWay() const
{
    return m_fillAhead->onTheirWay();
}

void FloatingView::planFillAhead()
{
    // The requests are made through m_records, which is used unchecked here; both callers have
    // made sure that it is set.
    m_fillAhead->planAhead(m_coverage, fillFocus(), [this](const IndexRead &read) { return m_records->request(read); });
}

// Reads what is missing around an area before something is looked up there. Only the vertical span
// counts: an area from (50, 900) to (80, 940) asks for the heights 900 to 940, whatever its width.
void FloatingView::ensureIndexed(const QRectF &area)
{
    if (!m_records || m_coverage.isComplete())
        return;
    const QRectF r = area.normalized();
    readTops(m_coverage.readsFor(r.top(), r.bottom()), true, false);
}

// Asking for the index through here finishes it first, which can mean many reads on the spot. Code
// in this class uses m_index directly where a part is enough. After a failed read the caller gets
// what had been read until then.
const RecordIndex &FloatingView::index()
{
    if (m_records && !m_coverage.isComplete())
        completeIndex(true);
    return m_index;
}

// Zoom and screen density multiplied: a zoom of 2 on a screen with ratio 1.5 gives 3. A missing
// delegate or screen counts as 1.
double FloatingView::contentsScale() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return (m_delegate ? m_delegate->zoomScale() : 1) * (screen ? screen->devicePixelRatio() : 1);
}

void FloatingView::installLayer()
{
    // The delegate supplies the replay annotations, so without one the temporary layers are taken
    // down.
    if (!m_delegate) {
        m_tempLayers->removeAll();
        return;
    }
    m_tempLayers->install(m_delegate->replayTempAnnotations(), contentsScale(), *m_layers);
}

std::optional<double> FloatingView::layerAtPoint(const QPointF &point) const
{
    if (!m_delegate || m_tempLayers->size() == 0)
        return std::nullopt;
    return m_tempLayers->layerAtPoint(point, m_delegate->replayTempAnnotations());
}

void FloatingView::advanceDrawingReplay(const QDateTime &clock)
{
    // Layers are looked up by name on every advance, so the replay needs no pointer to a layer
    // that may be dropped between two of them.
    m_replayDrawing.advance(clock, [this](const QString &name) { return m_layers->layer(name); });
}

// The window is set first, because both the read and the layer plan go by it. It is set even while
// no note is open, so that the next openNote knows which part to read.
void FloatingView::setShownRect(const std::optional<QRectF> &visible)
{
    // Within the same pages the plan stands, but records it still holds may have come into view.
    const bool moved = m_window.setVisible(visible);
    if (!isOpen())
        return;
    // A part of the note not read yet is read now, so that what comes into view is drawn in this frame.
    if (m_window.visible())
        readPartInView(true);
    if (moved || !m_pending.isEmpty())
        applyLayerWindow();
}

// Decides whether a record may have a layer. It measures the record itself and not its index
// entry, so it can also answer for one not indexed yet. Without a live span every record is
// admitted, and a selected one is admitted wherever it lies. With a span, a record that is neither
// annotation nor group is refused.
bool FloatingView::admitsLayer(const annotations::Moveable &record) const
{
    if (!m_window.live())
        return true;
    QRectF extent;
    if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(record))
        extent = drawnExtent(annotations::boundRect(*annotation), annotations::rotationAngle(*annotation),
                             annotation->linewidth().value_or(1));
    else if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(record))
        extent = drawnExtent(annotations::groupBoundRect(*group), 0, 1);
    else
        return false;
    return m_window.isLive(extent) || (!m_selection.isEmpty() && m_selection.contains(record->recordName().value_or(QString())));
}

// Brings the layers in line with the live pages. What meets the view is built now; the other
// builds and the drops are left to runPendingLayers. Building goes by isLive and dropping by
// isKept, so a layer whose record has left the live pages stays until the record fails the second
// test too.
void FloatingView::applyLayerWindow()
{
    auto main = m_manager->mainThreadManagedObjectContext();
    // By object ID, copied out of the index first: building a layer reads the store, and the index's
    // entries are valid only until its next change.
    auto build = [&](const store::ObjectID &id) {
        // Only objects that the context already holds are used; a record it does not hold gets no
        // layer in this pass.
        if (auto record = std::dynamic_pointer_cast<persistence::CoreObject>(main->objectRegisteredForID(id)))
            m_layers->add(record);
    };
    // User groups show through their members.
    auto wantsLayer = [this](const IndexedRecord &r) {
        return !(r.isGroup && !r.isFlashCard) && !m_layers->contains(r.recordName);
    };
    const std::optional<LayerWindow::Span> live = m_window.live();
    if (!live || !m_window.visible()) {
        // Every record is live: all of them now, nothing to drop.
        completeIndex(true);
        m_pending.clear();
        QList<store::ObjectID> arriving;
        for (const IndexedRecord &r : m_index.records())
            if (wantsLayer(r))
                arriving.append(r.objectID);
        loadLayerValues(arriving);
        for (const store::ObjectID &id : std::as_const(arriving))
            build(id);
        return;
    }

    // Layers well away from the view go, unless their record is selected (a selection keeps its look
    // wherever the user scrolls while it lasts); later, as they cost nothing meanwhile.
    QStringList drops;
    // A name that the index does not know is left alone, since its distance from the view cannot
    // be judged.
    for (const QString &name : m_layers->names()) {
        const IndexedRecord *r = m_index.find(name);
        if (r && !m_window.isKept(drawnExtent(*r)) && !m_selection.contains(name))
            drops.append(name);
    }
    // Records come to the live pages: the index knows where every record lies, the context holds the
    // objects the controllers fetched. Those in view are drawn in this frame; the rest, nearest first,
    // between frames.
    const QRectF visible = m_window.visible()->normalized();
    QList<store::ObjectID> now;
    // The number is the gap to the nearer edge of the view. With a view from 1000 to 1800, a
    // record that begins at 2000 gets 200 and one that ends at 700 gets 300, so the first is built
    // earlier.
    QList<std::pair<double, QString>> later;
    for (const IndexedRecord *r : m_index.meetingSpan(live->top, live->bottom)) {
        if (!wantsLayer(*r))
            continue;
        const QRectF extent = drawnExtent(*r);
        if (extent.bottom() >= visible.top() && extent.top() <= visible.bottom())
            now.append(r->objectID);
        else
            later.append({extent.top() > visible.bottom() ? extent.top() - visible.bottom()
                                                          : visible.top() - extent.bottom(),
                          r->recordName});
    }
    loadLayerValues(now);
    for (const store::ObjectID &id : std::as_const(now))
        build(id);
    m_layers->buildOutlinesAhead();
    // A stable sort, so records at the same distance keep the order in which the index gave them.
    std::stable_sort(later.begin(), later.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList builds;
    builds.reserve(later.size());
    for (const auto &entry : std::as_const(later))
        builds.append(entry.second);
    m_pending.plan(std::move(builds), std::move(drops));
    if (!m_pending.isEmpty())
        m_pendingTimer->start();
}

// One slice of the planned builds and drops, ended by the time budget, with the timer started
// again while work is left. If the note was closed meanwhile, the plan is thrown away.
void FloatingView::runPendingLayers()
{
    if (!isOpen()) {
        m_pending.clear();
        return;
    }
    // A slice builds a few dozen layers at most; their values come in one read.
    constexpr qsizetype kBuildsReadAhead = 64;
    QList<store::ObjectID> upcoming;
    // Names that have gone from the index or have a layer by now are left out, so no values are
    // read for them.
    for (const QString &name : m_pending.nextBuilds(kBuildsReadAhead))
        if (const IndexedRecord *r = m_index.find(name); r && !m_layers->contains(name))
            upcoming.append(r->objectID);
    loadLayerValues(upcoming);
    const bool more = m_pending.runSlice(
        kPendingSliceNs, [this](const QString &name) { buildPendingLayer(name); },
        [this](const QString &name) { dropPendingLayer(name); });
    if (more)
        m_pendingTimer->start();
}

// Loads the values that the fetch left out for several records in one read, before they are
// needed. For fewer than two there is nothing to gather into one read, so the call does nothing.
// Records that the context does not hold are passed over.
void FloatingView::loadLayerValues(const QList<store::ObjectID> &ids)
{
    if (ids.size() < 2)
        return;
    auto main = m_manager->mainThreadManagedObjectContext();
    QList<std::shared_ptr<store::ManagedObject>> objects;
    objects.reserve(ids.size());
    for (const store::ObjectID &id : ids)
        if (auto object = main->objectRegisteredForID(id))
            objects.append(std::move(object));
    main->loadLeftOutValues(objects);
}

// Prepares the outlines that a lasso is about to be tested against. The index narrows by height
// alone, and the intersection test then leaves out records to the left or right of the area. An
// expired outline source is skipped, as the object behind it is gone.
void FloatingView::loadOutlineValues(const QRectF &area)
{
    QList<store::ObjectID> ids;
    for (const IndexedRecord *r : m_index.meetingSpan(area.top(), area.bottom()))
        if (!r->outlineSource.expired() && drawnExtent(*r).intersects(area))
            ids.append(r->objectID);
    loadLayerValues(ids);
}

void FloatingView::buildPendingLayer(const QString &recordName)
{
    // The record may have gone, moved away or got its layer from a live update since the plan.
    const IndexedRecord *r = m_index.find(recordName);
    if (!r || m_layers->contains(recordName) || !m_window.isLive(drawnExtent(*r)))
        return;
    auto main = m_manager->mainThreadManagedObjectContext();
    auto record = std::dynamic_pointer_cast<persistence::CoreObject>(main->objectRegisteredForID(r->objectID));
    // add answers false when it made no layer, for example because admitsLayer refused the record,
    // and then there is no outline to prepare.
    if (!record || !m_layers->add(record))
        return;
    // A stroke's outline is otherwise made when it is first painted, inside the frame that scrolls it in.
    annotations::IAnnotLayer *layer = m_layers->layer(recordName);
    // path() is called for its effect, which is to make the put-off outline now; the returned path
    // is not used.
    if (auto *shape = layer ? dynamic_cast<annotations::ShapeLayerItem *>(layer->layer()) : nullptr)
        if (shape->hasDeferredPath())
            shape->path();
}

// Tested again at the time of the drop: since the plan was made the view may have come back or the
// record may have been selected, and in both cases the layer stays.
void FloatingView::dropPendingLayer(const QString &recordName)
{
    const IndexedRecord *r = m_index.find(recordName);
    if (r && !m_window.isKept(drawnExtent(*r)) && !m_selection.contains(recordName))
        m_layers->remove(recordName);
}

// The flash cards come first, then the annotations held so far in their order. While the fill is
// still running, the list covers just the part of the note that has been read.
QList<annotations::Moveable> FloatingView::shownRecords() const
{
    QList<annotations::Moveable> records;
    if (m_flashCards)
        for (const auto &object : m_flashCards->fetchedObjects())
            if (auto moveable = std::dynamic_pointer_cast<persistence::CoreObject>(object))
                records.append(moveable);
    if (m_records)
        records += m_records->heldByOrder();
    return records;
}

// Sets a selection that no lasso outlines, so the path goes. If there was a path, the signal is
// sent even for unchanged names, because the outline on screen has to go too.
void FloatingView::setSelection(const QStringList &recordNames)
{
    const bool hadLasso = !m_lassoPath->isEmpty();
    m_lassoPath->clear();
    replaceSelection(recordNames, hadLasso);
}

// Leaves the path to the caller, who says through lassoChanged whether it is different now. The
// names are compared in order, so a selection of A, B replaced by B, A counts as a change and is
// announced.
void FloatingView::replaceSelection(const QStringList &recordNames, bool lassoChanged)
{
    if (m_selection == recordNames && !lassoChanged)
        return;
    m_selection = recordNames;
    emit selectionChanged();
}

// Gives copies in selection order, which stay good when the index changes. Names that are not in
// the index are left out, so the list can be shorter than the selection.
QList<IndexedRecord> FloatingView::selectedRecords() const
{
    QList<IndexedRecord> records;
    for (const QString &name : m_selection)
        if (const IndexedRecord *r = m_index.find(name))
            records.append(*r);
    return records;
}

bool FloatingView::isAnnotationSelected(const persistence::Annotation &annotation) const
{
    return m_selection.contains(annotation.recordName().value_or(QString()));
}

// Takes the name out without a signal and notes that something was removed. refreshSelectionView
// announces it afterwards, so several removals can share one signal.
bool FloatingView::removeFromSelection(const QString &recordName)
{
    if (!m_selection.contains(recordName))
        return false;
    m_selection.removeAll(recordName);
    m_selectionPurged = true;
    return true;
}

void FloatingView::refreshSelectionView()
{
    // The flag is read and cleared before the path is looked at, so a removal made without a lasso
    // does not affect a later refresh. With a path, the lasso is run again in its last mode over
    // the records that are left.
    if (std::exchange(m_selectionPurged, false) && !m_lassoPath->isEmpty()) {
        m_selection = selectByLasso(m_index, *m_lassoPath, m_selection, m_lassoMode).selection;
        if (m_selection.isEmpty())
            m_lassoPath->clear();
    }
    emit selectionChanged();
}

void FloatingView::announceSelectionDeleted()
{
    if (m_presenter)
        m_presenter->showAlert(
            QStringLiteral("Your selection has been deleted by another shared member or at another device."));
}

QList<annotations::Moveable> FloatingView::selectedMoveables() const
{
    QList<annotations::Moveable> records;
    auto main = m_manager->mainThreadManagedObjectContext();
    for (const IndexedRecord &r : selectedRecords())
        if (auto object = std::dynamic_pointer_cast<persistence::CoreObject>(main->objectWithID(r.objectID)))
            records.append(object);
    return records;
}

// Turns the records of an edit into the new selection and then passes the outcome on as it came.
// The selection is in place before the completion runs, so the completion can work with it. A
// record that is neither annotation nor group adds its name but no bounds.
void FloatingView::selectWhenSaved(const QList<store::ObjectID> &ids, persistence::RecordEditor::Completion completion,
                                   const persistence::Result<void> &outcome, LassoAfterSave lasso)
{
    QStringList names;
    QList<QRectF> bounds;
    auto main = m_manager->mainThreadManagedObjectContext();
    for (const store::ObjectID &id : ids) {
        auto object = main->objectWithID(id);
        if (auto annotation = std::dynamic_pointer_cast<persistence::Annotation>(object)) {
            names.append(annotation->recordName().value_or(QString()));
            bounds.append(annotations::boundRect(*annotation));
        } else if (auto group = std::dynamic_pointer_cast<persistence::AnnotationGroup>(object)) {
            names.append(group->recordName().value_or(QString()));
            bounds.append(annotations::groupBoundRect(*group));
        } else if (auto record = std::dynamic_pointer_cast<persistence::CoreObject>(object)) {
            names.append(record->recordName().value_or(QString()));
        }
    }
    // Drop clears the path through setSelection. Keep leaves it and announces the selection only
    // if the names differ. AroundPasted draws a new path around the bounds, so the signal must go
    // out even for the same names.
    switch (lasso) {
    case LassoAfterSave::Drop:
        setSelection(names);
        break;
    case LassoAfterSave::Keep:
        replaceSelection(names, false);
        break;
    case LassoAfterSave::AroundPasted:
        *m_lassoPath = pastedLassoPath(bounds);
        replaceSelection(names, true);
        break;
    }
    if (completion)
        completion(outcome);
}

// Takes a tap through stages, and the first that applies decides: a menu handle of the selection,
// the hit test, entering an open group, the link menu, and last a change of selection. A tap that
// hits nothing gives an empty outcome and leaves the selection as it was.
FloatingView::TapOutcome FloatingView::tapSelect(const QPointF &point, Qt::KeyboardModifiers modifiers,
                                                 double zoomScale, bool formBuildTool, bool wasSelecting,
                                                 const std::optional<MenuHandles> &menuHandles)
{
    // Handles are tried before any read or hit test, and only for a selection without a lasso
    // path. A tap on one asks for the menu there and leaves the selection alone.
    if (menuHandles && m_lassoPath->isEmpty() && !m_selection.isEmpty())
        if (const std::optional<QRectF> handle = menuHandleAt(*menuHandles, point))
            return {true, *handle, std::nullopt, false};
    // Records a tap may reach: within the hit slack (10 points on screen, a shape's half line) of the point.
    const double slack = 20 + 10 / (zoomScale > 0 ? zoomScale : 1);
    ensureIndexed(QRectF(point, point).adjusted(-slack, -slack, slack, slack));
    TapContext context;
    context.zoomScale = zoomScale;
    context.formBuildTool = formBuildTool;
    // A group can count as open only while it is selected, so one tap selects the group and a
    // later one can reach into it.
    for (const IndexedRecord &r : selectedRecords())
        if (r.isGroup && groupMembersSelectable(r))
            context.openGroups.append(r.recordName);
    m_activeRecord.clear();
    const std::optional<QString> active = hitTest(m_index, point, context);
    if (!active)
        return {};
    m_activeRecord = *active;
    const IndexedRecord *record = m_index.find(*active);
    TapOutcome outcome;
    outcome.taken = true;
    if (context.openGroups.contains(*active)) {
        // A tap on an open group where none of its members lies enters it: a card's showing side is typed
        // in, once the selection (whose end may change the editor's mode) is gone.
        deselectAll();
        m_cards->beginTyping(*active);
        outcome.enteredCard = *active;
        return outcome;
    }
    const bool plain = !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QRectF menuRect = tapMenuRect(*record, 1);
    // The link menu comes up for a linked annotation that is not selected yet. Once it is
    // selected, or with a modifier key held, the tap goes on to the ordinary selection below, as
    // it does when there is no presenter to show the menu.
    if (record->hasLink && !record->isGroup && plain && !m_selection.contains(*active)) {
        auto linked = std::dynamic_pointer_cast<persistence::Annotation>(
            m_manager->mainThreadManagedObjectContext()->objectWithID(record->objectID));
        if (linked && presenter()) {
            // The menu's answer can come after this view has gone, so the callback holds it
            // weakly.
            m_links->showLinkMenu(linked, [self = QPointer(this), menuRect] {
                if (self)
                    self->showActiveAnnotationMenu(menuRect);
            });
            outcome.linkMenuShown = true;
            return outcome;
        }
    }
    setSelection(selectionAfterTap(m_selection, *active, modifiers));
    // A plain tap on a line asks for the menu straight away; for other kinds the caller must have
    // been selecting already. A tap that left nothing selected asks for none.
    if (!m_selection.isEmpty() && plain && (record->kind == annotations::AnnotationKind::Line || wasSelecting))
        outcome.menuAt = menuRect;
    return outcome;
}

// The record may have gone while the link menu was open, so it is looked up again first. The
// selection is set before the signal, so receivers find the tapped record selected.
void FloatingView::showActiveAnnotationMenu(const QRectF &rect)
{
    if (m_activeRecord.isEmpty() || !m_index.find(m_activeRecord))
        return;
    setSelection({m_activeRecord});
    emit selectionMenuRequested(rect);
}

// The record's fields are read on its own queue and copied. The view's callbacks keep those copies
// and a weak pointer to this object, so they do not hold on to the record. No video gives no view.
std::unique_ptr<QGraphicsWidget> FloatingView::makeVideoView(const std::shared_ptr<persistence::Annotation> &video)
{
    if (!video)
        return nullptr;
    QString videoId;
    annotations::performOnRecordQueue(*video, [&] { videoId = video->videoid().value_or(QString()); });
    auto view = std::make_unique<VideoLinkView>(videoId);
    if (m_videoCommentsOpener) {
        QString recordName;
        annotations::performOnRecordQueue(*video, [&] { recordName = video->recordName().value_or(QString()); });
        view->setCommentsRequested([opener = m_videoCommentsOpener, recordName] { opener(recordName); });
    }
    view->setPlayRequested([self = QPointer(this)](const QUrl &address) {
        if (!self || !self->presenter())
            return;
        // The answer may arrive later, when this object or its presenter has gone, so both are
        // checked again before the alert.
        self->presenter()->openExternally(address, [self, address](bool opened) {
            if (!opened && self && self->presenter())
                self->presenter()->showAlert(annotations::ObjectHyperlinks::kCannotOpen + address.toString());
        });
    });
    return view;
}

// Tries the tap candidates from last to first and stops at the first video that takes the tap. A
// video without a layer or with a hidden view is passed over. The point is in the root's
// coordinates and is mapped into the view's own before the test.
bool FloatingView::playVideoAt(const QPointF &point)
{
    const auto &candidates = m_index.tapCandidates();
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        if ((*it)->kind != annotations::AnnotationKind::YoutubeVideo)
            continue;
        annotations::IAnnotLayer *layer = m_layers->layer((*it)->recordName);
        auto *video = layer ? dynamic_cast<VideoLinkView *>(layer->view()) : nullptr;
        if (video && video->isVisible() && video->tapAt(video->mapFromItem(m_hosts->root(), point)))
            return true;
    }
    return false;
}

// Reads and indexes the area before testing, because records in a part not read yet would
// otherwise be missed. The current selection goes in along with the mode, so the outcome can build
// on it.
LassoOutcome FloatingView::lassoSelect(const QList<QPointF> &lasso, LassoMode mode)
{
    if (!lasso.isEmpty()) {
        // Grown by 1 on each side so that a flat lasso still has an area: a stroke from (10, 50)
        // to (90, 50) covers 9 to 91 across and 49 to 51 down.
        const QRectF area = QPolygonF(lasso).boundingRect().adjusted(-1, -1, 1, 1);
        ensureIndexed(area);
        loadOutlineValues(area);
    }
    LassoOutcome outcome = selectByLasso(m_index, lasso, m_selection, mode);
    // Kept so that refreshSelectionView can run the same lasso again after a selected record was
    // removed.
    m_lassoMode = mode;
    // The path stays as the outline of what it caught; one that caught nothing goes.
    if (outcome.selection.isEmpty())
        m_lassoPath->clear();
    else
        *m_lassoPath = lasso;
    replaceSelection(outcome.selection, true);
    return outcome;
}

// Makes the view for one flash card with the same host, editor and main context as the layers
// have. The editor goes in by address, so the card also follows it when openNote gives it another
// context to write in.
std::unique_ptr<annotations::FlashCardView>
FloatingView::makeFlashCardView(const std::shared_ptr<persistence::AnnotationGroup> &group)
{
    annotations::LayerEnvironment environment;
    environment.host = this;
    environment.editor = &m_editor;
    environment.mainContext = m_manager->mainThreadManagedObjectContext().get();
    auto card = std::make_unique<annotations::IFlashCardView>(environment);
    card->setAnnotationGroup(group);
    card->endEditingCallback = [self = QPointer(this)] {
        if (!self)
            return;
        // The gestures are told first, so whoever receives the signal finds typedText up to date.
        self->m_cards->typingEnded();
        emit self->cardTextEditingEnded();
    };
    return card;
}

// The way an arrow key moves the selection, with y growing downwards. Left with Shift gives (-10,
// 0), and Down without it gives (0, 1). Any other key gives no step, which tells the caller that
// it is not a nudge.
std::optional<QPointF> nudgeStep(int key, Qt::KeyboardModifiers modifiers)
{
    const double step = modifiers & Qt::ShiftModifier ? 10 : 1;
    switch (key) {
    case Qt::Key_Left:
        return QPointF(-step, 0);
    case Qt::Key_Right:
        return QPointF(step, 0);
    case Qt::Key_Up:
        return QPointF(0, -step);
    case Qt::Key_Down:
        return QPointF(0, step);
    default:
        return std::nullopt;
    }
}

}  // namespace overlay
