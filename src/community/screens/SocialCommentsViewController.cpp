/*
 * Draws one note's comments and the field for a new one from a CommunityComments, which it refers
 * to but does not own, so that list must outlive the widget. The list's changed signal leads to
 * rebuild, which throws the rows away, makes them again and then refreshes the problem line, the
 * field and the Send button. Typing runs only updateSend.
 */
#include "community/screens/SocialCommentsViewController.h"

#include "community/screens/CommunityComments.h"
#include "community/screens/FeedTexts.h"
#include "community/screens/InitialsAvatar.h"
#include "community/screens/PanelHeader.h"
#include "community/screens/ServiceProblemLabel.h"

#include "ui/components/views/CircleImageView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace community::screens {

SocialCommentsViewController::SocialCommentsViewController(CommunityComments &comments, QWidget *parent)
    : QWidget(parent), m_comments(comments)
{
    setObjectName(QStringLiteral("socialcommentsviewcontroller"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    QHBoxLayout *top = makePanelHeader(this, tr("Comments"), &m_close);

    auto *list = new QWidget;
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_empty = new QLabel(tr("No comments yet."), list);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_rows->addWidget(m_empty);
    // Takes up the spare height, so that a few rows stay at the top.
    m_rows->addStretch(1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);

    m_problem = makeServiceProblemLabel(this);
    m_field = new QPlainTextEdit(this);
    m_field->setPlaceholderText(tr("Write a comment"));
    m_field->setFixedHeight(80);
    m_send = new QPushButton(tr("Send"), this);
    m_send->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->addLayout(top);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_problem);
    layout->addWidget(m_field);
    layout->addWidget(m_send, 0, Qt::AlignRight);

    connect(m_close, &QPushButton::clicked, this, &SocialCommentsViewController::closeRequested);
    connect(m_field, &QPlainTextEdit::textChanged, this, &SocialCommentsViewController::updateSend);
    connect(m_send, &QPushButton::clicked, this, [this] {
        // Clears the field only when send takes the text; otherwise the text stays for editing.
        if (m_comments.send(m_field->toPlainText()))
            m_field->clear();
    });
    connect(&m_comments, &CommunityComments::changed, this, &SocialCommentsViewController::rebuild);
    rebuild();
}

QStringList SocialCommentsViewController::shownComments() const
{
    QStringList out;
    for (const QLabel *label : m_rowLabels)
        out << label->text();
    return out;
}

void SocialCommentsViewController::rebuild()
{
    // Each row owns its label and photo, so deleting the rows deletes those too. The other two
    // lists are only cleared, or they would keep dangling pointers.
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    m_rowLabels.clear();
    m_rowPhotos.clear();
    int at = 0;
    for (const auto &comment : m_comments.comments()) {
        const QString who = comment.userName.isEmpty() ? tr("Someone") : comment.userName;
        auto *row = new QWidget;
        auto *photo = new components::CircleImageView(row);
        photo->setFixedSize(kPhotoSize, kPhotoSize);
        photo->setImage(comment.photo.isNull() ? initialsAvatar(comment.userName, kPhotoSize * 2) : comment.photo);
        photo->layoutSubviews();
        // All three values go in through one arg call, so a "%2" typed in a name or a comment is
        // not taken for a placeholder.
        auto *label = new QLabel(QStringLiteral("%1 · %2\n%3").arg(who, publishedAgo(comment.written, QDateTime::currentDateTimeUtc()), comment.text), row);
        label->setWordWrap(true);
        // Names and comments are other people's text: without this a label could read tags in them
        // as formatting.
        label->setTextFormat(Qt::PlainText);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 4, 0, 4);
        rowLayout->addWidget(photo, 0, Qt::AlignTop);
        rowLayout->addWidget(label, 1);
        // Rows go in from index 0, ahead of the empty label and the stretch: two comments give
        // row, row, label, stretch, in the list's order.
        m_rows->insertWidget(at++, row);
        m_rowWidgets.append(row);
        m_rowLabels.append(label);
        m_rowPhotos.append(photo);
    }
    // Held back while a request runs or has failed, when no rows does not mean no comments.
    m_empty->setVisible(m_rowLabels.isEmpty() && !m_comments.isBusy() && m_comments.problem().isEmpty());
    m_problem->setText(m_comments.problem());
    m_problem->setVisible(!m_comments.problem().isEmpty());
    // A comment the service did not take comes back into an empty field, so nothing typed is lost.
    if (!m_comments.draft().isEmpty() && !m_comments.isBusy() && m_field->toPlainText().isEmpty())
        m_field->setPlainText(m_comments.draft());
    // The busy state can change without a change of text, so textChanged alone would leave Send
    // stale.
    updateSend();
}

void SocialCommentsViewController::updateSend()
{
    m_send->setEnabled(CommunityComments::canSend(m_field->toPlainText()) && !m_comments.isBusy());
}

}  // namespace community::screens
