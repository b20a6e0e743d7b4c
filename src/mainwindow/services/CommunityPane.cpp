#include "mainwindow/services/CommunityPane.h"

#include "community/PublicNoteRecords.h"
#include "community/screens/CommunityWindow.h"
#include "community/screens/LibraryFirstPage.h"
#include "community/screens/PublishedThumbnail.h"
#include "community/screens/SocialMainViewController.h"
#include "community/screens/SocialUploadViewController.h"
#include "persistence/entities/Note.h"

#include <QCoreApplication>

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
    auto copy = community::publicCopyOfNote(*m_dependencies.manager, note->objectID(), m_dependencies.deviceID(),
                                                  m_dependencies.assetFolder());
    if (!copy || copy->records.isEmpty()) {
        view->showPreparationProblem(QCoreApplication::translate("community", kNoteNotPreparedText));
        return;
    }
    // The note's first page goes with it, drawn as its owner sees it, so that every screen that lists
    // it shows its ink and text whatever its PDF holds.
    community::screens::setPublishedThumbnail(
        copy->records.first(),
        community::screens::libraryFirstPage(*m_dependencies.manager, note->objectID(), community::screens::kPublishedThumbnailWidth));
    view->prepareUpload(copy->title, copy->records, copy->originalRecordName);
}

}  // namespace mainwindow
