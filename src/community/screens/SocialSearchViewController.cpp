/*
 * Passes what is typed to a shared CommunitySearch and lists the notes, tags and users it finds.
 * Each keystroke goes straight to setSearchText(); hits come back through resultsChanged, on which
 * showResults() fills the list from scratch. Each list item carries its kind under Qt::UserRole
 * and, for a hit that can be opened, its target under Qt::UserRole + 1. The click handler works
 * from these two values alone and turns them into one of the chosen signals.
 */
#include "community/screens/SocialSearchViewController.h"

#include "community/screens/CommunitySearch.h"
#include "community/screens/FeedTexts.h"
#include "community/screens/ServiceProblemLabel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace community::screens {

namespace {

// Headings are rows of the same list as the hits. They get no value under Qt::UserRole + 1, and
// that is what makes a click on one do nothing.
void addHeading(QListWidget *list, const QString &text)
{
    auto *item = new QListWidgetItem(text, list);
    QFont font = list->font();
    font.setBold(true);
    item->setFont(font);
    item->setFlags(Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 34));
    item->setData(Qt::UserRole, QStringLiteral("heading"));
}

// `opens`: the user or the tag whose page the hit opens, or the note whose row it opens.
void addHit(QListWidget *list, const QString &text, const QString &kind, const QString &opens)
{
    // Giving the list as parent appends the item at once, so the order of the calls is the order
    // on screen.
    auto *item = new QListWidgetItem(text, list);
    item->setFlags(Qt::ItemIsEnabled);
    item->setSizeHint(QSize(0, 26));
    item->setData(Qt::UserRole, kind);
    // A hit without a target stays plain text: no link colour, no tooltip, and the click handler
    // ignores it. The link colour is taken from the palette now, so a later palette change reaches
    // the hits only when the list is filled again.
    if (!opens.isEmpty()) {
        item->setData(Qt::UserRole + 1, opens);
        item->setForeground(list->palette().color(QPalette::Link));
        // A free function has no tr(), hence the explicit translation context.
        item->setToolTip(kind == QLatin1String("note") ? QCoreApplication::translate("community", "Open the note")
                                                       : QCoreApplication::translate("community", "Open the page"));
    }
}

}  // namespace

SocialSearchViewController::SocialSearchViewController(CommunitySearch &search, QWidget *parent) : QWidget(parent), m_search(search)
{
    setObjectName(QStringLiteral("socialsearchviewcontroller"));
    m_field = new QLineEdit(this);
    m_field->setPlaceholderText(tr("Search notes, #tags and users"));
    m_field->setClearButtonEnabled(true);
    m_problem = makeServiceProblemLabel(this);
    m_results = new QListWidget(this);
    m_results->setFrameShape(QFrame::NoFrame);
    m_results->setSelectionMode(QAbstractItemView::NoSelection);
    m_empty = new QLabel(this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_empty->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 8);
    layout->addWidget(m_field);
    layout->addWidget(m_problem);
    layout->addWidget(m_empty);
    layout->addWidget(m_results, 1);

    connect(m_results, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        // The values are copied out of the item before a signal is emitted, because a slot that
        // changes the search can lead to showResults(), which deletes the item.
        const QString opens = item->data(Qt::UserRole + 1).toString();
        if (opens.isEmpty())
            return;
        const QString kind = item->data(Qt::UserRole).toString();
        if (kind == QLatin1String("tag"))
            emit tagChosen(opens);
        else if (kind == QLatin1String("note"))
            emit noteChosen(opens);
        else
            emit userChosen(opens);
    });
    connect(m_field, &QLineEdit::textChanged, &m_search, &CommunitySearch::setSearchText);
    connect(&m_search, &CommunitySearch::resultsChanged, this, &SocialSearchViewController::showResults);
    connect(&m_search, &CommunitySearch::serviceProblemChanged, this, &SocialSearchViewController::showProblem);
    showResults();
}

void SocialSearchViewController::showResults()
{
    // The list owns its items, so this deletes them; no item pointer may be kept beyond a change
    // of the results.
    m_results->clear();
    if (!m_search.notes().isEmpty()) {
        addHeading(m_results, tr("Notes"));
        for (const auto &note : m_search.notes())
            addHit(m_results, note.title.isEmpty() ? tr("Untitled note") : note.title, QStringLiteral("note"), note.noteRecordName);
    }
    if (!m_search.tags().isEmpty()) {
        addHeading(m_results, tr("Tags"));
        for (const auto &tag : m_search.tags())
            addHit(m_results, QStringLiteral("#%1 · %2").arg(tag.tag, countOf(tag.notesCount, tr("note"), tr("notes"))), QStringLiteral("tag"),
                   tag.tag);
    }
    if (!m_search.users().isEmpty()) {
        addHeading(m_results, tr("Users"));
        for (const auto &user : m_search.users()) {
            // The full name is added only when there is one: user name "user7" with full name
            // "Seven" gives "user7 (Seven)", without it just "user7", each followed by the note
            // count.
            QString text = user.userName;
            if (!user.fullName.isEmpty())
                text += QStringLiteral(" (%1)").arg(user.fullName);
            addHit(m_results, text + QStringLiteral(" · ") + countOf(user.notesCount, tr("note"), tr("notes")), QStringLiteral("user"),
                   user.userRecordName);
        }
    }
    // Spaces alone count as nothing typed, so they bring up the hint on how to search.
    const bool typed = !m_search.searchText().trimmed().isEmpty();
    // A heading is added only together with at least one hit, so a count of 0 means no hits at
    // all.
    const bool nothing = m_results->count() == 0;
    if (!typed)
        m_empty->setText(tr("Notes are found by the start of their title, users by their user name."));
    else
        m_empty->setText(tr("Nothing starts with “%1”.").arg(m_search.searchText().trimmed()));
    // With text typed, the label waits until the search is over, or "Nothing starts with" would
    // flash up between keystrokes. Without text there is nothing to wait for. A service problem
    // hides it, as an empty list then says nothing about the hits.
    m_empty->setVisible(nothing && (!typed || !m_search.isSearching()) && m_search.serviceProblem().isEmpty());
}

void SocialSearchViewController::showProblem()
{
    m_problem->setText(m_search.serviceProblem());
    m_problem->setVisible(!m_search.serviceProblem().isEmpty());
    // The empty label depends on the problem too, so it has to be worked out again when a problem
    // comes or goes.
    showResults();
}

}  // namespace community::screens
