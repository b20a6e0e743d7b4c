/*
 * Shows the waiting requests held by the shared FollowRequests object as rows with two answer
 * buttons. The screen keeps no copy of the data: a click calls answer() on that object, and its
 * changed signal leads to rebuild(), which throws the rows away and makes them anew from the
 * object's current state. The constructor calls rebuild() once itself, so requests already present
 * show without waiting for a signal.
 */
#include "community/screens/SocialRequestsViewController.h"

#include "community/screens/FollowRequests.h"
#include "community/screens/PanelHeader.h"
#include "community/screens/ServiceProblemLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace community::screens {

SocialRequestsViewController::SocialRequestsViewController(FollowRequests &requests, QWidget *parent)
    : QWidget(parent), m_requests(requests)
{
    setObjectName(QStringLiteral("socialrequestsviewcontroller"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    QHBoxLayout *top = makePanelHeader(this, tr("Follow Requests"), &m_close);
    m_empty = new QLabel(tr("No one is waiting for an answer."), this);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_problem = makeServiceProblemLabel(this);
    m_rows = new QVBoxLayout;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->addLayout(top);
    layout->addWidget(m_problem);
    layout->addLayout(m_rows);
    layout->addWidget(m_empty);
    layout->addStretch(1);
    connect(m_close, &QPushButton::clicked, this, &SocialRequestsViewController::closeRequested);
    connect(&m_requests, &FollowRequests::changed, this, &SocialRequestsViewController::rebuild);
    rebuild();
}

QPushButton *SocialRequestsViewController::answerButton(int index, bool accept) const
{
    // An index outside the rows gives nullptr. A returned button lives only until the next
    // rebuild(), so it must not be kept across a change of the requests.
    if (index < 0 || index >= m_rowButtons.size())
        return nullptr;
    return accept ? m_rowButtons[index].first : m_rowButtons[index].second;
}

void SocialRequestsViewController::rebuild()
{
    // Deleting a row deletes its label and buttons as children and takes it out of m_rows. Both
    // lists are cleared with it, or they would keep pointers to deleted widgets.
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    m_rowButtons.clear();
    for (const auto &request : m_requests.requests()) {
        auto *row = new QWidget(this);
        auto *who = new QLabel(request.fromUserName.isEmpty() ? tr("Someone") : tr("%1 asks to follow you").arg(request.fromUserName), row);
        who->setWordWrap(true);
        who->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *accept = new QPushButton(tr("Accept"), row);
        auto *decline = new QPushButton(tr("Decline"), row);
        // The record name is copied into the lambdas, because the loop's reference to the request
        // is gone by the time a button is clicked.
        const QString name = request.followRecordName;
        connect(accept, &QPushButton::clicked, &m_requests, [this, name] { m_requests.answer(name, true); });
        connect(decline, &QPushButton::clicked, &m_requests, [this, name] { m_requests.answer(name, false); });
        // One answer at a time per request: the buttons wait for the service.
        accept->setEnabled(!m_requests.isBusy());
        decline->setEnabled(!m_requests.isBusy());
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 4, 0, 4);
        line->addWidget(who, 1);
        line->addWidget(accept);
        line->addWidget(decline);
        m_rows->addWidget(row);
        m_rowWidgets.append(row);
        m_rowButtons.append(std::make_pair(accept, decline));
    }
    // The empty text needs all of these: no rows, no request to the service under way, and no
    // problem. With no rows while busy it stays hidden, as the list is not known to be empty yet.
    m_empty->setVisible(m_rowWidgets.isEmpty() && !m_requests.isBusy() && m_requests.problem().isEmpty());
    m_problem->setText(m_requests.problem());
    m_problem->setVisible(!m_requests.problem().isEmpty());
}

}  // namespace community::screens
