/*
 * Shows the notes of a CommunityFeed as a scrolling column of cells and turns clicks in them into
 * signals or FeedRowActions calls. The feed owns the data and drives the view: its signals
 * rebuild, append, refresh or remove cells, and the position of a cell in m_cells, in m_rows and
 * of its note in the feed must stay the same. Scrolling, range changes and the end of a fetch lead
 * to askForMoreWhenNearEnd, which asks the feed for another page, whose rows come back through
 * rowsAppended. Row actions are optional and may be set after rows exist, so connectRow can run
 * again on a cell.
 */
#include "community/screens/SocialNoteViewController.h"

#include "community/screens/CommunityFeed.h"
#include "community/screens/FeedRowActions.h"
#include "community/screens/ServiceProblemLabel.h"
#include "community/screens/SocialNoteTableCell.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace community::screens {

SocialNoteViewController::SocialNoteViewController(CommunityFeed &feed, QWidget *parent) : QScrollArea(parent), m_feed(feed)
{
    // The outer layout's order matters to setHeaderRow: problem line at 0, rows at 1, then the
    // empty label and a stretch that keeps a short list at the top. m_content is made without a
    // parent because setWidget takes ownership of it.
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

    // The feed's signals carry row indexes, so they have to arrive in the order in which the feed
    // changed its list.
    connect(&m_feed, &CommunityFeed::listReset, this, &SocialNoteViewController::rebuild);
    connect(&m_feed, &CommunityFeed::rowsAppended, this, &SocialNoteViewController::appendRows);
    connect(&m_feed, &CommunityFeed::rowChanged, this, &SocialNoteViewController::refreshRow);
    connect(&m_feed, &CommunityFeed::rowRemoved, this, &SocialNoteViewController::removeRow);
    connect(&m_feed, &CommunityFeed::serviceProblemChanged, this, &SocialNoteViewController::showProblem);
    // Put off to the next turn of the event loop, so the check runs after the feed has finished
    // the change it is announcing. With this as context, the call is dropped if the view is
    // destroyed first.
    connect(&m_feed, &CommunityFeed::fetchingChanged, this, [this] {
        QTimer::singleShot(0, this, &SocialNoteViewController::askForMoreWhenNearEnd);
    });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &SocialNoteViewController::askForMoreWhenNearEnd);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &SocialNoteViewController::askForMoreWhenNearEnd);
    // The feed may already hold notes and a problem from before the connections above, so the
    // first state is read here instead of waiting for a signal.
    rebuild();
}

void SocialNoteViewController::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The rows keep a readable width: in a wide window they stand in a centred column.
    const int side = std::max(16, (viewport()->width() - kRowMaximumWidth) / 2);
    // Half of the spare width goes to each side: a viewport of 1000 gives (1000 - 720) / 2 = 140,
    // while one of 700 gives -10 and so falls back to 16.
    m_content->layout()->setContentsMargins(side, 12, side, 12);
}

// Deleting a cell also takes it out of m_rows, so the layout is empty again before the insertions
// restart at 0. An empty feed works too: appendRows then adds nothing but still updates the empty
// label.
void SocialNoteViewController::rebuild()
{
    qDeleteAll(m_cells);
    m_cells.clear();
    appendRows(0, int(m_feed.notes().size()));
    showProblem();
}

