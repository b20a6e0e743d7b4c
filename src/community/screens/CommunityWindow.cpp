#include "community/screens/CommunityWindow.h"

#include "community/screens/SocialMainViewController.h"
#include "platform/foundation/OperationQueue.h"

#include <QCoreApplication>
#include <QVBoxLayout>

namespace community::screens {

CommunityWindow::CommunityWindow(std::shared_ptr<cloud::ServiceTransport> transport, QWidget *parent)
    : QWidget(parent, Qt::Window), m_queue(std::make_unique<foundation::OperationQueue>())
{
    setObjectName(QStringLiteral("communitywindow"));
    setWindowTitle(QCoreApplication::translate("community", kTitle));
    m_queue->setMaxConcurrentOperationCount(4);
    m_screen = new SocialMainViewController(std::move(transport), *m_queue, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
    resize(760, 900);
    m_screen->showList(SocialMainViewController::NoteDisplayState::latest);
}

CommunityWindow::~CommunityWindow()
{
    // Requests still running finish into nothing: the screen is gone before the queue waits for them.
    m_queue->cancelAllOperations();
    delete m_screen;
    m_queue->waitUntilAllOperationsAreFinished();
}

}  // namespace community::screens
