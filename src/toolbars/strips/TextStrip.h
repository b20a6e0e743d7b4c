#pragma once

#include "toolbars/TextStylePresetStore.h"

#include "platform/store/FetchedResultsController.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

namespace toolbars {

// The text-style preset strip's state: the stored presets (FontStyle records, by index then age) in
// strip order and the selected one, and the edits of its menu and of the style editor. It follows the
// store while it lives, like the brush strip. Every write is saved at once (deletions with their
// tombstones). After loading nothing is selected. Main thread; works on the main context.
class TextStrip : private store::FetchedResultsControllerDelegate {
public:
    explicit TextStrip(std::shared_ptr<store::ManagedObjectContext> context);
    ~TextStrip() override;

    // The list or the selection changed: the view shows them again.
    std::function<void()> changed;
    std::function<void(const std::shared_ptr<textboxes::FontBase> &)> applyFontToSelection;

    // Reads the presets (the five defaults on a first run) and starts following the store. A failing
    // fetch is logged and leaves the strip empty.
    void setUp();

    const QList<std::shared_ptr<textboxes::FontBase>> &fontStyles() const { return mFontStyles; }
    int selectedIndex() const { return mSelectedFontIdx; }
    std::shared_ptr<textboxes::FontBase> selectedFontStyle() const { return mSelectedFontStyle; }

    enum class Tap { Ignored, Selected, ShowMenu };
    // A tap on `row`: the selected preset tapped again in the notes flavour asks for the menu; anything
    // else selects the preset and applies it to the editor (again, for the selected one in the PDF flavour).
    Tap tap(int row, bool notesFlavour);
    // The menu's entries for the preset at `row`: "Edit", "Duplicate", "Cancel", and "Delete" while the
    // strip holds two or more presets.
    QStringList menuActions() const;
    // Marks the first preset with the font, underline, strikethrough and size (within 0.1) of the text;
    // nothing changes without a match. The editor is not told.
    void selectMatchingFontStyle(const textboxes::FontBase &style);
    // Marks a preset without telling the editor; nothing for a position outside the strip.
    void selectFontStyle(int row);
    void clearSelection();

    // Edits (each saved at once; the strip follows through the store's changes).
    bool createFontStyle(const std::shared_ptr<textboxes::FontBase> &style);
    bool updateFontStyle(const std::shared_ptr<textboxes::FontBase> &style);
    // A copy under a name no preset has ("Title 2"), stored after the others.
    std::shared_ptr<textboxes::FontBase> duplicateFontStyle(int row);
    // Deletes the preset's record with its tombstone and saves; a deleted selected preset hands the
    // selection to the one before it, which is applied to the editor.
    bool deleteFontStyle(int row);

private:
    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath> newIndexPath, const QStringList &) override;
    void controllerDidChangeContent(store::FetchedResultsController &) override;
    int position(const std::optional<QString> &recordName) const;
    void notify();

    std::shared_ptr<store::ManagedObjectContext> m_context;
    TextStylePresetStore m_store;
    std::unique_ptr<store::FetchedResultsController> mFetchFontBaseResultController;
    QList<std::shared_ptr<textboxes::FontBase>> mFontStyles;
    std::shared_ptr<textboxes::FontBase> mSelectedFontStyle;
    int mSelectedFontIdx = -1;
    bool m_removingDuplicates = false;
};

}  // namespace toolbars
