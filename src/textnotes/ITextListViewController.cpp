/*
 * Drives the text list of one note: it reads paragraphs through m_coreData, lays them out into
 * m_frames and hands the view a snapshot together with those frames. Structural edits change the
 * store objects, build a new snapshot, run calcCellFrames and then applySnapshot, in that order,
 * because applySnapshot passes on whatever m_frames holds. Typing takes a cheaper path that
 * measures one paragraph and starts a countdown to a save. Item numbers are positions in
 * m_snapshot and go stale once another snapshot is applied. After a note opens, measuring
 * continues in chunks, and a generation counter retires chunks that no longer apply.
 */
#include "textnotes/ITextListViewController.h"

#include "platform/pdf/DefaultPageSize.h"
#include "persistence/TextHelpers.h"
#include "persistence/entities/TParagraphCodable.h"
#include "persistence/fetch/FetchHelpers.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/foundation/TimingLog.h"
#include "platform/text/TextAttributes.h"
#include "textnotes/ITextDragItem.h"
#include "textnotes/ITextListViewControllerDelegate.h"
#include "textnotes/ParagraphDrop.h"
#include "textnotes/TextListView.h"
#include "textnotes/TextStructure.h"

#include <QDebug>
#include <QScopedValueRollback>

#include <algorithm>
#include <cmath>

using persistence::TParagraph;
using persistence::TToggleType;

