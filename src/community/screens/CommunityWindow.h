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

// The community pane in a window of its own, opened from the main window's Window menu. It keeps its
// own queue for the community's requests, so reading the feed never waits behind a sync.
class CommunityWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kTitle = "Community";

    explicit CommunityWindow(std::shared_ptr<cloud::ServiceTransport> transport, QWidget *parent = nullptr);
    ~CommunityWindow() override;

    SocialMainViewController *mainScreen() const { return m_screen; }

private:
    std::unique_ptr<foundation::OperationQueue> m_queue;
    SocialMainViewController *m_screen = nullptr;
};

}  // namespace community::screens