// The feed must already hold the notes from first to first + count - 1, as they are read by index.
// With 30 rows present, a call with (30, 30) builds rows 30 to 59.
void SocialNoteViewController::appendRows(int first, int count)
{
    for (int i = first; i < first + count; ++i) {
        auto *cell = new SocialNoteTableCell(m_content);
        connect(cell, &SocialNoteTableCell::ownerClicked, this, &SocialNoteViewController::userProfileRequested);
        connect(cell, &SocialNoteTableCell::commentsClicked, this, &SocialNoteViewController::commentsRequested);
        connect(cell, &SocialNoteTableCell::tagClicked, this, &SocialNoteViewController::tagPageRequested);
        connect(cell, &SocialNoteTableCell::pageImageWanted, &m_feed, &CommunityFeed::requestPageImage);
        connectRow(cell);
        cell->configure(m_feed.notes().at(i));
        const QString &note = m_feed.notes().at(i).noterecordname;
        // The menu is offered if at least one of its entries would apply to this note; showRowMenu
        // asks the same two questions again when it opens.
        cell->setMenuOffered(m_actions && (m_actions->canMarkAsOurFavs(note) || m_actions->canDelete(note)));
        m_rows->insertWidget(i, cell);
        // On screen as soon as the list holds it (a layout would show it only at its next turn), as
        // the header row is.
        cell->show();
        m_cells.insert(i, cell);
    }
    updateEmptyLabel();
    // The new rows are laid out first; then the view tells whether they fill it.
    QTimer::singleShot(0, this, &SocialNoteViewController::askForMoreWhenNearEnd);
}

// Configures the existing cell again instead of replacing it, so its connections and place in the
// layout remain. An index without a cell is ignored.
void SocialNoteViewController::refreshRow(int index)
{
    if (index < 0 || index >= m_cells.size())
        return;
    m_cells[index]->configure(m_feed.notes().at(index));
    const QString &note = m_feed.notes().at(index).noterecordname;
    m_cells[index]->setMenuOffered(m_actions && (m_actions->canMarkAsOurFavs(note) || m_actions->canDelete(note)));
}

// The old header is taken out and hidden but not deleted, so it can be set again later. Passing
// the row already shown returns early and leaves the scroll position alone; any other call scrolls
// to the top.
void SocialNoteViewController::setHeaderRow(QWidget *row)
{
    if (m_header == row)
        return;
    if (m_header) {
        m_content->layout()->removeWidget(m_header);
        m_header->hide();
    }
    m_header = row;
    if (row) {
        row->setParent(m_content);
        // Position 1 is just under the problem line and above the rows. The cast is needed because
        // QLayout itself has no insertWidget.
        static_cast<QVBoxLayout *>(m_content->layout())->insertWidget(1, row);
        // setParent hides a widget, so it has to be shown again explicitly.
        row->show();
    }
    verticalScrollBar()->setValue(0);
}

QMenu *SocialNoteViewController::openMenu() const
{
    return m_menu;
}

// Also returns an alert from showAlert, since both kinds of box share m_question; the newest one
// wins. The QPointer becomes null once the box is deleted on closing.
QMessageBox *SocialNoteViewController::openQuestion() const
{
    return m_question;
}

void SocialNoteViewController::setRowActions(FeedRowActions *actions)
{
    m_actions = actions;
    if (actions)
        connect(actions, &FeedRowActions::alertRequested, this, &SocialNoteViewController::showAlert);
    for (SocialNoteTableCell *cell : std::as_const(m_cells))
        connectRow(cell);
}

// Without actions the like and get buttons are hidden and nothing is connected. With them, old
// receivers are dropped first, as a second connection would make one click act twice.
void SocialNoteViewController::connectRow(SocialNoteTableCell *cell)
{
    cell->likeButton()->setVisible(m_actions != nullptr);
    cell->getButton()->setVisible(m_actions != nullptr);
    if (!m_actions)
        return;
    // Made again for a row already connected: one connection each.
    disconnect(cell, &SocialNoteTableCell::likeClicked, nullptr, nullptr);
    disconnect(cell, &SocialNoteTableCell::getClicked, nullptr, nullptr);
    disconnect(cell, &SocialNoteTableCell::menuClicked, nullptr, nullptr);
    disconnect(cell, &SocialNoteTableCell::followClicked, nullptr, nullptr);
    connect(cell, &SocialNoteTableCell::followClicked, m_actions, &FeedRowActions::follow);
    connect(cell, &SocialNoteTableCell::likeClicked, m_actions, &FeedRowActions::like);
    connect(cell, &SocialNoteTableCell::getClicked, m_actions, &FeedRowActions::getOrOpen);
    connect(cell, &SocialNoteTableCell::menuClicked, this, &SocialNoteViewController::showRowMenu);
}