namespace textnotes {

namespace {

// Three ticks of 500 ms make the pause before typing is saved. A change refills the count without
// restarting a running timer, so the save comes between 1.0 and 1.5 seconds after the last change.
constexpr int kSaveTicks = 3;
constexpr int kSaveTickMilliseconds = 500;
// When a note opens, paragraphs starting in its first this many points are measured at once (more than
// a tall window shows at the smallest zoom of a notebook); the rest follow in chunks of this many.
constexpr double kFirstMeasuredHeight = 2400;
constexpr int kMeasureChunk = 120;

text::AttributedString emptyTextIn(const QFont &font)
{
    Q_UNUSED(font);
    return text::AttributedString();
}

}  // namespace

// The timer is only configured here; textDidChange starts it.
ITextListViewController::ITextListViewController(persistence::PersistenceManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager)
{
    m_coreData.setDelegate(this);
    m_timer.setInterval(kSaveTickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, &ITextListViewController::saveTimerTick);
}

// Detaching first means m_coreData holds no pointer to a controller that is being destroyed.
ITextListViewController::~ITextListViewController()
{
    m_coreData.setDelegate(nullptr);
}

// No note, or a note whose flag is unset, counts as not a notebook. Layout, drops and inline
// objects do nothing then, and the snapshot holds temporary paragraphs alone.
bool ITextListViewController::isNotebook() const
{
    return m_section && m_section->isNotebook().value_or(false);
}

// The old note's frames, snapshot and objects are cleared before anything can return, so no exit
// leaves them behind. Binding m_coreData comes before all reading, because the paragraphs and the
// context are reached through it.
void ITextListViewController::loadNote(const std::shared_ptr<persistence::Note> &note, bool isThumbnail)
{
    m_section = note;
    m_isThumbnail = isThumbnail;
    m_frames = {};
    m_prevFrames = {};
    m_snapshot = {};
    m_objects.clear();
    if (!note) {
        m_coreData.unbind();
        return;
    }
    if (auto bound = m_coreData.fetchNoteResultController(note); !bound) {
        // Nothing of the note's text can be read or followed: the list shows none of it (no paragraph is
        // made over text that may be there) and the host tells the user.
        m_section.reset();
        // Raising the generation retires chunks still queued for the previous note, and the
        // infinite limit ends its background measuring before the empty snapshot is shown.
        ++m_measureGeneration;
        m_measureBelow = std::numeric_limits<double>::infinity();
        applySnapshot(TextSnapshot(), false);
        emit fetchFailed(bound.errorMessage());
        return;
    }
    if (isNotebook()) {
        // Adding a paragraph writes to the store, so a thumbnail or a read-only list shows an
        // empty note as it is.
        if (note->blocks().isEmpty() && !isThumbnail && !m_readOnly)
            ensureFirstParagraph();
        // A stored width below 0.1 counts as none. The list then follows the view: the delegate's
        // width is used when there is a delegate, otherwise the width from before, or the default
        // page if that too is below 0.1.
        if (const auto width = note->cvWidth(); width && *width >= 0.1f) {
            m_param.viewMode = VIEWMODE::FixedWidth;
            m_param.cvWidth = *width;
        } else {
            m_param.viewMode = VIEWMODE::FollowsView;
            if (m_param.cvWidth < 0.1) {
                m_param.cvWidth = pdf::kDefaultPageWidth;
                m_param.cvHeight = pdf::kDefaultPageHeight;
            }
            if (m_delegate)
                m_param.cvWidth = m_delegate->textListWidth();
        }
    }
    m_param.cvMinScale = isThumbnail ? 0.0001 : (isNotebook() ? 0.5 : 0.2);
    ++m_measureGeneration;
    // With a top inset of 20 the limit is 2420. It has to be set before calcCellFrames, which
    // passes it to the layout.
    m_measureBelow = m_param.cvTopInset + kFirstMeasuredHeight;
    m_measureCursor = 0;
    TextSnapshot snapshot = snapshotForCurrentState();
    // The objects are loaded before the layout because calcCellFrames makes them follow the new
    // frames.
    m_objects.load(snapshot.main());
    calcCellFrames(snapshot);
    applySnapshot(std::move(snapshot), false);
    // Without estimates the frames are already final and the limit is lifted. Otherwise a
    // zero-delay timer lets waiting events run before the first chunk, and the captured generation
    // ties that chunk to this load.
    if (m_frames.estimatedCount == 0) {
        m_measureBelow = std::numeric_limits<double>::infinity();
    } else {
        QPointer<ITextListViewController> self(this);
        const int generation = m_measureGeneration;
        QTimer::singleShot(0, this, [self, generation] {
            if (self)
                self->measureNextChunk(generation);
        });
    }
}

// Measures up to kMeasureChunk paragraphs and queues itself again until the cursor reaches the
// end. Paragraphs for which measureParagraphAtFrame returns false advance the cursor without using
// up the chunk. With 300 to measure, the runs take 120, 120 and 60, and the last one finishes. The
// cursor is a position in the current snapshot, so edits between chunks may shift paragraphs past
// it; the unlimited layout in finishMeasuring covers the whole list again.
void ITextListViewController::measureNextChunk(int generation)
{
    if (generation != m_measureGeneration || !isMeasuringInBackground() || !m_section)
        return;
    const auto &shown = m_snapshot.main();
    int measured = 0;
    while (m_measureCursor < shown.size() && measured < kMeasureChunk) {
        if (measureParagraphAtFrame(*shown[m_measureCursor], m_frames, m_param, m_measurer))
            ++measured;
        ++m_measureCursor;
    }
    if (m_measureCursor < shown.size()) {
        QPointer<ITextListViewController> self(this);
        QTimer::singleShot(0, this, [self, generation] {
            if (self)
                self->measureNextChunk(generation);
        });
        return;
    }
    finishMeasuring();
}

// The limit is lifted before the layout, so this pass estimates nothing, and the raised generation
// drops a chunk that is still queued. The paragraphs shown are the same, so the view gets new
// frames without a new snapshot. A second call returns at once.
void ITextListViewController::finishMeasuring()
{
    if (!isMeasuringInBackground())
        return;
    ++m_measureGeneration;
    m_measureBelow = std::numeric_limits<double>::infinity();
    calcCellFrames(m_snapshot);
    if (m_view)
        m_view->applyFrames(m_frames);
}

// The countdown is dropped here, not saved. A caller that wants the last typing stored runs
// flushPendingSave before closing.
void ITextListViewController::closeNote()
{
    stopTimer();
    ++m_measureGeneration;
    m_measureBelow = std::numeric_limits<double>::infinity();
    m_section.reset();
    m_coreData.unbind();
}

void ITextListViewController::ensureFirstParagraph()
{
    // An empty notebook starts with one empty paragraph, not an undoable change.
    if (addEmptyParagraph())
        saveContext(false, true);
}

// Callers run this after their deletions and before updateUI, so that the new paragraph shows at
// once. It asks the store because m_snapshot still lists what was just deleted.
void ITextListViewController::keepOneParagraph()
{
    // An edit that took the last paragraph would leave nothing to click: a new empty one goes into the
    // edit's own save, so it is part of that change (undone with it), not a change of its own.
    if (isNotebook() && !m_isThumbnail && m_coreData.allParagraphs().isEmpty())
        addEmptyParagraph();
}

// Builds from the outside in: block, column, paragraph. The creators set no order, so the block
// and the column are placed explicitly; the paragraph joins the column at creation and has no
// neighbours to be ordered against. Without a context there is no block, and false tells the
// caller that there is nothing to save.
bool ITextListViewController::addEmptyParagraph()
{
    auto block = m_coreData.createBlock();
    if (!block)
        return false;
    m_coreData.moveBlocks({block}, 0);
    auto column = m_coreData.createColumn(block);
    ITextCoreData::moveColumns({column}, block, 0);
    column->setWidthPercent(1.0f);
    auto paragraph = m_coreData.createParagraph(emptyTextIn(m_param.mainFont), 0, TToggleType::Nothing, column);
    if (paragraph)
        paragraph->setIsExpanded(true);
    return true;
}

// Reads the store afresh and adds m_tempParagraphs, so a rebuild during replay keeps the temporary
// cells.
TextSnapshot ITextListViewController::snapshotForCurrentState() const
{
    foundation::pushTimingMark();
    TextSnapshot snapshot = isNotebook() ? snapshotOfParagraphs(m_coreData.allParagraphs(), m_tempParagraphs)
                                         : TextSnapshot({}, m_tempParagraphs);
    foundation::logElapsedTime(QStringLiteral("snapshotForCurrentState speed "));
    return snapshot;
}

// Lays out the snapshot into m_frames and keeps the former frames in m_prevFrames, so the objects
// can follow the difference. The layout gets all paragraphs of the note besides the shown ones. It
// does not touch the view: the caller follows with applySnapshot, or with applyFrames when the
// same paragraphs stay shown.
void ITextListViewController::calcCellFrames(const TextSnapshot &snapshot)
{
    if (!isNotebook())
        return;
    const double oldHeight = m_param.cvHeight;
    m_prevFrames = std::move(m_frames);
    // The qualified name is needed because this method hides the free function of the same name.
    m_frames = textnotes::calcCellFrames(snapshot, m_coreData.allParagraphs(), m_param, m_measurer, m_measureBelow);
    m_param.emptyHeight = m_frames.emptyHeight;
    m_param.cvHeight = m_frames.cvHeight;
    // The delegate hears of a size only when the height changed, for example from 900 to 920. A
    // layout that ends at the same height stays silent.
    if (m_param.cvHeight != oldHeight && m_delegate) {
        m_delegate->textListDidZoom(true, m_param.cvWidth, m_param.cvHeight, 1);
        m_delegate->textListContentHeightDidChange(m_param.cvWidth, m_param.cvHeight);
    }
    if (m_delegate)
        m_objects.followFrames(m_frames, m_prevFrames, m_coreData.context(), *m_delegate);
}

void ITextListViewController::applySnapshot(TextSnapshot snapshot, bool animated)
{
    m_snapshot = std::move(snapshot);
    // calcCellFrames replaces m_frames as a whole, so the temporary locations have to be put back
    // before the view sees the frames.
    m_frames.tempLocations = m_snapshot.temp().isEmpty() ? QList<QRectF>() : m_tempLocations;
    if (m_view)
        m_view->applySnapshot(m_snapshot, m_frames, animated);
}

// Joins the delegate's replay annotations with its cell frames by record name. Annotations that
// are not paragraphs or have no frame are skipped. Both lists grow in the same step, so one index
// names a paragraph and its location; tempParagraphAtPoint relies on that.
void ITextListViewController::showTempParagraphs()
{
    TextSnapshot snapshot = m_snapshot;
    m_tempParagraphs.clear();
    m_tempLocations.clear();
    if (!m_delegate)
        return;
    const QHash<QString, QRectF> frames = m_delegate->tempCellFrames();
    for (const ReplayTempObject &shown : m_delegate->replayTempAnnotations()) {
        auto paragraph = std::dynamic_pointer_cast<TParagraph>(shown.object);
        if (!paragraph)
            continue;
        const auto frame = frames.constFind(paragraph->recordName().value_or(QString()));
        if (frame == frames.cend())
            continue;
        m_tempParagraphs.append(std::move(paragraph));
        m_tempLocations.append(*frame);
    }
    if (m_tempParagraphs.isEmpty())
        return;
    snapshot.setTemp(m_tempParagraphs);
    applySnapshot(std::move(snapshot), false);
    qDebug().noquote() << "Temp cell exists";
}

// The member lists are cleared even when the snapshot shows no temporary cells, because
// snapshotForCurrentState would otherwise bring them back at the next rebuild.
void ITextListViewController::removeTempParagraphs()
{
    m_tempParagraphs.clear();
    m_tempLocations.clear();
    if (m_snapshot.temp().isEmpty())
        return;
    TextSnapshot snapshot = m_snapshot;
    snapshot.setTemp({});
    applySnapshot(std::move(snapshot), false);
}

// The first temporary cell containing the point decides, even if cells overlap. Its time is looked
// up in the delegate's current annotations by record name, so an annotation that has gone since
// the cells were shown gives no time.
std::optional<double> ITextListViewController::tempParagraphAtPoint(QPointF point)
{
    if (m_snapshot.temp().isEmpty() || !m_delegate)
        return std::nullopt;
    const QList<QRectF> &locations = m_frames.tempLocations;
    for (int i = 0; i < m_snapshot.temp().size() && i < locations.size(); ++i) {
        if (!locations[i].contains(point))
            continue;
        const QString name = m_snapshot.temp()[i]->recordName().value_or(QString());
        for (const ReplayTempObject &shown : m_delegate->replayTempAnnotations()) {
            if (shown.object && shown.object->recordName().value_or(QString()) == name)
                return shown.time;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// This full rebuild suits changes that can show, hide or remove several paragraphs. Edits whose
// effect on the list is known, such as a split or an indent, patch a copy of m_snapshot instead.
// Look item numbers up again afterwards.
void ITextListViewController::updateUI(bool animated)
{
    foundation::pushTimingMark();
    TextSnapshot snapshot = snapshotForCurrentState();
    calcCellFrames(snapshot);
    applySnapshot(std::move(snapshot), animated);
    foundation::logElapsedTime(QStringLiteral("updateUI speed "));
}

// A note with its own fixed width ignores the view's width. An unchanged width returns early and
// saves a full layout.
void ITextListViewController::setPageWidth(double width)
{
    if (!m_section || m_param.viewMode != VIEWMODE::FollowsView || width <= 0 || width == m_param.cvWidth)
        return;
    m_param.cvWidth = width;
    calcCellFrames(m_snapshot);
    if (m_view)
        m_view->applyFrames(m_frames);
}

bool ITextListViewController::isParagraphShown(const TParagraph &paragraph) const
{
    return m_snapshot.contains(&paragraph);
}

// Answers true where the whole view must be rebuilt. The other branches bring the cover, the cell
// or the frames up to date themselves and answer false.
bool ITextListViewController::paragraphValueChanged(TParagraph &paragraph, const QString &key, const QVariant &,
                                                    const QVariant &newValue)
{
    // Covers and inline bounds count whether or not the paragraph shows.
    if (key == QLatin1String("isCovered") || key == QLatin1String("isCoveredHidden")) {
        m_objects.updateCover(paragraph);
        return false;
    }
    if (key == QLatin1String("inlineboundx") || key == QLatin1String("inlineboundwidth") ||
        key == QLatin1String("inlineboundheight")) {
        paragraph.shouldReload = true;
        return true;
    }
    static const QStringList cellKeys{QStringLiteral("textData"), QStringLiteral("indentLevel"), QStringLiteral("isExpanded"),
                                      QStringLiteral("paragraphType"), QStringLiteral("toggleType")};
    if (!cellKeys.contains(key) || !m_snapshot.contains(&paragraph))
        return false;
    // There is no cell when there is no view or the view has none for this paragraph. A cell
    // therefore implies a view, which is why the branches below use m_view without a further test
    // once they have one.
    const std::optional<TextListView::ShownCell> cell = m_view ? m_view->shownCell(paragraph) : std::nullopt;
    if (key == QLatin1String("textData")) {
        if (cell && paragraph.attributedText() != cell->text)
            m_view->showStoredText(paragraph);
        // Only this paragraph is measured again (its measure was dropped); the others move when its
        // cell's height changed.
        const QString name = paragraph.recordName().value_or(QString());
        // The height is read before the layout replaces m_frames. Going from 20 to 40 moves the
        // cells below; staying at 20 leaves the view alone.
        const double before = m_frames.cellFrames.value(name).height();
        calcCellFrames(m_snapshot);
        if (m_view && m_frames.cellFrames.value(name).height() != before)
            m_view->applyFrames(m_frames);
        return false;
    }
    if (key == QLatin1String("indentLevel") || key == QLatin1String("isExpanded")) {
        // The cell is compared with the new value, so an indent of 2 arriving for a cell that
        // shows 2 needs nothing. Without a cell there is nothing to compare, and the paragraph
        // counts as changed.
        const bool differs = !cell || (key == QLatin1String("indentLevel") ? cell->indentLevel != newValue.toInt()
                                                                           : cell->isExpanded != newValue.toBool());
        if (differs)
            paragraph.shouldReload = true;
        return differs;
    }
    if (key == QLatin1String("paragraphType")) {
        if (cell && cell->paragraphType != paragraph.paragraphType().value_or(0))
            m_view->rebindCell(paragraph);
        return false;
    }
    // toggleType. An open toggle without children has room for its placeholder line: the frames follow.
    if (cell && cell->toggleType != qint16(paragraph.toggleTypeValue())) {
        m_view->updateToggleButton(paragraph);
        calcCellFrames(m_snapshot);
        m_view->applyFrames(m_frames);
    }
    return false;
}

// True lets the view apply the replacement itself; false means it was handled here. A lone tab
// indents the paragraph, tabs inside longer text are removed, and a line break splits the
// paragraph.
bool ITextListViewController::shouldChangeText(int item, const text::AttributedString &current, int location,
                                               int length, const text::AttributedString &replacement)
{
    foundation::pushTimingMark();
    if (replacement.string() == QStringLiteral("\t")) {
        indentParagraph(1, item);
        foundation::logElapsedTime(QStringLiteral("shouldChangeText speed"));
        return false;
    }
    text::AttributedString cleaned = replacement;
    const bool hadTabs = cleaned.string().contains(QLatin1Char('\t'));
    if (hadTabs) {
        // Copying piece by piece with mid, instead of rebuilding from the plain string, keeps the
        // attributes of the characters that stay.
        text::AttributedString withoutTabs;
        for (int i = 0; i < cleaned.length(); ++i) {
            if (cleaned.string().at(i) != QLatin1Char('\t'))
                withoutTabs.append(cleaned.mid(i, 1));
        }
        cleaned = withoutTabs;
    }
    if (!cleaned.string().contains(QLatin1Char('\n')) && !cleaned.string().contains(QChar::ParagraphSeparator)) {
        foundation::logElapsedTime(QStringLiteral("shouldChangeText speed"));
        if (!hadTabs)
            return true;
        // The view cannot apply a filtered replacement itself: store it as the new text.
        text::AttributedString edited = current;
        edited.replace(location, length, cleaned);
        storeEditedText(item, edited);
        // The text changed behind the cell's back, so the cell is reloaded. Pasting "a", a tab and
        // "b" at position 3 stores "ab" and puts the caret at 5.
        m_snapshot.reload(m_snapshot.paragraphAt(item).get());
        applySnapshot(m_snapshot, false);
        if (m_view)
            m_view->focusItem(item, location + cleaned.length());
        return false;
    }
    text::AttributedString edited = current;
    edited.replace(location, length, cleaned);
    // The tail is the text behind the replaced range, which ends up in the last piece. With 10
    // characters, location 4 and length 2 it is 4 long. If "yz" follows the last break, the last
    // piece has 6 characters and the caret goes to 6 - 4 = 2, right after "yz".
    const int tailLength = std::max(0, current.length() - location - length);
    const QList<text::AttributedString> pieces = persistence::splitAttributedString(edited, QStringLiteral("\n"));
    splitParagraph(item, pieces, tailLength);
    foundation::logElapsedTime(QStringLiteral("shouldChangeText speed"));
    return false;
}

// The first piece stays in the existing paragraph, which keeps its identity and children; each
// further piece becomes a new paragraph with the same level and style. They are created without a
// column because moveParagraphs gives them both column and order. Fewer than two pieces change
// nothing.
void ITextListViewController::splitParagraph(int item, const QList<text::AttributedString> &pieces, int tailLength)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    if (!paragraph || pieces.size() < 2)
        return;
    foundation::pushTimingMark();
    paragraph->setAttributedText(pieces.first());
    const int level = paragraph->indentLevelValue();
    const TToggleType toggle = paragraph->toggleTypeValue();
    const bool expanded = paragraph->isExpandedValue();
    QList<std::shared_ptr<TParagraph>> created;
    for (int i = 1; i < pieces.size(); ++i) {
        if (auto made = m_coreData.createParagraph(pieces[i], level, toggle, nullptr))
            created.append(made);
    }
    const auto location = paragraphLocation(paragraph);
    // Below an open toggle, or an open paragraph with children, the new pieces become children:
    // after a toggle at level 1 they get level 2 and no list style. Otherwise they would cut the
    // paragraph off from the children that follow it.
    if (location && expanded && (toggle == TToggleType::Toggle || paragraphHasChildren(paragraph))) {
        paragraph->shouldReload = true;
        for (const auto &made : created) {
            made->setIndentLevel(level + 1);
            made->setToggleType(qint16(TToggleType::Nothing));
        }
    }
    for (const auto &made : created)
        made->setIsExpanded(expanded);
    if (location) {
        // An open paragraph gets the pieces directly behind it. A closed one must keep its hidden
        // descendants together, so the pieces go after them: at index 3 with 4 descendants the
        // list has 5 members, and the place is 8.
        const int at = expanded ? location->index + 1
                                : location->index + int(paragraphWithDescendants(paragraph).size());
        m_coreData.moveParagraphs(created, location->column, at);
    }
    // The edited cell shows its first piece again, not the text it held before the split.
    TextSnapshot snapshot = m_snapshot;
    // The snapshot normally lacks the hidden descendants used for the place in the store, so the
    // new cells are anchored to the last descendant only if it is shown, and otherwise to the
    // paragraph itself.
    const TParagraph *anchor = paragraph.get();
    if (!expanded) {
        const auto hidden = paragraphWithDescendants(paragraph);
        anchor = hidden.last().get();
        if (!snapshot.contains(anchor))
            anchor = paragraph.get();
    }
    snapshot.insertAfter(anchor, created);
    snapshot.reload(paragraph.get());
    calcCellFrames(snapshot);
    applySnapshot(std::move(snapshot), false);
    foundation::logElapsedTime(QStringLiteral("shouldChangeText speed1 "));
    if (m_view && !created.isEmpty()) {
        if (const auto last = m_snapshot.indexOf(created.last().get())) {
            // Moving the caret ends editing in one cell and begins it in another. The flag keeps
            // both events from the delegate, and the rollback restores its old value when the
            // scope ends.
            const QScopedValueRollback<bool> moving(m_disableKeyboardInsetChange, true);
            m_view->focusItem(*last, std::max(0, pieces.last().length() - tailLength));
        }
    }
    // The save below carries any typing still waiting, so the countdown has nothing left to do.
    stopTimer();
    saveContext(true, true);
}

// Begin and end are both muted while the controller itself moves the focus, so the delegate sees
// one unbroken editing session.
void ITextListViewController::cellDidBeginEditing()
{
    if (m_delegate && !m_disableKeyboardInsetChange)
        m_delegate->textListDidBeginEditing();
}

void ITextListViewController::cellDidEndEditing()
{
    if (m_delegate && !m_disableKeyboardInsetChange)
        m_delegate->textListDidEndEditing();
}

void ITextListViewController::textSelectionDidChange(const text::AttributedString &text, int location, int length,
                                                     const text::TextAttributes &typing)
{
    if (m_delegate)
        m_delegate->showSelectionTextStyle(text, location, length, typing);
}

void ITextListViewController::storeEditedText(int item, const text::AttributedString &text)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    if (!paragraph)
        return;
    paragraph->setAttributedText(text);
}

// Stores the text at once but saves it later. If the paragraph's height stays within 0.1, as when
// a letter fits on the same line, no layout runs; growing from 20 to 40 lays out the whole list.
// Without a usable text width the height cannot be judged, so the layout runs anyway.
void ITextListViewController::textDidChange(int item, const text::AttributedString &text)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    if (!paragraph)
        return;
    const QString name = paragraph->recordName().value_or(QString());
    const QRectF cell = m_frames.cellFrames.value(name);
    const double emptyHeight = m_frames.emptyHeight;
    // The old height has to be read before storeEditedText replaces the text. Empty text counts
    // with the height of an empty line instead of a measured one.
    const double before = paragraph->textTemp && paragraph->textTemp->isEmpty() ? emptyHeight : paragraph->tempHeight;
    storeEditedText(item, text);
    // Only this paragraph is measured; the others move only when its height changed.
    const double textWidth = cell.width() - m_param.cvToggleLeftInset;
    if (textWidth > 0) {
        paragraph->tempHeight =
            text.isEmpty() ? emptyHeight
                           : m_measurer.textHeight(text, m_param.mainFont, textWidth, paragraph->textData().value_or(QByteArray()));
        paragraph->tempWidth = textWidth;
    }
    const double after = text.isEmpty() ? emptyHeight : paragraph->tempHeight;
    if (textWidth <= 0 || std::abs(after - before) > 0.1) {
        calcCellFrames(m_snapshot);
        if (m_view)
            m_view->applyFrames(m_frames);
    }
    // The refill postpones the save while typing goes on. A running timer is left alone, since
    // restarting it would change the tick in progress.
    m_timerForSaving = kSaveTicks;
    if (!m_timer.isActive())
        m_timer.start();
}

// textDidChange has just refilled the countdown, so the edit is normally saved here at once. If
// the item has no paragraph, it leaves the countdown alone, and a save happens only for an earlier
// edit still waiting.
void ITextListViewController::commitPendingEdit(int item, const text::AttributedString &text)
{
    textDidChange(item, text);
    if (m_timerForSaving >= 0) {
        stopTimer();
        saveTextChanges();
    }
}

// The count runs 3, 2, 1, 0 and the third tick saves. The timer is stopped before saving, which
// marks the edit as no longer pending.
void ITextListViewController::saveTimerTick()
{
    if (m_timerForSaving <= 0)
        return;
    if (--m_timerForSaving == 0) {
        stopTimer();
        saveTextChanges();
    }
}

// -1 means that no edit is waiting; flushPendingSave and commitPendingEdit read the count that
// way. Nothing is saved here, so a caller that still wants the edit stored must see to the save.
void ITextListViewController::stopTimer()
{
    m_timer.stop();
    m_timerForSaving = -1;
}

void ITextListViewController::saveTextChanges(std::function<void()> completion)
{
    saveContext(true, true, std::move(completion));
}

// With typing pending, the callback runs when the save has ended; otherwise it runs before this
// method returns. Callers must cope with both.
void ITextListViewController::flushPendingSave(std::function<void()> then)
{
    if (isNotebook() && m_timerForSaving > 0) {
        stopTimer();
        saveTextChanges(std::move(then));
    } else if (then) {
        then();
    }
}

// Without a context, or in a read-only list, nothing is saved and the completion runs immediately,
// so a caller waiting for it is not left hanging.
void ITextListViewController::saveContext(bool addHistory, bool stopDelegate, std::function<void()> completion)
{
    store::ManagedObjectContext *context = m_coreData.context();
    if (!context || m_readOnly) {
        if (completion)
            completion();
        return;
    }
    // Set when the view already shows the edit: the notifications raised by the save would only
    // trigger a needless rebuild. The flag is lowered again in the callback.
    if (stopDelegate)
        m_coreData.delegateStopped = true;
    // The callback may run after the controller is gone, so it reaches it through a guarded
    // pointer. The completion still runs in that case.
    QPointer<ITextListViewController> self(this);
    m_manager.saveBackgroundManagedObjectContext(
        context->shared_from_this(), addHistory, {}, {},
        [self, stopDelegate, completion = std::move(completion)](const persistence::Result<void> &) {
            if (self) {
                if (stopDelegate)
                    self->m_coreData.delegateStopped = false;
                emit self->saved();
            }
            if (completion)
                completion();
        });
}

// The level stays between 0 and one more than that of the paragraph before it in the column. With
// the previous one at 1 and this one at 2, a further indent gives min(2, 3) = 2 and changes
// nothing. The first paragraph of a column is treated as following level 0, so it can reach 1.
void ITextListViewController::indentParagraph(int delta, int item)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    const auto location = paragraphLocation(paragraph);
    if (!paragraph || !location)
        return;
    const int previous = location->index > 0 ? location->list[location->index - 1]->indentLevelValue() : 0;
    const int level = std::max(0, std::min(previous + 1, paragraph->indentLevelValue() + delta));
    if (level == paragraph->indentLevelValue())
        return;
    paragraph->setIndentLevel(level);
    // The indent changes the width left for the text. A stored width of 0 matches no real one, so
    // the height measured for the old width is not reused.
    paragraph->tempWidth = 0;
    TextSnapshot snapshot = m_snapshot;
    snapshot.reload(paragraph.get());
    calcCellFrames(snapshot);
    applySnapshot(std::move(snapshot), false);
    saveContext(true, false);
}

