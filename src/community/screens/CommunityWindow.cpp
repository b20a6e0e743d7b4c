#include "community/screens/CommunityWindow.h"

#include "community/CommunityNames.h"
#include "community/CommunityRequestOperation.h"
#include "community/screens/SocialMainViewController.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/ui/DialogFitting.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>

namespace community::screens {

CommunityWindow::CommunityWindow(std::shared_ptr<cloud::ServiceTransport> transport, CommunitySignIn *signIn, QWidget *parent)
    : QWidget(parent, Qt::Window), m_queue(std::make_unique<foundation::OperationQueue>())
{
    setObjectName(QStringLiteral("communitywindow"));
    setWindowTitle(QCoreApplication::translate("community", kTitle));
    m_queue->setMaxConcurrentOperationCount(4);
    m_screen = new SocialMainViewController(std::move(transport), *m_queue, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
    // Tall enough for a long feed, but never taller than the screen: the upload screen's Publish is at its foot.
    ui::fitWindowToScreen(*this, QSize(760, 900));
    m_screen->showList(SocialMainViewController::NoteDisplayState::latest);
    if (signIn) {
        m_screen->setSignIn(signIn);
        return;
    }

    // Who is signed in, as the service says from the session: with a profile, the profile and requests
    // screens are offered.
    auto me = std::make_shared<CommunityRequestOperation>(m_screen->feed().transport(), QLatin1String(operations::kMe), QJsonObject{});
    // The pointer is made and read on the main thread only; the network thread just hands it on.
    auto screen = std::make_shared<QPointer<SocialMainViewController>>(m_screen);
    me->completionBlock = [screen](const QJsonObject &answer, const std::optional<cloud::CloudError> &error) {
        if (error || !answer.value(QStringLiteral("hasProfile")).toBool())
            return;
        // The service names the profile record itself.
        const QString viewer = answer.value(QStringLiteral("userRecordName")).toString();
        const bool isAdmin = answer.value(QStringLiteral("isAdmin")).toBool();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [screen, viewer, isAdmin] {
                if (*screen)
                    (*screen)->setViewerUserRecordName(viewer, isAdmin);
            },
            Qt::QueuedConnection);
    };
    m_queue->addOperation(me);
}

CommunityWindow::~CommunityWindow()
{
    // Requests still running finish into nothing: the screen is gone before the queue waits for them.
    m_queue->cancelAllOperations();
    delete m_screen;
    m_queue->waitUntilAllOperationsAreFinished();
}

}  // namespace community::screens
