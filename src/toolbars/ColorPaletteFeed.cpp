/*
 * Passes store changes to BrushColor records on to a ColorPalette and reports them to a callback.
 * The constructor starts the watching by setting the delegate and fetching; from then on
 * controllerDidChangeObject picks the palette call by the type of change. The palette is held by
 * reference and has to outlive the feed.
 */
#include "toolbars/ColorPaletteFeed.h"

#include "persistence/entities/PresetEntities.h"
#include "platform/store/FetchRequest.h"
#include "toolbars/ColorPalette.h"

#include <QDebug>

namespace toolbars {

ColorPaletteFeed::ColorPaletteFeed(ColorPalette &palette, std::shared_ptr<store::ManagedObjectContext> context,
                                   const QString &controllerName, std::function<void(bool animated)> changed)
    : m_palette(palette), m_changed(std::move(changed))
{
    store::FetchRequest<persistence::BrushColor> request;
    request.sortDescriptors = {{QStringLiteral("index"), true}};
    m_controller = std::make_unique<store::FetchedResultsController>(request, std::move(context));
    m_controller->setDelegate(this);
    if (auto fetched = m_controller->performFetch(); !fetched)
        qWarning().noquote() << controllerName + QStringLiteral(": fetch failed ") + fetched.error().message;
}

ColorPaletteFeed::~ColorPaletteFeed()
{
    // The controller was given a pointer to this object, so it is cleared before the members are
    // destroyed.
    m_controller->setDelegate(nullptr);
}

void ColorPaletteFeed::controllerDidChangeObject(store::FetchedResultsController &,
                                                 const std::shared_ptr<store::ManagedObject> &object,
                                                 std::optional<store::IndexPath>, store::FetchedResultsChangeType type,
                                                 std::optional<store::IndexPath>, const QStringList &)
{
    auto record = std::dynamic_pointer_cast<persistence::BrushColor>(object);
    if (!record)
        return;
    bool changed = false;
    bool animated = false;
    switch (type) {
    case store::FetchedResultsChangeType::Insert:
        changed = m_palette.insertRecord(record);
        animated = true;
        break;
    // A move and an update take the same path, since the palette gets the record and not the row
    // positions.
    case store::FetchedResultsChangeType::Move:
    case store::FetchedResultsChangeType::Update:
        changed = m_palette.updateRecord(record);
        break;
    case store::FetchedResultsChangeType::Delete:
        // Entries are identified by record name, so the name is enough to find the one to drop.
        changed = m_palette.forgetRecord(record->recordName().value_or(QString()));
        animated = true;
        break;
    }
    // Calls back only when the palette reports a change; an empty callback is allowed and skipped.
    if (changed && m_changed)
        m_changed(animated);
}

}  // namespace toolbars