// Opening or closing changes which descendants show, hence the rebuild from the store instead of a
// patched snapshot.
void ITextListViewController::toggleExpanded(int item)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    if (!paragraph || paragraph->toggleTypeValue() != TToggleType::Toggle)
        return;
    paragraph->setIsExpanded(!paragraph->isExpandedValue());
    paragraph->shouldReload = true;
    updateUI(true);
}

// The child goes directly behind its toggle and one level deeper: for a toggle at index 4 and
// level 1, index 5 and level 2. Its item number exists only after updateUI, so the focus is set
// last.
void ITextListViewController::addChildToEmptyToggle(int item)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    const auto location = paragraphLocation(paragraph);
    if (!paragraph || !location)
        return;
    paragraph->shouldReload = true;
    auto child = m_coreData.createParagraph(emptyTextIn(m_param.mainFont), paragraph->indentLevelValue() + 1,
                                            TToggleType::Nothing, nullptr);
    if (!child)
        return;
    child->setIsExpanded(true);
    m_coreData.moveParagraphs({child}, location->column, location->index + 1);
    updateUI(false);
    saveContext(true, false);
    if (m_view) {
        if (const auto at = m_snapshot.indexOf(child.get()))
            m_view->focusItem(*at, 0);
    }
}

// Choosing the style a paragraph already has takes it off again: Toggle on a toggle gives Nothing.
void ITextListViewController::setToggleTypeOfParagraph(int item, TToggleType type)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    if (!paragraph)
        return;
    if (paragraph->toggleTypeValue() == type) {
        paragraph->setToggleType(qint16(TToggleType::Nothing));
    } else {
        paragraph->setToggleType(qint16(type));
        // Any other style shows what a closed toggle hid.
        if (type != TToggleType::Toggle)
            paragraph->setIsExpanded(true);
    }
    paragraph->shouldReload = true;
    updateUI(true);
    saveContext(true, true);
}

