#include "mainwindow/services/CommunityPane.h"

#include "community/screens/CommunityWindow.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialUploadViewController.h"
#include "community/screens/UploadPreparation.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"

namespace mainwindow {

CommunityPane::CommunityPane(Dependencies dependencies) : m_dependencies(std::move(dependencies)) {}

bool CommunityPane::isSignedIn() const { return m_dependencies.hasSession && m_dependencies.hasSession(); }

// The pane opens on demand, so it always exists for the window.
bool CommunityPane::hasCommunityPane() const { return bool(m_dependencies.openWindow); }

void CommunityPane::showUploadPanel()
{
    m_window = m_dependencies.openWindow();
    if (m_window)
        m_window->mainScreen()->showUploadPanel();
}

CommunityUploadScreen *CommunityPane::uploadScreen() const
{
    if (!m_window || !m_window->mainScreen()->uploadView())
        return nullptr;
    return const_cast<CommunityPane *>(this);
}

void CommunityPane::prepareUpload(const std::shared_ptr<persistence::Note> &note)
{
    community::screens::SocialUploadViewController *view = m_window ? m_window->mainScreen()->uploadView() : nullptr;
    if (!view || !note || !m_dependencies.manager)
        return;
    // A note of many pages takes a while to copy and draw: the screen shows its progress meanwhile.
    view->prepareUpload(std::make_unique<community::screens::UploadPreparation>(
        m_dependencies.manager->shared_from_this(), note->objectID(), note->displayName(), m_dependencies.deviceID(),
        m_dependencies.assetFolder()));
}

}  // namespace mainwindow
