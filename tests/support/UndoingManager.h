#pragma once

#include "persistence/history/HistoryManager.h"
#include "persistence/manager/PersistenceManager.h"

#include <QString>

#include <memory>

namespace testsupport {

// Opens the stores in `dataFolder` as the application does with undo on: every save that asks for it
// records its history through `history`, which is attached to the new manager.
inline auto openManagerWithUndo(
    const QString &dataFolder, const std::shared_ptr<persistence::HistoryManager> &history)
{
    persistence::PersistenceManager::Dependencies dependencies;
    dependencies.historyRecorder = history;
    dependencies.isUndoEnabled = [] { return true; };
    auto created = persistence::PersistenceManager::create(dataFolder, dependencies);
    if (created.ok())
        history->attach(*created.value());
    return created;
}

}  // namespace testsupport
