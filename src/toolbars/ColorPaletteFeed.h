#pragma once

#include "platform/store/FetchedResultsController.h"

#include <QString>

#include <functional>
#include <memory>

namespace store {
class ManagedObjectContext;
}

namespace toolbars {

class ColorPalette;

// Keeps a palette following the store while a view shows it: the saved BrushColor records, by `index`,
// watched through one fetched-results controller, each change handed to the palette (a record stored
// elsewhere is listed, a changed one re-sorted, a deleted one forgotten). The palette view and the draw
// tool panel's colour list both follow their palette this way. On the context's queue.
class ColorPaletteFeed final : private store::FetchedResultsControllerDelegate {
public:
    // `changed(animated)` after the palette took a change: animated when a colour came or went. A
    // failing fetch is logged under `controllerName` and leaves the feed silent.
    ColorPaletteFeed(ColorPalette &palette, std::shared_ptr<store::ManagedObjectContext> context,
                     const QString &controllerName, std::function<void(bool animated)> changed);
    ~ColorPaletteFeed() override;
    ColorPaletteFeed(const ColorPaletteFeed &) = delete;
    ColorPaletteFeed &operator=(const ColorPaletteFeed &) = delete;

private:
    void controllerDidChangeObject(store::FetchedResultsController &, const std::shared_ptr<store::ManagedObject> &object,
                                   std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                   std::optional<store::IndexPath>, const QStringList &) override;

    ColorPalette &m_palette;
    std::function<void(bool animated)> m_changed;
    std::unique_ptr<store::FetchedResultsController> m_controller;
};

}  // namespace toolbars
