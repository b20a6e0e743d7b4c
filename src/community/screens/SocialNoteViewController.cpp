#include "community/screens/SocialNoteViewController.h"

#include "community/screens/CommunityFeed.h"
#include "community/screens/ServiceProblemLabel.h"
#include "community/screens/SocialNoteTableCell.h"

#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace community::screens {

SocialNoteViewController::SocialNoteViewController(CommunityFeed &feed, QWidget *parent) : QScrollArea(parent), m_feed(feed)
{
    setObjectName(QStringLiteral("socialnoteviewcontroller"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget;
    m_content->setAutoFillBackground(true);
    m_content->setBackgroundRole(QPalette::Window);
    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    m_problem = makeServiceProblemLabel(m_content);
    layout->addWidget(m_problem);
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(12);
    layout->addLayout(m_rows);
    m_empty = new QLabel(tr("No published notes yet."), m_content);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->hide();
    layout->addWidget(m_empty);
    layout->addStretch(1);
    setWidget(m_content);

    connect(&m_feed, &CommunityFeed::listReset, this, &SocialNoteViewController::rebuild);
    connect(&m_feed, &CommunityFeed::rowsAppended, this, &SocialNoteViewController::appendRows);
    connect(&m_feed, &CommunityFeed::rowChanged, this, &SocialNoteViewController::refreshRow);
    connect(&m_feed, &CommunityFeed::rowRemoved, this, &SocialNoteViewController::removeRow);
    connect(&m_feed, &CommunityFeed::serviceProblemChanged, this, &SocialNoteViewController::showProblem);
    connect(&m_feed, &CommunityFeed::fetchingChanged, this, [this] {
        QTimer::singleShot(0, this, &SocialNoteViewController::askForMoreWhenNearEnd);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SocialNoteViewController::askForMoreWhenNearEnd);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &SocialNoteViewController::askForMoreWhenNearEnd);
    rebuild();
}

void SocialNoteViewController::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The rows keep a readable width: in a wide window they stand in a centred column.
    const int side = std::max(16, (viewport()->width() - kRowMaximumWidth) / 2);
    m_content->layout()->setContentsMargins(side, 12, side, 12);
}

void SocialNoteViewController::rebuild()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    appendRows(0, int(m_feed.notes().size()));
    showProblem();
}

void SocialNoteViewController::appendRows(int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        auto *cell = new SocialNoteTableCell(m_content);
        connect(cell, &SocialNoteTableCell::ownerClicked, this, &SocialNoteViewController::userProfileRequested);
        connect(cell, &SocialNoteTableCell::commentsClicked, this, &SocialNoteViewController::commentsRequested);
        cell->configure(m_feed.notes().at(i));
        m_rows->insertWidget(i, cell);
        m_cells.insert(i, cell);
    }
    updateEmptyLabel();
    // The new rows are laid out first; then the view tells whether they fill it.
    QTimer::singleShot(0, this, &SocialNoteViewController::askForMoreWhenNearEnd);
}

void SocialNoteViewController::refreshRow(int index)
{
    if (index >= 0 && index < m_cells.size())
        m_cells[index]->configure(m_feed.notes().at(index));
}

void SocialNoteViewController::removeRow(int index)
{
    if (index < 0 || index >= m_cells.size())
        return;
    delete m_cells.takeAt(index);
    updateEmptyLabel();
}

void SocialNoteViewController::showProblem()
{
    m_problem->setText(m_feed.serviceProblem());
    m_problem->setVisible(!m_feed.serviceProblem().isEmpty());
    updateEmptyLabel();
}

void SocialNoteViewController::updateEmptyLabel()
{
    m_empty->setVisible(m_cells.isEmpty() && m_feed.hasStarted() && !m_feed.isFetching() && !m_feed.hasMorePages() && m_feed.serviceProblem().isEmpty());
}

void SocialNoteViewController::askForMoreWhenNearEnd()
{
    updateEmptyLabel();
    if (!m_feed.hasMorePages() || m_feed.isFetching())
        return;
    // From the rows' wanted heights, which hold before the rows are laid out: the part of the list
    // below the view, against the height of its last two rows.
    const int below = m_content->sizeHint().height() - (verticalScrollBar()->value() + viewport()->height());
    int lastTwo = 0;
    for (qsizetype i = std::max<qsizetype>(0, m_cells.size() - 2); i < m_cells.size(); ++i)
        lastTwo += m_cells[i]->sizeHint().height() + m_rows->spacing();
    if (m_cells.size() < 2 || below <= lastTwo)
        m_feed.loadNextPage();
}

}  // namespace community::screens
