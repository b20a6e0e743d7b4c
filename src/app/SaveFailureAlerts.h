#pragma once

#include "persistence/manager/SaveInterfaces.h"

namespace app {

// Tells the user, in one alert per failed save, that changes could not be saved; the changes stay in
// their context, so a later save can still write them.
class SaveFailureAlerts : public persistence::SaveFailurePresenter {
public:
    void presentSaveFailure(const persistence::PersistenceError &error) override;
};

}  // namespace app