// Takes the descendants along, since they would otherwise hang below a different paragraph. The
// order matters: empty columns go once their paragraphs are deleted, then keepOneParagraph sees
// what is left, then the view is rebuilt, and one save covers it all. A paragraph without a place
// in a column is left alone.
void ITextListViewController::deleteParagraph(int item)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    store::ManagedObjectContext *context = m_coreData.context();
    if (!paragraph || !context || !paragraphLocation(paragraph))
        return;
    stopTimer();
    for (const auto &member : paragraphWithDescendants(paragraph)) {
        // The cover and the tombstone are dealt with while the paragraph still exists. The list of
        // members was built before the loop, so deleting one does not disturb the rest.
        m_objects.removeCover(*member, *context);
        member->createDeletionTombstone();
        context->deleteObject(member);
    }
    deleteEmptyColumns(m_coreData);
    keepOneParagraph();
    updateUI(true);
    saveContext(true, true);
}

// The delegate makes the cover from the cell's frame, so a paragraph without a frame gets none.
// The ID is kept under the paragraph's name, where uncoverParagraph looks first.
void ITextListViewController::coverParagraph(int item)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    if (!paragraph || !m_delegate)
        return;
    const QString name = paragraph->recordName().value_or(QString());
    const auto frame = m_frames.cellFrames.constFind(name);
    if (frame == m_frames.cellFrames.constEnd())
        return;
    if (const auto cover = m_delegate->coverParagraph(*paragraph, *frame))
        m_objects.setCover(name, *cover);
}

