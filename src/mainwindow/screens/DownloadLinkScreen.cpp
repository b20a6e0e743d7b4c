/*
 * Lays out the page and hands the user's actions to DownloadLinkSignup, which holds the state.
 * Sending and the arrival of a reply change that state first, and refresh() then copies it into
 * the address field and the send button. Continue either runs `done` at once or goes through the
 * question callback, whose answer leads to send() or on to `done`. The signup is held by
 * reference, so it has to outlive the page.
 */
#include "mainwindow/screens/DownloadLinkScreen.h"

#include "mainwindow/screens/DownloadLinkSignup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwindow {

DownloadLinkScreen::DownloadLinkScreen(DownloadLinkSignup &signup, Alert alert, Question question, QWidget *parent)
    : QWidget(parent), m_signup(signup), m_alert(std::move(alert)), m_question(std::move(question))
{
    setObjectName(QStringLiteral("downloadLinkScreen"));
    auto *layout = new QVBoxLayout(this);
    auto *offer = new QLabel(DownloadLinkSignup::offerText());
    offer->setAlignment(Qt::AlignCenter);
    QFont font = offer->font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    offer->setFont(font);
    auto *ask = new QLabel(DownloadLinkSignup::questionText());
    ask->setAlignment(Qt::AlignCenter);
    auto *fields = new QHBoxLayout;
    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("downloadLinkEmail"));
    m_email->setPlaceholderText(QStringLiteral("name@example.com"));
    m_email->setMinimumWidth(260);
    m_send = new QPushButton;
    m_send->setObjectName(QStringLiteral("downloadLinkSend"));
    fields->addStretch();
    fields->addWidget(m_email);
    fields->addWidget(m_send);
    fields->addStretch();
    auto *continueButton = new QPushButton(QStringLiteral("Continue"));
    continueButton->setObjectName(QStringLiteral("downloadLinkContinue"));
    layout->addStretch();
    layout->addWidget(offer);
    layout->addWidget(ask);
    layout->addLayout(fields);
    layout->addWidget(continueButton, 0, Qt::AlignCenter);
    layout->addStretch();
    connect(m_send, &QPushButton::clicked, this, &DownloadLinkScreen::send);
    connect(m_email, &QLineEdit::returnPressed, this, &DownloadLinkScreen::send);
    // textEdited comes from the user's typing, not from setText(), so refresh() can fill the field
    // without landing here again.
    connect(m_email, &QLineEdit::textEdited, this, [this] {
        m_signup.textChanged();
        refresh();
    });
    connect(continueButton, &QPushButton::clicked, this, &DownloadLinkScreen::continueClicked);
    refresh();
}

// An empty address makes sendLink() alert and return false; no state has changed then, so there is
// nothing to refresh. Otherwise the refresh here shows the sending state and the one in the
// callback shows the result.
void DownloadLinkScreen::send()
{
    const QString typed = m_email->text();
    if (m_signup.sendLink(typed, m_alert, [this] { refresh(); }))
        refresh();
}

void DownloadLinkScreen::continueClicked()
{
    // `done` is looked up when this runs, not when it is created, and an unset one is skipped
    // because calling an empty std::function throws.
    const auto finish = [this] {
        if (done)
            done();
    };
    if (!m_signup.asksBeforeContinuing(m_email->text())) {
        finish();
        return;
    }
    m_question(DownloadLinkSignup::continuePrompt(), {QStringLiteral("Yes"), QStringLiteral("No")},
               [this, finish](int answer) {
                   // The answer is a position in the button list above: 0 is "Yes", and any other
                   // value continues without sending.
                   if (answer == 0)
                       send();  // the page stays
                   else
                       finish();
               });
}

void DownloadLinkScreen::refresh()
{
    // An empty text means the signup has nothing to put in the field, so what stands there is
    // kept.
    if (!m_signup.fieldText().isEmpty())
        m_email->setText(m_signup.fieldText());
    m_email->setEnabled(m_signup.fieldEnabled());
    m_send->setText(m_signup.sendTitle());
    m_send->setEnabled(m_signup.sendEnabled());
}

}  // namespace mainwindow
