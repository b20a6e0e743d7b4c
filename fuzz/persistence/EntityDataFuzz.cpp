// Reads arbitrary bytes as entity data of one of the entities that write it (chosen by the first byte)
// and applies what is accepted to a new object. Reading must never crash or allocate without bound, and
// whatever is accepted must apply, write back and read again.
#include "persistence/entities/EntityData.h"
#include "persistence/entities/EntityDataKeys.h"
#include "persistence/entities/EntityDataReader.h"
#include "persistence/model/Schema.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace persistence;

namespace {

// Reads the input without any object first, and only if that succeeds applies it to a new object
// in a fresh context, where this factory supplies the child objects asked for. The object is then
// written out and the result read again. A refusal at the first reading ends the run; any later
// one aborts. The coordinator is shared by all runs, the context is not.
class PlainChildFactory : public EntityChildFactory {
public:
    std::shared_ptr<store::ManagedObject> makeChild(store::ManagedObject &container,
                                                    const QString &key) override
    {
        // The container's entity name and the key must both match a row; the row's relationship
        // then tells which entity to insert.
        for (const EntityDataChildren &children : kEntityDataChildren) {
            if (container.entity()->name() != QLatin1String(children.entity) ||
                key != QLatin1String(children.key))
                continue;
            const auto *relationship =
                container.entity()->relationship(QString::fromLatin1(children.relationship));
            auto child = container.managedObjectContext()->insertNewObject(relationship->destinationName);
            if (!child)
                std::abort();
            (void)child.value()->setRelated(QStringLiteral("parent"), container.shared_from_this());
            // The child goes back already linked to its container through "parent".
            return child.value();
        }
        // Reached when no row fits, so a child key that the reader accepts but the table lacks
        // ends the run as a crash.
        std::abort();
    }
};

std::shared_ptr<store::PersistentStoreCoordinator> makeCoordinator()
{
    store::ModelBuilder builder;
    declareSchema(builder);
    return std::make_shared<store::PersistentStoreCoordinator>(builder.build().value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const auto coordinator = makeCoordinator();
    if (size == 0)
        return 0;
    const QString entityName = QString::fromLatin1(kEntityDataEntities[data[0] % kEntityDataEntities.size()]);
    const store::EntityDescription *entity = coordinator->model().entity(entityName);
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    // The first byte carries two choices: the remainder picks the entity, the quotient's parity
    // the children. With five entities, 7 would give index 2 without children (7 / 5 = 1), and 12
    // index 2 with them (12 / 5 = 2).
    const bool includeChildren = (data[0] / kEntityDataEntities.size()) % 2 == 0;
    if (!readEntityData(input, *entity, includeChildren))
        return 0;

    auto context = store::ManagedObjectContext::create(
        store::ManagedObjectContext::ConcurrencyType::PrivateQueue, coordinator);
    // The call waits for the block to finish, so the block may capture the locals by reference.
    context->performAndWait([&] {
        auto object = context->insertNewObject(entityName).value();
        PlainChildFactory factory;
        if (!fromData(*object, input, includeChildren, true, factory))
            std::abort();
        // Read back with children allowed, whatever the first byte chose for the input.
        if (!readEntityData(toData(*object, false, true), *entity, true))
            std::abort();
    });
    return 0;
}
