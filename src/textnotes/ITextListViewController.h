#pragma once

#include "textnotes/CellFrames.h"
#include "textnotes/CoversAndInlines.h"
#include "textnotes/DropTarget.h"
#include "textnotes/ITextCoreData.h"
#include "textnotes/ITextParams.h"
#include "textnotes/TextMeasurer.h"
#include "textnotes/TextSnapshot.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <limits>
#include <memory>

namespace persistence {
class Note;
class PersistenceManager;
}  // namespace persistence

namespace textnotes {

class ITextDragItem;
class ITextListViewControllerDelegate;
class TextListView;

// The block editor of one note, without its widgets: opens a note's text, keeps the snapshot of shown
// paragraphs and their frames, and turns typing into stored paragraphs (splits at line breaks, indents,
// toggles, the delete key at a paragraph's start), saving typed text after a short pause. A TextListView
// shows it; a test can drive it without one. Items are positions in the snapshot's main section. Main
// thread only.
class ITextListViewController final : public QObject, private ITextCoreDataDelegate {
    Q_OBJECT
public:
    explicit ITextListViewController(persistence::PersistenceManager &manager, QObject *parent = nullptr);
    ~ITextListViewController() override;

    void setView(TextListView *view) { m_view = view; }
    void setDelegate(ITextListViewControllerDelegate *delegate) { m_delegate = delegate; }

    // Opens the note's text. A notebook without text gets one empty paragraph (saved without an undo
    // entry); a thumbnail gets nothing. A PDF note shows no paragraphs. When the note's paragraphs cannot
    // be fetched, the list shows none and is left without a note (as after closeNote), and fetchFailed
    // carries the reason.
    void loadNote(const std::shared_ptr<persistence::Note> &note, bool isThumbnail = false);
    void closeNote();
    // A read-only list shows a copy of a note that must never be written (a replay's scratch copy): it
    // saves nothing and makes no first paragraph for a notebook without text. Set before loadNote.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    const std::shared_ptr<persistence::Note> &section() const { return m_section; }
    bool isNotebook() const;

    ITextParams &param() { return m_param; }
    ITextCoreData &coreData() { return m_coreData; }
    TextMeasurer &measurer() { return m_measurer; }
    const TextSnapshot &snapshot() const { return m_snapshot; }
    const CellFrames &frames() const { return m_frames; }
    std::shared_ptr<persistence::TParagraph> paragraphAt(int item) const { return m_snapshot.paragraphAt(item); }

    // Rebuilds the snapshot from the store and lays it out.
    void updateUI(bool animated) override;
    TextSnapshot snapshotForCurrentState() const;
    // Lays the snapshot out into frames(); tells the delegate when the content height changed.
    void calcCellFrames(const TextSnapshot &snapshot);
    // Follows a new page width (the view's, in the follows-the-view mode).
    void setPageWidth(double width);
    // True while paragraphs below the first screen still show estimated heights; they are measured a
    // chunk at a time from the event loop right after a note opens.
    bool isMeasuringInBackground() const { return m_measureBelow != std::numeric_limits<double>::infinity(); }
    // Measures every remaining paragraph now and lays the text out exactly.
    void finishMeasuring();

    // Typing. `shouldChangeText`: the edit replaces [location, location + length) of the item's current
    // text by the replacement; true when the text view applies it itself, false when it was turned into a
    // split (line breaks) or an indent (a lone tab) here.
    bool shouldChangeText(int item, const text::AttributedString &current, int location, int length,
                          const text::AttributedString &replacement);
    // The item's text view changed: the text is stored, the cell re-laid out when its height changed, and
    // the save countdown restarts.
    void textDidChange(int item, const text::AttributedString &text);
    void storeEditedText(int item, const text::AttributedString &text);
    // The editor restyled the item's text view: the text is stored as typed text is, and a pending save
    // runs at once.
    void commitPendingEdit(int item, const text::AttributedString &text);
    // A paragraph's editor took the keyboard (its typing begins) or gave it up (its typing ends): the
    // delegate hears of it, except while a split or a join moves the caret from one paragraph to another
    // (the typing goes on). The view calls them, once per paragraph it edits.
    void cellDidBeginEditing();
    void cellDidEndEditing();
    // The text view's caret or selection moved (or its text changed): handed to the delegate's
    // showSelectionTextStyle.
    void textSelectionDidChange(const text::AttributedString &text, int location, int length,
                                const text::TextAttributes &typing);
    void indentParagraph(int delta, int item);
    void toggleExpanded(int item);
    void addChildToEmptyToggle(int item);
    // The list style of the item's paragraph: the style it already has turns it off; any style but a
    // toggle opens the paragraph. The view shows it at once; saved with an undo entry.
    void setToggleTypeOfParagraph(int item, persistence::TToggleType type);
    // Deletes the item's paragraph with its descendants (tombstones written), tidies empty columns and
    // blocks, shows the rest and saves with an undo entry. A notebook left without paragraphs gets one
    // empty paragraph in the same save. Nothing for an item without a paragraph.
    void deleteParagraph(int item);
    // Backspace with the caret at the item's start: the paragraph's text joins the one shown before it
    // (caret at the join). With a selection, or at the first item, nothing happens here and the text view
    // deletes as usual. True when the key was handled.
    bool deleteKeyOnFirstCharacter(int item, int selectionLength);

    // Covers. `coverParagraph` asks the delegate to show the item's cover over its cell and keeps the
    // cover's ID; nothing without a paragraph, a cell frame or a delegate. `uncoverParagraph` asks it to
    // hide the cover (kept in the store) and forgets the ID; nothing without a paragraph, a delegate or
    // a cover. The editor saves both.
    void coverParagraph(int item);
    void uncoverParagraph(int item);
    // The delegate showed a paragraph's cover after `coverParagraph` had returned (it waited for earlier
    // saves first): the cover's ID is kept as `coverParagraph` keeps it.
    void keepCover(const QString &paragraphRecordName, const store::ObjectID &cover)
    {
        m_objects.setCover(paragraphRecordName, cover);
    }
    const CoversAndInlines &coversAndInlines() const { return m_objects; }