void ITextListViewController::uncoverParagraph(int item)
{
    const auto paragraph = m_snapshot.paragraphAt(item);
    if (!paragraph || !m_delegate)
        return;
    const QString name = paragraph->recordName().value_or(QString());
    std::optional<store::ObjectID> cover;
    if (const auto entry = m_objects.covers().constFind(name); entry != m_objects.covers().constEnd())
        cover = *entry;
    else if (const auto stored = storedCoverOf(*paragraph))
        cover = stored->objectID();  // shown by a change that came from elsewhere
    if (!cover)
        return;
    m_delegate->hideParagraphCover(*paragraph, *cover);
    m_objects.forgetCover(name);
}

// Finds the nearest block by height, then its nearest column sideways, then the place among the
// column's paragraphs, and puts a paragraph there to stand for the object. The checks for block
// and column come before any change, so those failures leave the note as it was. The result is the
// object's new rectangle on the page. No save is started here.
std::optional<QRectF> ITextListViewController::makeObjectInline(const store::ObjectID &object,
                                                              const QString &objectRecordName, const QRectF &bounds)
{
    store::ManagedObjectContext *context = m_coreData.context();
    if (!context || !isNotebook())
        return std::nullopt;
    // The block whose frame's vertical centre is nearest (the first in reading order on a tie).
    std::shared_ptr<persistence::TBlock> block;
    double nearest = std::numeric_limits<double>::infinity();
    for (const auto &candidate : m_coreData.sortedBlocks()) {
        const auto frame = m_frames.blockFrames.constFind(candidate->recordName().value_or(QString()));
        if (frame == m_frames.blockFrames.constEnd())
            continue;
        const double distance = std::abs(frame->center().y() - bounds.center().y());
        // The strict comparison keeps the earlier block on a tie. With block centres at 100 and
        // 300 and the object at 180, the distances are 80 and 120, so the first block wins.
        if (distance < nearest) {
            nearest = distance;
            block = candidate;
        }
    }
    if (!block)
        return std::nullopt;
    const auto columns = block->sortedColumns();
    if (columns.isEmpty())
        return std::nullopt;
    std::shared_ptr<persistence::TColumn> column = columns.first();
    const auto horizontalDistance = [&](const std::shared_ptr<persistence::TColumn> &candidate) {
        const QRectF frame = m_frames.columnFrames.value(candidate->recordName().value_or(QString()));
        return std::abs(frame.center().x() - bounds.center().x());
    };
    for (int i = 1; i < columns.size(); ++i) {
        if (horizontalDistance(columns[i]) < horizontalDistance(column))
            column = columns[i];
    }
    // Before the first paragraph whose cell reaches the object's top (hidden ones go with the one before).
    const auto paragraphs = sortedParagraphsOfColumn(*column);
    // With cell bottoms at 50, 120 and 200 and the object's top at 130, the loop stops at index 2.
    // If no cell reaches down that far, the index ends at the list's size and the paragraph is
    // appended.
    int index = 0;
    for (; index < paragraphs.size(); ++index) {
        const auto frame = m_frames.cellFrames.constFind(paragraphs[index]->recordName().value_or(QString()));
        if (frame != m_frames.cellFrames.constEnd() && frame->bottom() >= bounds.top())
            break;
    }
    stopTimer();
    auto paragraph = m_coreData.createInlineParagraph(objectRecordName, bounds, 0, TToggleType::Nothing, nullptr);
    if (!paragraph)
        return std::nullopt;
    paragraph->setIsExpanded(true);
    m_coreData.moveParagraphs({paragraph}, column, index);
    // A permanent ID, so that the entry outlives the save.
    if (const auto obtained = context->obtainPermanentIDs({paragraph}); !obtained.ok())
        qWarning().noquote() << "An inline paragraph got no permanent ID:" << obtained.errorMessage();
    updateUI(true);
    const QString name = paragraph->recordName().value_or(QString());
    // The entry is keyed by the object ID, so it must follow the request for a permanent one.
    // updateUI has already run without this entry, so the caller places the object from the
    // returned rectangle.
    m_objects.setInline(paragraph->objectID(), {name, object});
    const QRectF cell = m_frames.cellFrames.value(name);
    // The inline bounds are relative to the cell. A left edge of 10 in a cell that starts at 40
    // becomes 50 on the page.
    return paragraph->inlineBounds().translated(cell.topLeft());
}

