/*
 * Shows one row of a video's comment list, or the row for adding one when it has no comment.
 * configure fills the widgets and notes the stored text; ending an edit compares against that text
 * and hands a change to the view controller, which does the saving. Times and deletions go to the
 * controller as well, so the row itself writes nothing to the store.
 */
#include "media/videolink/YoutubeTableCell.h"

#include "media/videolink/CommentTime.h"
#include "media/videolink/YoutubeViewController.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace media {

// The two parents differ: the first is the controller that receives the actions and may be null,
// the second is the Qt parent that owns the widget.
YoutubeTableCell::YoutubeTableCell(YoutubeViewController *parent, QWidget *widgetParent)
    : QWidget(widgetParent), m_parent(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    m_timeButton = new QToolButton(this);
    m_timeButton->setAutoRaise(true);
    m_timeButton->setFixedWidth(150);
    m_timeButton->setCursor(Qt::PointingHandCursor);
    QFont bold = m_timeButton->font();
    bold.setBold(true);
    m_timeButton->setFont(bold);
    m_textView = new QLineEdit(this);
    m_textView->setFrame(false);
    m_textView->setPlaceholderText(tr("Write a comment"));
    m_addButton = new QPushButton(tr("Add Comment"), this);
    m_addButton->setFlat(true);
    layout->addWidget(m_timeButton);
    layout->addWidget(m_textView, 1);
    // Shares the stretch of the text field; one of the two is normally hidden, so the other takes
    // its place.
    layout->addWidget(m_addButton, 1, Qt::AlignLeft);
    connect(m_timeButton, &QToolButton::clicked, this, [this] {
        if (!m_parent || !m_comment)
            return;
        // An untimed comment's button sets its time; a timed one plays from it.
        m_parent->showCommentTime(m_comment, !m_comment->time().has_value());
    });
    connect(m_addButton, &QPushButton::clicked, this, &YoutubeTableCell::beginCommentEditing);
    connect(m_textView, &QLineEdit::editingFinished, this, &YoutubeTableCell::endCommentEditing);
}

void YoutubeTableCell::configure(std::shared_ptr<persistence::Comment> comment)
{
    m_comment = std::move(comment);
    const auto text = m_comment ? m_comment->comment() : std::nullopt;
    // The baseline for endCommentEditing: missing text counts as empty, so an untouched add row is
    // not saved.
    m_storedText = text.value_or(QString());
    // The add row has no comment whose time could be set.
    m_timeButton->setVisible(bool(m_comment));
    if (m_comment) {
        const auto time = m_comment->time();
        m_timeButton->setText(time ? formatCommentTime(*time) : tr("+ Add Timestamp"));
        m_timeButton->setToolTip(time ? tr("Play from here") : tr("Set the time this comment is about"));
    }
    if (text && !text->isEmpty()) {
        m_textView->setText(*text);
        m_textView->show();
        m_addButton->hide();
        return;
    }
    // Without text the field gives way to the add button, also for a comment that has just a time.
    m_textView->clear();
    m_textView->hide();
    m_addButton->show();
}

void YoutubeTableCell::beginCommentEditing()
{
    // Showing the field has to come before focusing it, as a hidden widget does not take the focus
    // at once.
    m_addButton->hide();
    m_textView->show();
    m_textView->setFocus(Qt::OtherFocusReason);
}

void YoutubeTableCell::endCommentEditing()
{
    // editingFinished comes again when the focus leaves after Return: one ending at a time.
    if (m_ending || !m_parent)
        return;
    // Hiding the focused field below moves the focus away, which can raise editingFinished again
    // inside this very call.
    m_ending = true;
    const QString typed = m_textView->text();
    if (typed.isEmpty()) {
        m_addButton->show();
        m_textView->hide();
    }
    // Return and the focus leaving both end an edit: the text goes to the store once.
    if (typed != m_storedText) {
        // Updated before the save runs: after typing ab and pressing Return, the focus leaving
        // finds ab on both sides and sends nothing more.
        m_storedText = typed;
        // Later: the save rebuilds the rows, this one among them.
        QTimer::singleShot(0, m_parent, [parent = m_parent, comment = m_comment, typed] {
            // Works on copies, as this row may be gone by then. The controller is the timer's
            // context, so the call is dropped if the controller is destroyed first. In the add row
            // the comment is null, which asks for a new one.
            parent->saveComment(comment, typed);
        });
    }
    m_ending = false;
}

QStringList YoutubeTableCell::menuEntries() const
{
    // The add row has no entries, and so showCommentMenu opens no menu for it.
    if (!m_comment)
        return {};
    const auto text = m_comment->comment();
    return commentMenuEntries(m_comment->time().has_value(), text && !text->isEmpty());
}

void YoutubeTableCell::chooseMenuEntry(const QString &entry)
{
    // The entry is checked against the comment's present state, so one that does not apply now is
    // ignored.
    if (!m_comment || !m_parent || !menuEntries().contains(entry))
        return;
    if (entry == tr("Edit Timestamp"))
        m_parent->showCommentTime(m_comment, true);
    else if (entry == tr("Edit Comment"))
        beginCommentEditing();
    else if (entry == tr("Delete"))
        m_parent->deleteComment(m_comment);
}

void YoutubeTableCell::showCommentMenu(const QPoint &globalPosition)
{
    const QStringList entries = menuEntries();
    if (entries.isEmpty())
        return;
    QMenu menu(this);
    // The entry travels as the action's data, so the choice does not depend on how the menu
    // displays its text.
    for (const QString &entry : entries)
        menu.addAction(entry)->setData(entry);
    // Blocks until the menu closes; dismissing it gives null and changes nothing.
    if (QAction *chosen = menu.exec(globalPosition))
        chooseMenuEntry(chosen->data().toString());
}

void YoutubeTableCell::contextMenuEvent(QContextMenuEvent *event)
{
    showCommentMenu(event->globalPos());
}

}  // namespace media
