#pragma once

#include <QWidget>

#include <memory>

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

class SocialMainViewController;
class CommunitySignIn;

// The community pane in a window of its own, opened from the main window's Window menu. It keeps its
// own queue for the community's requests, so reading the feed never waits behind a sync.
class CommunityWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kTitle = "Community";

    // With `signIn`, the pane follows the community's sign-in and offers it; without, whoever holds the
    // session is taken as the viewer once the service names a profile for them.
    explicit CommunityWindow(std::shared_ptr<cloud::ServiceTransport> transport, CommunitySignIn *signIn = nullptr,
                             QWidget *parent = nullptr);
    ~CommunityWindow() override;

    SocialMainViewController *mainScreen() const { return m_screen; }

private:
    std::unique_ptr<foundation::OperationQueue> m_queue;
    SocialMainViewController *m_screen = nullptr;
};

}  // namespace community::screens
