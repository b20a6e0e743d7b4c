/*
 * Holds the text-style presets as a list of its own, loaded once by setUp() and then patched from
 * the store's changes, together with the selected row and style. Edits go to the preset store and
 * do not touch the list; the change they cause comes back through controllerDidChangeObject(),
 * which inserts, replaces or removes the entry and keeps the selection in step.
 * controllerDidChangeContent() then closes the batch and tells the view.
 */
#include "toolbars/strips/TextStrip.h"

#include "persistence/entities/PresetEntities.h"
#include "textboxes/FontBase.h"

#include <QDebug>

namespace toolbars {

// m_context is declared before m_store, so it copies the pointer before m_store takes it by move.
TextStrip::TextStrip(std::shared_ptr<store::ManagedObjectContext> context)
    : m_context(context), m_store(std::move(context))
{
}

TextStrip::~TextStrip()
{
    if (mFetchFontBaseResultController)
        mFetchFontBaseResultController->setDelegate(nullptr);
}

void TextStrip::setUp()
{
    mFontStyles = m_store.loadStyles();
    store::FetchRequest<persistence::FontStyle> request;
    request.sortDescriptors = {{QStringLiteral("index"), true}, {QStringLiteral("added"), true}};
    mFetchFontBaseResultController = std::make_unique<store::FetchedResultsController>(request, m_context);
    mFetchFontBaseResultController->setDelegate(this);
    if (auto fetched = mFetchFontBaseResultController->performFetch(); !fetched)
        qWarning().noquote() << QStringLiteral(
                                    "IPdfViewController Brush Tool mFetchFontBaseResultController: fetch failed ") +
                                    fetched.error().message;
    notify();
}

// Entries are found by record name, not by object, because an update puts a new style object in
// the same place. The result is -1 when no entry has the name.
int TextStrip::position(const std::optional<QString> &recordName) const
{
    for (int i = 0; i < mFontStyles.size(); ++i) {
        if (mFontStyles[i]->recordName == recordName)
            return i;
    }
    return -1;
}

void TextStrip::notify()
{
    if (changed)
        changed();
}

TextStrip::Tap TextStrip::tap(int row, bool notesFlavour)
{
    if (row < 0 || row >= mFontStyles.size())
        return Tap::Ignored;
    // Asking for the menu changes nothing: the view is not notified and the style is not applied
    // again.
    if (row == mSelectedFontIdx && notesFlavour)
        return Tap::ShowMenu;
    mSelectedFontIdx = row;
    mSelectedFontStyle = mFontStyles[row];
    notify();
    if (applyFontToSelection)
        applyFontToSelection(mSelectedFontStyle);
    return Tap::Selected;
}

QStringList TextStrip::menuActions() const
{
    QStringList actions{QStringLiteral("Edit"), QStringLiteral("Duplicate"), QStringLiteral("Cancel")};
    if (mFontStyles.size() >= 2)
        actions << QStringLiteral("Delete");
    return actions;
}

void TextStrip::selectMatchingFontStyle(const textboxes::FontBase &style)
{
    // A result below 0 means no match, and the current selection is then left alone.
    const int match = matchingFontStyleIndex(mFontStyles, style);
    if (match >= 0)
        selectFontStyle(match);
}

void TextStrip::selectFontStyle(int row)
{
    if (row < 0 || row >= mFontStyles.size())
        return;
    mSelectedFontIdx = row;
    mSelectedFontStyle = mFontStyles[row];
    notify();
}

void TextStrip::clearSelection()
{
    mSelectedFontIdx = -1;
    mSelectedFontStyle.reset();
    notify();
}

bool TextStrip::createFontStyle(const std::shared_ptr<textboxes::FontBase> &style)
{
    return style && m_store.createStyle(*style);
}

bool TextStrip::updateFontStyle(const std::shared_ptr<textboxes::FontBase> &style)
{
    return style && m_store.updateStyle(*style);
}

std::shared_ptr<textboxes::FontBase> TextStrip::duplicateFontStyle(int row)
{
    if (row < 0 || row >= mFontStyles.size())
        return nullptr;
    // The copy is not added to the list here; it joins when the store reports its insertion.
    return m_store.duplicateStyle(*mFontStyles[row]);
}

bool TextStrip::deleteFontStyle(int row)
{
    if (row < 0 || row >= mFontStyles.size())
        return false;
    return m_store.deleteStyle(*mFontStyles[row]);
}

void TextStrip::controllerDidChangeObject(store::FetchedResultsController &,
                                          const std::shared_ptr<store::ManagedObject> &object,
                                          std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                          std::optional<store::IndexPath> newIndexPath, const QStringList &)
{
    auto record = std::dynamic_pointer_cast<persistence::FontStyle>(object);
    if (!record)
        return;
    const int at = position(record->recordName());
    switch (type) {
    case store::FetchedResultsChangeType::Insert: {
        // A preset already in the list is not added twice.
        if (at >= 0)
            break;
        auto style = textboxes::FontBase::initWithFontStyle(record);
        if (!style)
            break;
        const int count = static_cast<int>(mFontStyles.size());
        // The reported position is held within the list: with 3 presets, position 5 becomes 3, the
        // end. Without a position the preset is also appended.
        const int where = newIndexPath ? std::clamp(newIndexPath->item, 0, count) : count;
        mFontStyles.insert(where, style);
        // With row 1 selected, an insertion at 1 moves the marker to 2 and one at 2 leaves it.
        // Without a selection the index is -1, which is below any position and stays.
        if (mSelectedFontIdx >= where)
            ++mSelectedFontIdx;  // the marker stays on the preset it marked
        break;
    }
    case store::FetchedResultsChangeType::Update:
        if (at >= 0) {
            if (auto style = textboxes::FontBase::initWithFontStyle(record))
                mFontStyles[at] = style;
        }
        break;
    case store::FetchedResultsChangeType::Delete:
        if (at < 0)
            break;
        // Removed first, so the rows worked out below refer to the shortened list.
        mFontStyles.removeAt(at);
        if (at == mSelectedFontIdx) {
            // Deleting selected row 2 selects row 1. Deleting selected row 0 keeps 0, which is now
            // the preset that followed it; if none is left, the index becomes -1 below.
            mSelectedFontIdx = std::max(at - 1, 0);
            mSelectedFontStyle.reset();
            if (!mFontStyles.isEmpty()) {
                mSelectedFontStyle = mFontStyles[mSelectedFontIdx];
                if (applyFontToSelection)
                    applyFontToSelection(mSelectedFontStyle);
            } else {
                mSelectedFontIdx = -1;
            }
        } else if (at < mSelectedFontIdx) {
            --mSelectedFontIdx;  // the marker stays on the preset it marked
        }
        break;
    case store::FetchedResultsChangeType::Move:
        break;
    }
}

void TextStrip::controllerDidChangeContent(store::FetchedResultsController &)
{
    // Another device's defaults may have arrived: the repeated ones go.
    if (!m_removingDuplicates) {
        // Removing duplicates can bring further changes back to this method; the flag keeps such a
        // nested call from starting another removal.
        m_removingDuplicates = true;
        (void)m_store.removeDuplicatedStyles();
        m_removingDuplicates = false;
    }
    notify();
}

}  // namespace toolbars