    // Inline objects. `makeObjectInline` puts a floating object (an annotation or group of the overlay,
    // named by its ID and record name, with its rectangle in note coordinates) into the text flow: a new
    // inline paragraph in the block nearest to it vertically, the column nearest horizontally, before
    // the first paragraph whose cell reaches below the object's top. Gives the object's place in the
    // text; none without blocks or columns. `makeObjectFloating` takes the object's inline paragraph out
    // again (the paragraphs nested under it move up one level); false when the object is not inline.
    // Neither saves: the editor moves the object and saves.
    std::optional<QRectF> makeObjectInline(const store::ObjectID &object, const QString &objectRecordName,
                                           const QRectF &bounds);
    bool makeObjectFloating(const store::ObjectID &object);

    // Paragraph drag and drop. A drag lifts the item's paragraph with its descendants (kept as the drag's
    // objects until dragEnded) and carries copies of their values.
    ITextDragItem dragItemForParagraph(int item);
    const QList<std::shared_ptr<persistence::TParagraph>> &dragObjects() const { return m_dragObjects; }
    void dragEnded() { m_dragObjects.clear(); }
    // The target under the point (content coordinates) and its feedback; `local` for a drag that started
    // in this text list.
    DropTargetResult dropTargetAt(QPointF point, bool local) const;
    // Drops the item's paragraphs at the point: a local drag moves the paragraphs it names (those no longer
    // there are left out), a drop from elsewhere makes new paragraphs from the values, without their inline
    // objects' names. The target is worked out first: without one nothing changes and false is returned.
    // Otherwise the view is rebuilt and the note saved once, with an undo entry.
    bool performDrop(const ITextDragItem &item, bool local, QPointF point);

    // The replay of recorded edits. `showTempParagraphs` shows the paragraphs among the delegate's
    // replayTempAnnotations that have a recorded frame in its tempCellFrames, in that order, as the temp
    // section of the snapshot (drawn faintly at their recorded frames); later snapshots keep them until
    // `removeTempParagraphs`. Nothing is shown without such a paragraph. `tempParagraphAtPoint`: the time
    // of the first shown temp paragraph whose frame holds the point (content coordinates), looked up by
    // record name in the delegate's replayTempAnnotations; none without the temp section, a delegate or
    // such a paragraph.
    void showTempParagraphs();
    void removeTempParagraphs();
    std::optional<double> tempParagraphAtPoint(QPointF point);
    const QList<std::shared_ptr<persistence::TParagraph>> &tempParagraphs() const { return m_tempParagraphs; }
    const QList<QRectF> &tempLocations() const { return m_tempLocations; }

    // The deferred save: three ticks of 0.5 s after the last change.
    int timerForSaving() const { return m_timerForSaving; }
    void saveTimerTick();
    void saveTextChanges(std::function<void()> completion = {});
    // Saves a pending text change now (before undo, redo, tool changes); runs `then` after it, or at once
    // when nothing is pending.
    void flushPendingSave(std::function<void()> then = {});

signals:
    void saved();
    // The note's paragraphs could not be fetched; the message begins with ITextCoreData::kFetchFailed.
    void fetchFailed(const QString &message);

private:
    // ITextCoreDataDelegate
    bool isParagraphShown(const persistence::TParagraph &paragraph) const override;
    bool paragraphValueChanged(persistence::TParagraph &paragraph, const QString &key, const QVariant &oldValue,
                               const QVariant &newValue) override;

    void applySnapshot(TextSnapshot snapshot, bool animated);
    void ensureFirstParagraph();
    // A notebook an edit left without paragraphs gets one empty paragraph, saved with the edit.
    void keepOneParagraph();
    // One block of one full-width column holding one empty paragraph; not saved. False without a context.
    bool addEmptyParagraph();
    void saveContext(bool addHistory, bool stopDelegate, std::function<void()> completion = {});
    void stopTimer();
    void splitParagraph(int item, const QList<text::AttributedString> &pieces, int tailLength);
    void measureNextChunk(int generation);

    persistence::PersistenceManager &m_manager;
    ITextCoreData m_coreData;
    ITextParams m_param;
    TextMeasurer m_measurer;
    TextSnapshot m_snapshot;
    CellFrames m_frames;
    CellFrames m_prevFrames;
    CoversAndInlines m_objects;
    std::shared_ptr<persistence::Note> m_section;
    TextListView *m_view = nullptr;
    ITextListViewControllerDelegate *m_delegate = nullptr;
    QTimer m_timer;
    int m_timerForSaving = 0;
    // Set while a split or a join moves the caret to another paragraph: the editing callbacks of the
    // paragraphs that lose and gain it are not passed on.
    bool m_disableKeyboardInsetChange = false;
    QList<std::shared_ptr<persistence::TParagraph>> m_dragObjects;
    // The replay's paragraphs and their recorded frames, in the same order.
    QList<std::shared_ptr<persistence::TParagraph>> m_tempParagraphs;
    QList<QRectF> m_tempLocations;
    // Paragraphs whose cells start below this content y are estimated until measured (see
    // isMeasuringInBackground); infinity once all are measured.
    double m_measureBelow = std::numeric_limits<double>::infinity();
    int m_measureGeneration = 0;
    int m_measureCursor = 0;
    bool m_readOnly = false;
    bool m_isThumbnail = false;
};

}  // namespace textnotes
