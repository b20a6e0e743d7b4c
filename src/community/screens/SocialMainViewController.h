#pragma once

#include <QWidget>

#include <memory>

class QToolButton;

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

class CommunityFeed;
class SocialNoteViewController;

// The community pane: a header with the lists the service offers (the latest published notes and the
// editors' choices) over the feed table.
class SocialMainViewController : public QWidget {
    Q_OBJECT
public:
    enum class NoteDisplayState { latest, ourfavs };

    SocialMainViewController(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                             QWidget *parent = nullptr);
    ~SocialMainViewController() override;

    NoteDisplayState noteDisplayState() const { return m_state; }
    // Chooses a list and reads it from its first page.
    void showList(NoteDisplayState state);

    CommunityFeed &feed() const { return *m_feed; }
    SocialNoteViewController *noteView() const { return m_noteView; }
    QToolButton *toolLatest() const { return m_toolLatest; }
    QToolButton *toolOurFavs() const { return m_toolOurFavs; }

private:
    std::unique_ptr<CommunityFeed> m_feed;
    SocialNoteViewController *m_noteView = nullptr;
    QToolButton *m_toolLatest = nullptr;
    QToolButton *m_toolOurFavs = nullptr;
    NoteDisplayState m_state = NoteDisplayState::latest;
};

}  // namespace community::screens