// False means that the object has no inline paragraph that can be reached here. True also covers a
// paragraph that no longer has a place in a column, where nothing is left to take out. As with
// makeObjectInline, no save is started.
bool ITextListViewController::makeObjectFloating(const store::ObjectID &object)
{
    const auto key = m_objects.inlineParagraphOf(object);
    store::ManagedObjectContext *context = m_coreData.context();
    if (!key || !context)
        return false;
    const auto paragraph = std::dynamic_pointer_cast<TParagraph>(context->objectWithID(*key));
    if (!paragraph)
        return false;
    if (!paragraphLocation(paragraph))
        return true;
    stopTimer();
    // The entry is dropped before updateUI, so the layout no longer moves an object that now
    // floats.
    m_objects.forgetInline(*key);
    // The descendants stay and move up a level, from 2 to 1 for example, to fill the gap. They
    // have to be collected before the deletion, while the paragraph still marks where they begin.
    // The paragraph itself is in the list too, which does not matter as it goes next.
    for (const auto &member : paragraphWithDescendants(paragraph))
        member->setIndentLevel(std::max(0, member->indentLevelValue() - 1));
    paragraph->createDeletionTombstone();
    context->deleteObject(paragraph);
    deleteEmptyColumns(m_coreData);
    keepOneParagraph();
    updateUI(true);
    return true;
}

