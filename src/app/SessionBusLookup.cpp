/*
 * Asks for the session bus on a thread and drops the answer, since QtDBus keeps the connection for
 * later callers.
 */
#include "app/SessionBusLookup.h"

#include <QDBusConnection>

namespace app {

SessionBusLookup::SessionBusLookup() : m_thread([] { QDBusConnection::sessionBus(); })
{
}

SessionBusLookup::~SessionBusLookup()
{
    m_thread.join();
}

}  // namespace app
