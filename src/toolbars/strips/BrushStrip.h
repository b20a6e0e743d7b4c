#pragma once

#include "toolbars/BrushPresetStore.h"

#include "platform/store/FetchedResultsController.h"

#include <QColor>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace foundation {
class UserDefaults;
}

namespace toolbars {

// The brush preset strip's state: the stored presets (BrushStyle records, by index) in strip order, the
// selected one, the eraser mode, and the edits of the detail popover and pen panel. It follows the store
// while it lives: presets stored or deleted anywhere (another view, another device's sync) join or leave
// the strip, and repeated defaults are removed. Every write is saved at once (deletions with their
// tombstones). Main thread; works on the main context.
class BrushStrip : private store::FetchedResultsControllerDelegate {
public:
    BrushStrip(std::shared_ptr<store::ManagedObjectContext> context, foundation::UserDefaults &defaults);
    ~BrushStrip() override;

    // The strip's list or selection changed: the view shows them again.
    std::function<void()> changed;
    // The editor's side (each may be empty).
    std::function<void()> finishEditing;
    std::function<void(const std::shared_ptr<ink::BrushBase> &)> applyBrushToSelection;
    // The eraser indicator: shown (true) or released.
    std::function<void(bool)> eraserIndicator;

    // Reads the presets (the five defaults on a first run), selects the first and tells the editor, and
    // starts following the store. A failing fetch is logged and leaves the strip empty.
    void setUp();

    const QList<std::shared_ptr<ink::BrushBase>> &brushes() const { return mBrushes; }
    int selectedIndex() const { return mSelectedBrushIdx; }
    std::shared_ptr<ink::BrushBase> selectedBrush() const { return mSelectedBrush; }
    int tempIndex() const { return tempIdx; }

    enum class Tap { Ignored, Selected, SelectedFirstTime, SelectedAgain };
    // A tap on the preset at `row`: editing is finished and the eraser released; another preset becomes
    // the selected one and goes to the editor (SelectedFirstTime the first time that preset is chosen
    // this way: its detail popover then opens by itself); a tap on the selected one changes nothing
    // (SelectedAgain: its detail popover opens).
    Tap tap(int row);
    // Eraser on: the selection is cleared and remembered; off: the remembered preset (the first when
    // nothing was selected) is selected again.
    void setEraserSelected(bool on);
    // Marks the preset matching a brush of the page (name, colour within 0.01, size within 0.1); the
    // last match wins. Nothing stays selected without a match, without name or colour, or for clearOnly.
    void selectMatchingBrush(std::optional<values::BrushName> name, std::optional<QColor> color, double size,
                             bool clearOnly);
    // Selects the first preset without telling the editor.
    void selectFirstBrush();

    // Edits (each saved at once; the strip follows through the store's changes).
    bool createBrushPreset(const std::shared_ptr<ink::BrushBase> &brush);
    bool updateBrushPreset(const std::shared_ptr<ink::BrushBase> &brush);
    // A copy of the selected preset under a name of its own; the selection stays on the original.
    std::shared_ptr<ink::BrushBase> duplicateSelectedBrush();
    // Deletes the selected preset's record with its tombstone and saves; the previous preset is selected.
    bool deleteSelectedBrush();
    void setSelectedBrushColor(const QColor &color);
    void setSelectedBrushSize(double size);

    // The user-default key set once a preset's detail popover opened by itself.
    static QString optionShowedKey(const QString &recordName);

private:
    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath> newIndexPath, const QStringList &) override;
    void controllerDidChangeContent(store::FetchedResultsController &) override;
    int position(const std::optional<QString> &recordName) const;
    void applyToEditor(const std::shared_ptr<ink::BrushBase> &brush);
    void notify();

    std::shared_ptr<store::ManagedObjectContext> m_context;
    foundation::UserDefaults &m_defaults;
    BrushPresetStore m_store;
    std::unique_ptr<store::FetchedResultsController> mFetchBrushBaseResultController;
    QList<std::shared_ptr<ink::BrushBase>> mBrushes;
    std::shared_ptr<ink::BrushBase> mSelectedBrush;
    int mSelectedBrushIdx = 0;
    int tempIdx = 0;
    bool m_removingDuplicates = false;
};

}  // namespace toolbars
