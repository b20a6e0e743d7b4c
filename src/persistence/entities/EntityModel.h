#pragma once

#include "platform/store/Model.h"

#include <memory>

namespace persistence {

// The schema (persistence/model/Schema.h) with every entity made as its class from this folder. Built
// once and shared; the same model is used by every coordinator of the process.
std::shared_ptr<const store::Model> persistenceModel();

// Sets the object class of every entity on a builder that holds the schema.
void setEntityClasses(store::ModelBuilder &builder);

}  // namespace persistence
