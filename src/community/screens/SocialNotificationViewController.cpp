#include "community/screens/SocialNotificationViewController.h"

#include "community/screens/CommunityNotifications.h"
#include "community/screens/PanelHeader.h"
#include "community/screens/ServiceProblemLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace community::screens {

SocialNotificationViewController::SocialNotificationViewController(CommunityNotifications &notifications, QWidget *parent)
    : QWidget(parent), m_notifications(notifications)
{
    setObjectName(QStringLiteral("socialnotificationviewcontroller"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    QHBoxLayout *top = makePanelHeader(this, tr("Notifications"), &m_close);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_content = new QWidget(m_scroll);
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(10);
    m_rows->addStretch(1);
    m_scroll->setWidget(m_content);
    m_empty = new QLabel(tr("Nothing yet: likes, comments and new followers show here."), this);
    m_empty->setWordWrap(true);
    m_empty->setForegroundRole(QPalette::PlaceholderText);
    m_problem = makeServiceProblemLabel(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->addLayout(top);
    layout->addWidget(m_problem);
    layout->addWidget(m_empty);
    layout->addWidget(m_scroll, 1);

    connect(m_close, &QPushButton::clicked, this, &SocialNotificationViewController::closeRequested);
    connect(&m_notifications, &CommunityNotifications::changed, this, &SocialNotificationViewController::show);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &SocialNotificationViewController::askForMoreAtEnd);
    show();
}

void SocialNotificationViewController::show()
{
    // Rows are few (pages of 30), so they are laid out again as a whole.
    qDeleteAll(m_rowLabels);
    m_rowLabels.clear();
    const QLocale locale;
    for (const auto &row : m_notifications.rows()) {
        if (!row.isReady())
            continue;
        auto *label = new QLabel(m_content);
        label->setWordWrap(true);
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("%1<br><span style=\"font-size:small\">%2</span>")
                           .arg(row.text(), locale.toString(row.date.toLocalTime(), QLocale::ShortFormat).toHtmlEscaped()));
        m_rows->insertWidget(m_rows->count() - 1, label);
        m_rowLabels.append(label);
    }
    m_empty->setVisible(m_rowLabels.isEmpty() && !m_notifications.isLoading() && m_notifications.problem().isEmpty());
    m_problem->setText(m_notifications.problem());
    m_problem->setVisible(!m_notifications.problem().isEmpty());
}

void SocialNotificationViewController::askForMoreAtEnd()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    if (bar->value() >= bar->maximum() - 40 && m_notifications.hasMorePages())
        m_notifications.loadNextPage();
}

}  // namespace community::screens
