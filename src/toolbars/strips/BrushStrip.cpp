/*
 * Holds the brush presets in strip order with one selection, and keeps both in step with the
 * store. Edits are written through m_store; rows are added, replaced and removed only in setUp and
 * in the fetched-results callbacks, so a created or deleted preset changes mBrushes when its
 * change is reported. The selection is held twice: mSelectedBrushIdx marks a row, −1 for none,
 * while mSelectedBrush keeps the brush itself and outlives a cleared mark. After a change the view
 * is told through `changed` and, where the brush in use changes, the editor through
 * applyBrushToSelection.
 */
#include "toolbars/strips/BrushStrip.h"

#include "annotations/BrushStyleReading.h"
#include "ink/BrushBase.h"
#include "persistence/entities/PresetEntities.h"
#include "platform/foundation/UserDefaults.h"
#include "values/ColorStrings.h"

#include <QDebug>

namespace toolbars {

// m_context is declared before m_store and so copies the pointer before the parameter is moved
// from; with the declarations swapped it could end up empty.
BrushStrip::BrushStrip(std::shared_ptr<store::ManagedObjectContext> context, foundation::UserDefaults &defaults)
    : m_context(context), m_defaults(defaults), m_store(std::move(context))
{
}

BrushStrip::~BrushStrip()
{
    // Members declared after the controller, mBrushes among them, are destroyed before it, so it
    // must stop reporting here first. Before setUp there is no controller.
    if (mFetchBrushBaseResultController)
        mFetchBrushBaseResultController->setDelegate(nullptr);
}

QString BrushStrip::optionShowedKey(const QString &recordName)
{
    return QStringLiteral("brushOptionShowed") + recordName;
}

void BrushStrip::setUp()
{
    // The rows come from loadPresets; the controller's own results are not read, it only reports
    // later changes.
    mBrushes = m_store.loadPresets();
    store::FetchRequest<persistence::BrushStyle> request;
    // `index` decides the order and `added` settles ties.
    request.sortDescriptors = {{QStringLiteral("index"), true}, {QStringLiteral("added"), true}};
    mFetchBrushBaseResultController = std::make_unique<store::FetchedResultsController>(request, m_context);
    mFetchBrushBaseResultController->setDelegate(this);
    if (auto fetched = mFetchBrushBaseResultController->performFetch(); !fetched)
        qWarning().noquote() << QStringLiteral(
                                    "IPdfViewController Brush Tool mFetchBrushBaseResultController: fetch failed ") +
                                    fetched.error().message;
    // The first preset is the one the editor draws with until the user chooses another.
    if (!mSelectedBrush && mSelectedBrushIdx >= 0 && mSelectedBrushIdx < mBrushes.size()) {
        mSelectedBrush = mBrushes[mSelectedBrushIdx];
        applyToEditor(mSelectedBrush);
    }
    notify();
}

int BrushStrip::position(const std::optional<QString> &recordName) const
{
    // Two missing names compare equal, so an empty optional finds the first brush that has no
    // record name.
    for (int i = 0; i < mBrushes.size(); ++i) {
        if (mBrushes[i]->recordName == recordName)
            return i;
    }
    return -1;
}

void BrushStrip::applyToEditor(const std::shared_ptr<ink::BrushBase> &brush)
{
    if (brush && applyBrushToSelection)
        applyBrushToSelection(brush);
}

void BrushStrip::notify()
{
    if (changed)
        changed();
}

BrushStrip::Tap BrushStrip::tap(int row)
{
    if (row < 0 || row >= mBrushes.size())
        return Tap::Ignored;
    if (finishEditing)
        finishEditing();
    if (eraserIndicator)
        eraserIndicator(false);
    // Kept for setEraserSelected(false), which goes back to this row.
    tempIdx = row;
    // The comparison is by row. While the eraser is on the index is −1, so a tap on the preset
    // used before counts as a new choice and goes to the editor again.
    if (row == mSelectedBrushIdx)
        return Tap::SelectedAgain;
    mSelectedBrushIdx = row;
    mSelectedBrush = mBrushes[row];
    notify();
    applyToEditor(mSelectedBrush);
    // The key is per preset; those without a record name share the bare prefix.
    const QString key = optionShowedKey(mSelectedBrush->recordName.value_or(QString()));
    if (m_defaults.boolValue(key))
        return Tap::Selected;
    m_defaults.setBool(key, true);
    return Tap::SelectedFirstTime;
}

void BrushStrip::setEraserSelected(bool on)
{
    if (on) {
        tempIdx = mSelectedBrushIdx >= 0 ? mSelectedBrushIdx : 0;
        if (eraserIndicator)
            eraserIndicator(true);
        // mSelectedBrush is left as it is: colour and size edits still reach it with no row
        // marked, while deleteSelectedBrush goes by the index and refuses.
        mSelectedBrushIdx = -1;
        notify();
        return;
    }
    if (eraserIndicator)
        eraserIndicator(false);
    // The remembered preset may have been deleted meanwhile: the nearest one that is left.
    if (mBrushes.isEmpty()) {
        mSelectedBrushIdx = -1;
    } else {
        // With tempIdx 4 and three presets left, this selects row 2. The editor is not told,
        // unlike after a tap.
        mSelectedBrushIdx = std::clamp(tempIdx, 0, static_cast<int>(mBrushes.size()) - 1);
        mSelectedBrush = mBrushes[mSelectedBrushIdx];
    }
    notify();
}

void BrushStrip::selectMatchingBrush(std::optional<values::BrushName> name, std::optional<QColor> color,
                                     double size, bool clearOnly)
{
    // Cleared first, so clearOnly and a failed match both end with no row marked; mSelectedBrush
    // then still holds the previous brush.
    mSelectedBrushIdx = -1;
    if (!clearOnly) {
        const int match = matchingBrushIndex(mBrushes, name, color, size);
        if (match >= 0) {
            mSelectedBrushIdx = match;
            mSelectedBrush = mBrushes[match];
        }
    }
    notify();
}

void BrushStrip::selectFirstBrush()
{
    mSelectedBrush = mBrushes.isEmpty() ? nullptr : mBrushes.first();
    // Set even for an empty list, where the brush is null. An index of 0 alone is therefore no
    // proof of a selection, and users of it check the range as well.
    mSelectedBrushIdx = 0;
    notify();
}

bool BrushStrip::createBrushPreset(const std::shared_ptr<ink::BrushBase> &brush)
{
    // A null brush gives false without reaching the store. The new row is inserted by
    // controllerDidChangeObject, not here.
    return brush && m_store.createPreset(*brush);
}

bool BrushStrip::updateBrushPreset(const std::shared_ptr<ink::BrushBase> &brush)
{
    return brush && m_store.updatePreset(*brush);
}

std::shared_ptr<ink::BrushBase> BrushStrip::duplicateSelectedBrush()
{
    if (!mSelectedBrush)
        return nullptr;
    return m_store.duplicatePreset(*mSelectedBrush);
}

bool BrushStrip::deleteSelectedBrush()
{
    if (mSelectedBrushIdx < 0 || mSelectedBrushIdx >= mBrushes.size())
        return false;
    // The row goes and the selection moves in the Delete case of controllerDidChangeObject.
    return m_store.deletePreset(*mBrushes[mSelectedBrushIdx]);
}

void BrushStrip::setSelectedBrushColor(const QColor &color)
{
    if (!mSelectedBrush)
        return;
    mSelectedBrush->color = color;
    // A brush without mBrushStyle is changed in memory only; the editor and the view are told
    // either way.
    if (mSelectedBrush->mBrushStyle)
        m_store.updatePreset(*mSelectedBrush);
    applyToEditor(mSelectedBrush);
    notify();
}

void BrushStrip::setSelectedBrushSize(double size)
{
    if (!mSelectedBrush)
        return;
    setPresetBrushSize(*mSelectedBrush, size);
    if (mSelectedBrush->mBrushStyle)
        m_store.updatePreset(*mSelectedBrush);
    applyToEditor(mSelectedBrush);
    notify();
}

void BrushStrip::controllerDidChangeObject(store::FetchedResultsController &,
                                           const std::shared_ptr<store::ManagedObject> &object,
                                           std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                           std::optional<store::IndexPath> newIndexPath, const QStringList &)
{
    auto record = std::dynamic_pointer_cast<persistence::BrushStyle>(object);
    if (!record)
        return;
    const std::optional<QString> name = record->recordName();
    // Rows are found by record name, not by the reported old index path, because mBrushes is a
    // list of its own and need not match the controller's rows.
    const int at = position(name);
    switch (type) {
    case store::FetchedResultsChangeType::Insert: {
        // A name already in the list is not added twice.
        if (at >= 0)
            break;
        auto brush = annotations::initWithBrushStyle(record);
        if (!brush)
            break;
        const int count = static_cast<int>(mBrushes.size());
        // The list may be shorter than the controller's results: a reported row 7 with five
        // brushes becomes 5, an append.
        const int where = newIndexPath ? std::clamp(newIndexPath->item, 0, count) : count;
        mBrushes.insert(where, brush);
        // With row 2 marked, an insert at 1 moves the mark to 3 and an insert at 3 leaves it.
        // `count` is the size before the insert, so the 0 left over an empty list is not moved.
        if (mSelectedBrushIdx >= where && mSelectedBrush && mSelectedBrushIdx < count)
            ++mSelectedBrushIdx;  // the marker stays on the preset it marked
        break;
    }
    case store::FetchedResultsChangeType::Update:
        if (at >= 0) {
            // A record that gives no brush leaves the old one in its row.
            if (auto brush = annotations::initWithBrushStyle(record))
                mBrushes[at] = brush;
        }
        break;
    case store::FetchedResultsChangeType::Delete:
        if (at < 0)
            break;
        mBrushes.removeAt(at);
        if (at == mSelectedBrushIdx) {
            // Deleting marked row 3 selects row 2; deleting marked row 0 selects the preset that
            // moves up into its place. An empty list leaves 0 with no brush.
            mSelectedBrushIdx = std::max(at - 1, 0);
            if (!mBrushes.isEmpty()) {
                mSelectedBrush = mBrushes[mSelectedBrushIdx];
                applyToEditor(mSelectedBrush);
            } else {
                mSelectedBrush.reset();
            }
        } else if (at < mSelectedBrushIdx) {
            --mSelectedBrushIdx;  // the marker stays on the preset it marked
        }
        break;
    case store::FetchedResultsChangeType::Move:
        break;
    }
}

void BrushStrip::controllerDidChangeContent(store::FetchedResultsController &)
{
    // Another device's defaults may have arrived: the repeated ones go (their deletions come back here
    // as a batch of their own while the save runs).
    if (!m_removingDuplicates) {
        // The removal can bring this method up again before it returns; without the flag the
        // nested call would start another removal.
        m_removingDuplicates = true;
        (void)m_store.removeDuplicatedPresets();
        m_removingDuplicates = false;
    }
    // Single object changes do not notify, so the view refreshes once per batch, after the list
    // and the mark agree again.
    notify();
}

}  // namespace toolbars
