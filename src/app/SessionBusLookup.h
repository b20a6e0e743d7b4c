#pragma once

#include <thread>

namespace app {

// Looks for the user's session bus on a thread of its own while the start goes on. The accessibility
// bridge asks for the session bus on the main thread as the first widgets are made, and the bus library
// answers the first such question by connecting, or, when no address is known, by trying to start a bus
// (a forked helper looked for along the PATH): milliseconds the main thread would stand still. Asked here
// first, the connection (or the finding that there is none) is made once for the process and the bridge
// takes it as it is; a bus that exists is connected to, so accessibility works as before.
//
// Made on the main thread after the application object and gone before it; the destructor waits for the
// lookup to end.
class SessionBusLookup {
public:
    SessionBusLookup();
    ~SessionBusLookup();
    SessionBusLookup(const SessionBusLookup &) = delete;
    SessionBusLookup &operator=(const SessionBusLookup &) = delete;

private:
    std::thread m_thread;
};

}  // namespace app
