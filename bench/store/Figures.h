// The figures of bench_store, one function each.
#pragma once

#include "platform/store/PersistentStoreCoordinator.h"

#include <QString>

#include <memory>

namespace storebench {

struct Reference;

// fetch_note_band, fetch_in_1000, save_one_change, release_100k over a store and a reference holding the
// insert figure's data.
void fetchFigures(const std::shared_ptr<store::PersistentStoreCoordinator> &coordinator, Reference &reference);
void sliceFetch(const QString &directory);
void shortContext(const std::shared_ptr<store::PersistentStoreCoordinator> &coordinator);

}  // namespace storebench
