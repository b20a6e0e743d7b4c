#pragma once

#include "platform/store/Model.h"

#include <QStringList>

namespace persistence {

// Declares every stored entity with its attributes, relationships, delete rules, indexes and the three
// configurations (README.md has the table). Object classes are not set here: the entity library sets
// them on the same builder (entities/EntityModel.h), so the schema can be checked on its own.
void declareSchema(store::ModelBuilder &builder);

// The entities declared by declareSchema, in declaration order.
QStringList schemaEntityNames();

}  // namespace persistence
