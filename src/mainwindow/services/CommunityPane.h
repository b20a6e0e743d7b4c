#pragma once

#include "mainwindow/services/CommunityUpload.h"

#include <QPointer>

#include <functional>

namespace community::screens {
class CommunityWindow;
}
namespace persistence {
class PersistenceManager;
}

namespace mainwindow {

// The window's community services over the community pane (its window of its own): signed in while the
// sync holds a session, the upload screen in the pane's side panel, prepared with a public copy of the
// note (made off the main thread, the screen showing its progress). Notes flavour only.
class CommunityPane : public CommunityServices, private CommunityUploadScreen {
public:
    struct Dependencies {
        std::function<bool()> hasSession;
        std::function<community::screens::CommunityWindow *()> openWindow;  // opens or raises the pane
        persistence::PersistenceManager *manager = nullptr;
        std::function<QString()> deviceID;
        std::function<QString()> assetFolder;
    };

    explicit CommunityPane(Dependencies dependencies);

    bool isSignedIn() const override;
    bool hasCommunityPane() const override;
    void showUploadPanel() override;
    CommunityUploadScreen *uploadScreen() const override;

private:
    void prepareUpload(const std::shared_ptr<persistence::Note> &note) override;

    Dependencies m_dependencies;
    QPointer<community::screens::CommunityWindow> m_window;
};

}  // namespace mainwindow