// Joins a text paragraph to the shown one above it. False leaves the key to the view: with a
// selection, at the first item, or when either paragraph is not plain text. Joining "abc" and "de"
// gives "abcde" with the caret at 3, the old length of the upper text.
bool ITextListViewController::deleteKeyOnFirstCharacter(int item, int selectionLength)
{
    foundation::pushTimingMark();
    const auto paragraph = m_snapshot.paragraphAt(item);
    const auto previous = m_snapshot.paragraphAt(item - 1);
    const bool mergeable = paragraph && previous && selectionLength == 0 &&
                           previous->paragraphType().value_or(0) == qint16(persistence::TParagraphType::Text) &&
                           paragraph->paragraphType().value_or(0) == qint16(persistence::TParagraphType::Text);
    if (!mergeable) {
        foundation::logElapsedTime(QStringLiteral("deleteKeyOnFirstCharacter speed"));
        return false;
    }
    stopTimer();
    text::AttributedString joined = previous->attributedText();
    const int caret = joined.length();
    joined.append(paragraph->attributedText());
    previous->setAttributedText(joined);
    if (auto *context = m_coreData.context(); context && paragraphLocation(paragraph)) {
        m_objects.removeCover(*paragraph, *context);
        paragraph->createDeletionTombstone();
        context->deleteObject(paragraph);
    }
    TextSnapshot snapshot = m_snapshot;
    // Usually the two known changes are patched into a copy of the snapshot. If columns were
    // removed as well, it is read from the store again, and the same two patches are then applied
    // to that one.
    if (deleteEmptyColumns(m_coreData))
        snapshot = snapshotForCurrentState();
    snapshot.remove(paragraph.get());
    snapshot.reload(previous.get());
    calcCellFrames(snapshot);
    {
        // The joined paragraph's editor goes with its cell and the caret moves up: the typing goes on.
        const QScopedValueRollback<bool> moving(m_disableKeyboardInsetChange, true);
        applySnapshot(std::move(snapshot), false);
        if (m_view)
            m_view->focusItem(item - 1, caret);
    }
    saveContext(true, true);
    foundation::logElapsedTime(QStringLiteral("deleteKeyOnFirstCharacter speed"));
    return true;
}

