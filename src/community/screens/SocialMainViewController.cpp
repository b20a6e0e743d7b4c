#include "community/screens/SocialMainViewController.h"

#include "community/screens/CommunityFeed.h"
#include "community/screens/SocialNoteViewController.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace community::screens {

SocialMainViewController::SocialMainViewController(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                                                   QWidget *parent)
    : QWidget(parent), m_feed(std::make_unique<CommunityFeed>(std::move(transport), queue))
{
    setObjectName(QStringLiteral("socialmainviewcontroller"));
    auto makeTool = [this](const QString &text) {
        auto *tool = new QToolButton(this);
        tool->setText(text);
        tool->setCheckable(true);
        tool->setAutoRaise(true);
        tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
        return tool;
    };
    auto *title = new QLabel(tr("Community"), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    title->setFont(titleFont);
    m_toolLatest = makeTool(tr("Latest"));
    m_toolOurFavs = makeTool(tr("Our Favs"));
    auto *group = new QButtonGroup(this);
    group->addButton(m_toolLatest);
    group->addButton(m_toolOurFavs);
    m_toolLatest->setChecked(true);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 6);
    header->addWidget(title);
    header->addSpacing(16);
    header->addWidget(m_toolLatest);
    header->addWidget(m_toolOurFavs);
    header->addStretch(1);

    m_noteView = new SocialNoteViewController(*m_feed, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_noteView, 1);

    connect(m_toolLatest, &QToolButton::clicked, this, [this] { showList(NoteDisplayState::latest); });
    connect(m_toolOurFavs, &QToolButton::clicked, this, [this] { showList(NoteDisplayState::ourfavs); });
}

SocialMainViewController::~SocialMainViewController()
{
    // The table goes before the feed it shows.
    delete m_noteView;
}

void SocialMainViewController::showList(NoteDisplayState state)
{
    m_state = state;
    (state == NoteDisplayState::latest ? m_toolLatest : m_toolOurFavs)->setChecked(true);
    m_feed->setEditorsChoiceOnly(state == NoteDisplayState::ourfavs);
    m_feed->start();
}

}  // namespace community::screens
