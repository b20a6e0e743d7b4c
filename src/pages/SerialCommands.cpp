#include "pages/SerialCommands.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <utility>

namespace pages {

std::shared_ptr<SerialCommands> SerialCommands::create()
{
    return std::shared_ptr<SerialCommands>(new SerialCommands);
}

void SerialCommands::enqueue(Step step)
{
    m_waiting.push_back(std::move(step));
    if (!m_running)
        startNext();
}

void SerialCommands::startNext()
{
    if (m_waiting.empty())
        return;
    Step step = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_running = true;
    // The step holds the queue until it finishes, so the steps after it run even when the owner is gone.
    auto self = shared_from_this();
    step([self, called = std::make_shared<bool>(false)] {
        if (std::exchange(*called, true))
            return;
        self->m_running = false;
        self->startNext();
    });
}

void SerialCommands::waitUntilIdle()
{
    while (!isIdle())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
}

}  // namespace pages