// Only the paragraph itself is remembered in m_dragObjects, for finding a target while the drag
// stays in this list; the item carries the values of its descendants too. An unknown item gives an
// empty drag item, which performDrop refuses.
ITextDragItem ITextListViewController::dragItemForParagraph(int item)
{
    ITextDragItem dragItem;
    const auto paragraph = m_snapshot.paragraphAt(item);
    if (!paragraph)
        return dragItem;
    m_dragObjects = {paragraph};
    for (const auto &member : paragraphWithDescendants(paragraph))
        dragItem.paragraphs.append(codableFromParagraph(*member));
    return dragItem;
}

// The input points at this controller's own snapshot, frames and parameters, so it is good for
// this one call only. The dragged paragraphs are passed for a local drag alone, as a drag from
// outside has none in this note.
DropTargetResult ITextListViewController::dropTargetAt(QPointF point, bool local) const
{
    if (!isNotebook())
        return {};
    DropTargetInput input;
    input.snapshot = &m_snapshot;
    input.frames = &m_frames;
    input.param = &m_param;
    input.blocks = m_coreData.sortedBlocks();
    if (local)
        input.dragged = m_dragObjects;
    // The canvas shows the text page at its own scale: content and page coordinates are the same.
    return dropTarget(input, point);
}

// The target is worked out first, from the frames on screen, before paragraphs are fetched or
// created. A local drag then moves the existing paragraphs, while one from outside creates new
// ones from the snapshots. Without a context, a target or paragraphs, nothing has changed when it
// returns false.
bool ITextListViewController::performDrop(const ITextDragItem &item, bool local, QPointF point)
{
    foundation::pushTimingMark();
    store::ManagedObjectContext *context = m_coreData.context();
    const DropTargetResult found = dropTargetAt(point, local);
    foundation::logElapsedTime(QStringLiteral("performDrop speed"));
    if (!context || !found.target || item.paragraphs.isEmpty())
        return false;
    stopTimer();
    QList<DroppedGroup> groups;
    DroppedGroup group;
    QList<std::shared_ptr<TParagraph>> created;
    for (const persistence::TParagraphCodable &snapshot : item.paragraphs) {
        if (local) {
            // The name finds the live object, so a local move keeps whatever was edited since the
            // drag began. Paragraphs that cannot be found or were deleted meanwhile are skipped.
            auto paragraph = persistence::fetchObjectByRecordName<TParagraph>(snapshot.recordName, *context);
            if (paragraph && !paragraph->isDeleted())
                group.append(paragraph);
        } else if (auto paragraph = m_coreData.createEmptyParagraph()) {
            paragraph->applySnapshot(snapshot);
            // The name of an object in some other note or program names nothing here.
            paragraph->setInlineObjectID(QString(""));
            group.append(paragraph);
            created.append(paragraph);
        }
    }
    groups.append(group);
    // When placing fails, the paragraphs created for this drop are deleted again, so the next save
    // does not store them without a place.
    if (!placeDroppedGroups(m_coreData, m_snapshot, *found.target, groups)) {
        for (const auto &paragraph : created)
            context->deleteObject(paragraph);
        return false;
    }
    updateUI(true);
    saveContext(true, true);
    return true;
}

}  // namespace textnotes
