#include "community/screens/SocialMainViewController.h"

#include "community/screens/CommunityFeed.h"
#include "community/screens/CommunitySearch.h"
#include "community/screens/SocialSearchViewController.h"
#include "community/screens/SocialNoteViewController.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace community::screens {

SocialMainViewController::SocialMainViewController(std::shared_ptr<cloud::ServiceTransport> transport, foundation::OperationQueue &queue,
                                                   QWidget *parent)
    : QWidget(parent), m_feed(std::make_unique<CommunityFeed>(transport, queue)),
      m_search(std::make_unique<CommunitySearch>(transport, queue))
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
    m_toolSearch = makeTool(tr("Search"));
    auto *group = new QButtonGroup(this);
    group->addButton(m_toolLatest);
    group->addButton(m_toolOurFavs);
    group->addButton(m_toolSearch);
    m_toolLatest->setChecked(true);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 10, 16, 6);
    header->addWidget(title);
    header->addSpacing(16);
    header->addWidget(m_toolLatest);
    header->addWidget(m_toolOurFavs);
    header->addWidget(m_toolSearch);
    header->addStretch(1);

    m_pages = new QStackedWidget(this);
    m_noteView = new SocialNoteViewController(*m_feed, m_pages);
    m_searchView = new SocialSearchViewController(*m_search, m_pages);
    m_pages->addWidget(m_noteView);
    m_pages->addWidget(m_searchView);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(header);
    layout->addWidget(m_pages, 1);

    connect(m_toolLatest, &QToolButton::clicked, this, [this] { showList(NoteDisplayState::latest); });
    connect(m_toolOurFavs, &QToolButton::clicked, this, [this] { showList(NoteDisplayState::ourfavs); });
    connect(m_toolSearch, &QToolButton::clicked, this, [this] { showList(NoteDisplayState::search); });
}

SocialMainViewController::~SocialMainViewController()
{
    // The screens go before the lists they show.
    delete m_pages;
}

void SocialMainViewController::showList(NoteDisplayState state)
{
    m_state = state;
    if (state == NoteDisplayState::search) {
        m_toolSearch->setChecked(true);
        m_pages->setCurrentWidget(m_searchView);
        m_searchView->searchBar()->setFocus();
        return;
    }
    m_pages->setCurrentWidget(m_noteView);
    (state == NoteDisplayState::latest ? m_toolLatest : m_toolOurFavs)->setChecked(true);
    m_feed->setEditorsChoiceOnly(state == NoteDisplayState::ourfavs);
    m_feed->start();
}

}  // namespace community::screens
