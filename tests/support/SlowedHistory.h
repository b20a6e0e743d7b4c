#pragma once

#include "persistence/history/HistoryManager.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace testsupport {

// The history keeper with a pause before each recording when one is asked for: every save with
// history then takes that much longer on its queue, as on a loaded machine, so that saves started one
// after another are still running together.
class SlowedHistory : public persistence::HistoryManager {
public:
    void pauseEachRecording(std::chrono::milliseconds pause) { m_pauseMs = int(pause.count()); }

    void addHistories(store::ManagedObjectContext &context, const std::optional<QDateTime> &date,
                      const std::optional<persistence::ViewState> &viewState) override
    {
        if (const int pause = m_pauseMs.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        HistoryManager::addHistories(context, date, viewState);
    }

private:
    std::atomic<int> m_pauseMs{0};
};

}  // namespace testsupport
