#pragma once

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStoreCoordinator.h"

#include <memory>

// What the crash writer saves: each batch inserts kObjectsPerStore "Item" rows numbered with the batch
// into each of the stores "Cloud" and "Shared", in one save.
namespace crashmodel {

inline constexpr int kObjectsPerStore = 3;

inline std::shared_ptr<store::PersistentStoreCoordinator> open(const QString &directory, QString *error)
{
    store::ModelBuilder builder;
    builder.entity(QStringLiteral("Item"))
        .attribute(QStringLiteral("batch"), store::AttributeType::Integer64)
        .indexed()
        .attribute(QStringLiteral("payload"), store::AttributeType::Binary);
    builder.configuration(QStringLiteral("Cloud"), {QStringLiteral("Item")});
    builder.configuration(QStringLiteral("Shared"), {QStringLiteral("Item")});
    auto model = builder.build();
    if (!model) {
        *error = model.error().message;
        return nullptr;
    }
    auto coordinator = std::make_shared<store::PersistentStoreCoordinator>(model.value());
    for (const char *configuration : {"Cloud", "Shared"}) {
        const QString name = QString::fromLatin1(configuration);
        auto added = coordinator->addPersistentStore(name, directory + QLatin1Char('/') + name.toLower() + QStringLiteral(".sqlite"));
        if (!added) {
            *error = added.error().message;
            return nullptr;
        }
    }
    return coordinator;
}

}  // namespace crashmodel