// Builds the menu from what the note allows at this moment. The entries capture the record name by
// value, because the reference may be gone by the time one is chosen.
void SocialNoteViewController::showRowMenu(const QString &noteRecordName, QWidget *anchor)
{
    if (!m_actions)
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("notemenu"));
    if (m_actions->canMarkAsOurFavs(noteRecordName))
        menu->addAction(tr("Mark as Our Favs"), this, [this, noteRecordName] { m_actions->markAsOurFavs(noteRecordName); });
    if (m_actions->canDelete(noteRecordName))
        menu->addAction(tr("Delete"), this, [this, noteRecordName] { confirmDelete(noteRecordName); });
    if (menu->actions().isEmpty()) {
        // A menu that is never opened never closes, so WA_DeleteOnClose would not free it.
        delete menu;
        return;
    }
    m_menu = menu;
    // popup returns at once. For an anchor 30 high the menu's corner goes to its point (0, 30),
    // directly under its left edge; without an anchor it opens at the mouse pointer.
    menu->popup(anchor ? anchor->mapToGlobal(QPoint(0, anchor->height())) : QCursor::pos());
}

void SocialNoteViewController::confirmDelete(const QString &noteRecordName)
{
    auto *question = new QMessageBox(QMessageBox::NoIcon, QString(), QCoreApplication::translate("community", kConfirmDeleteText),
                                     QMessageBox::NoButton, this);
    question->setObjectName(QStringLiteral("confirmdelete"));
    question->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = question->addButton(tr("Delete"), QMessageBox::DestructiveRole);
    question->addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter does not delete the note.
    question->setDefaultButton(QMessageBox::Cancel);
    // The actions are checked again because they can be taken away while the question is open.
    connect(question, &QMessageBox::buttonClicked, this, [this, remove, noteRecordName](QAbstractButton *button) {
        if (button == remove && m_actions)
            m_actions->deleteNote(noteRecordName);
    });
    m_question = question;
    // open does not block: the answer arrives through buttonClicked, after this method has
    // returned.
    question->open();
}

void SocialNoteViewController::showAlert(const QString &message)
{
    auto *alert = new QMessageBox(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok, this);
    alert->setObjectName(QStringLiteral("communityalert"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    m_question = alert;
    alert->open();
}

// takeAt moves the later cells down by one, which keeps their indexes equal to the feed's after it
// has dropped the same note.
void SocialNoteViewController::removeRow(int index)
{
    if (index < 0 || index >= m_cells.size())
        return;
    delete m_cells.takeAt(index);
    updateEmptyLabel();
}

// An empty problem text means the service is reachable. The empty label is updated as well, since
// it must not appear beside a problem.
void SocialNoteViewController::showProblem()
{
    m_problem->setText(m_feed.serviceProblem());
    m_problem->setVisible(!m_feed.serviceProblem().isEmpty());
    updateEmptyLabel();
}

// The list is called empty only once that is certain: loading has started, nothing is being
// fetched, no page is left and no problem is reported. Otherwise the label would flash up before
// the first page arrives.
void SocialNoteViewController::updateEmptyLabel()
{
    m_empty->setText(m_feed.source() == CommunityFeed::Source::oneNote ? tr("This note is no longer published.") : tr("No published notes yet."));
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
    // With a content height of 3000, a scroll value of 1800 and a viewport of 700, 500 lie below
    // the view; two last rows of 300 with spacing 12 make 624, so the next page is asked for. At
    // value 1600, 700 lie below and nothing happens. Fewer than two rows always ask.
    if (m_cells.size() < 2 || below <= lastTwo)
        m_feed.loadNextPage();
}

}  // namespace community::screens
