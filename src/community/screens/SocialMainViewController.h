#pragma once

#include <QWidget>

#include <memory>

class QStackedWidget;
class QToolButton;

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class OperationQueue;
}

namespace community::screens {

class CommunityFeed;
class CommunitySearch;
class SocialSearchViewController;
class SocialNoteViewController;

// The community pane: a header with the lists the service offers (the latest published notes and the
// editors' choices) and the search, over the feed table or the search screen.
class SocialMainViewController : public QWidget {
    Q_OBJECT
public:
    enum class NoteDisplayState { latest, ourfavs, search };

    SocialMainViewController(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                             QWidget *parent = nullptr);
    ~SocialMainViewController() override;

    NoteDisplayState noteDisplayState() const { return m_state; }
    // Chooses a list and reads it from its first page; `search` shows the search screen instead (the
    // feed keeps its rows).
    void showList(NoteDisplayState state);

    CommunityFeed &feed() const { return *m_feed; }
    CommunitySearch &search() const { return *m_search; }
    SocialSearchViewController *searchView() const { return m_searchView; }
    QToolButton *toolSearch() const { return m_toolSearch; }
    SocialNoteViewController *noteView() const { return m_noteView; }
    QToolButton *toolLatest() const { return m_toolLatest; }
    QToolButton *toolOurFavs() const { return m_toolOurFavs; }

private:
    std::unique_ptr<CommunityFeed> m_feed;
    std::unique_ptr<CommunitySearch> m_search;
    QStackedWidget *m_pages = nullptr;
    SocialNoteViewController *m_noteView = nullptr;
    SocialSearchViewController *m_searchView = nullptr;
    QToolButton *m_toolSearch = nullptr;
    QToolButton *m_toolLatest = nullptr;
    QToolButton *m_toolOurFavs = nullptr;
    NoteDisplayState m_state = NoteDisplayState::latest;
};

}  // namespace community::screens
