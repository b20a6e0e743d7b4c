/*
 * Leads through signing in to the community, with one page of a stack for each step. The pages
 * only collect input and pass it to the shared CommunitySignIn object, which holds the state. Its
 * changed signal calls refresh(), which picks the page and sets the busy and problem lines from
 * that state, so no button handler switches pages itself. The constructor ends with a refresh() to
 * show the step the object already stands at.
 */
#include "community/screens/SocialSignInViewController.h"

#include "community/screens/CommunitySignIn.h"
#include "community/screens/PanelHeader.h"
#include "community/screens/ServiceProblemLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace community::screens {

namespace {

// For longer texts, which would otherwise force the panel to the width of one unbroken line.
QLabel *wrappedLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

SocialSignInViewController::SocialSignInViewController(CommunitySignIn &signIn, QWidget *parent) : QWidget(parent), m_state(signIn)
{
    setObjectName(QStringLiteral("socialsigninviewcontroller"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    // The header gives the close button back through m_close, which the connection further down
    // relies on. The button stays outside the stack of steps, so it can still be clicked while the
    // steps are disabled.
    QHBoxLayout *top = makePanelHeader(this, tr("Sign In"), &m_close);

    // Without a session: the account's name and password.
    m_accountStep = new QWidget(this);
    m_accountName = new QLineEdit(m_accountStep);
    m_accountName->setObjectName(QStringLiteral("accountname"));
    m_password = new QLineEdit(m_accountStep);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_signIn = new QPushButton(tr("Sign In"), m_accountStep);
    m_signIn->setDefault(true);
    m_signUp = new QPushButton(tr("Create Account"), m_accountStep);
    auto *accountForm = new QFormLayout;
    accountForm->addRow(tr("User name"), m_accountName);
    accountForm->addRow(tr("Password"), m_password);
    auto *accountButtons = new QHBoxLayout;
    accountButtons->addWidget(m_signUp);
    accountButtons->addStretch(1);
    accountButtons->addWidget(m_signIn);
    auto *accountLayout = new QVBoxLayout(m_accountStep);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    accountLayout->addWidget(wrappedLabel(tr("Sign in with the account your notes sync with, or create one."), m_accountStep));
    accountLayout->addLayout(accountForm);
    accountLayout->addLayout(accountButtons);

    // With a session: go on with that account.
    m_sessionStep = new QWidget(this);
    // Starts empty; refresh() puts in the account name each time it chooses between the account
    // and session pages.
    m_sessionText = wrappedLabel(QString(), m_sessionStep);
    m_continue = new QPushButton(tr("Continue"), m_sessionStep);
    m_continue->setDefault(true);
    auto *sessionButtons = new QHBoxLayout;
    sessionButtons->addStretch(1);
    sessionButtons->addWidget(m_continue);
    auto *sessionLayout = new QVBoxLayout(m_sessionStep);
    sessionLayout->setContentsMargins(0, 0, 0, 0);
    sessionLayout->addWidget(m_sessionText);
    sessionLayout->addWidget(wrappedLabel(tr("Another account is chosen under Settings › Sync."), m_sessionStep));
    sessionLayout->addLayout(sessionButtons);

    // The first sign-in: the community profile.
    m_profileStep = new QWidget(this);
    m_userName = new QLineEdit(m_profileStep);
    m_userName->setObjectName(QStringLiteral("communityusername"));
    m_userName->setPlaceholderText(tr("3 to 32 of a–z, 0–9, . and _"));
    // The field itself holds only the upper limit. The least length and the permitted characters
    // are told in the placeholder and not checked on this screen.
    m_userName->setMaxLength(32);
    m_firstName = new QLineEdit(m_profileStep);
    m_firstName->setMaxLength(64);
    m_lastName = new QLineEdit(m_profileStep);
    m_lastName->setMaxLength(64);
    m_join = new QPushButton(tr("Join"), m_profileStep);
    m_join->setDefault(true);
    auto *profileForm = new QFormLayout;
    profileForm->addRow(tr("User name"), m_userName);
    profileForm->addRow(tr("First name"), m_firstName);
    profileForm->addRow(tr("Last name"), m_lastName);
    auto *profileButtons = new QHBoxLayout;
    profileButtons->addStretch(1);
    profileButtons->addWidget(m_join);
    auto *profileLayout = new QVBoxLayout(m_profileStep);
    profileLayout->setContentsMargins(0, 0, 0, 0);
    profileLayout->addWidget(wrappedLabel(tr("Choose the name others see you by in the community. Your names are shown on your profile."),
                                          m_profileStep));
    profileLayout->addLayout(profileForm);
    profileLayout->addLayout(profileButtons);

    // The stack takes over the pages as their parent and shows one at a time. The pages are told
    // apart by pointer in refresh(), so the order in which they are added does not matter there.
    m_steps = new QStackedWidget(this);
    m_steps->addWidget(m_accountStep);
    m_steps->addWidget(m_sessionStep);
    m_steps->addWidget(m_profileStep);
    m_busy = new QLabel(tr("Signing in…"), this);
    m_busy->setForegroundRole(QPalette::PlaceholderText);
    m_problem = makeServiceProblemLabel(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 12, 20, 20);
    layout->addLayout(top);
    layout->addWidget(m_steps);
    layout->addWidget(m_busy);
    layout->addWidget(m_problem);
    layout->addStretch(1);

    connect(m_close, &QPushButton::clicked, this, &SocialSignInViewController::closeRequested);
    // Shared by the buttons and the Return key. The account name is trimmed, while the password is
    // passed exactly as typed, since spaces may belong to it. Each connection holds its own copy
    // of the lambda, so it outlives the constructor.
    auto signInWith = [this](bool create) {
        if (create)
            m_state.signUp(m_accountName->text().trimmed(), m_password->text());
        else
            m_state.signIn(m_accountName->text().trimmed(), m_password->text());
    };
    connect(m_signIn, &QPushButton::clicked, this, [signInWith] { signInWith(false); });
    // Return in the password field signs in; creating an account takes a click on its button.
    connect(m_password, &QLineEdit::returnPressed, this, [signInWith] { signInWith(false); });
    connect(m_signUp, &QPushButton::clicked, this, [signInWith] { signInWith(true); });
    connect(m_continue, &QPushButton::clicked, &m_state, &CommunitySignIn::continueWithAccount);
    // The names are passed on as typed, without trimming. The fields are read at the moment of the
    // click or Return, so later edits are not part of the request.
    auto join = [this] { m_state.createProfile(m_userName->text(), m_firstName->text(), m_lastName->text()); };
    connect(m_join, &QPushButton::clicked, this, join);
    connect(m_userName, &QLineEdit::returnPressed, this, join);
    connect(&m_state, &CommunitySignIn::changed, this, &SocialSignInViewController::refresh);
    refresh();
}

void SocialSignInViewController::refresh()
{
    const CommunitySignIn::State state = m_state.state();
    // While checking, neither branch below runs: the current page stays visible, but disabled,
    // under the busy line. So a failed try returns to the page and the names the user left.
    const bool busy = state == CommunitySignIn::State::Checking;
    if (state == CommunitySignIn::State::NeedsProfile) {
        m_steps->setCurrentWidget(m_profileStep);
        // Only an empty field is filled with the account's name, so a refresh does not overwrite
        // what the user typed. An account name "Quill" is offered as "quill", since the
        // placeholder asks for small letters.
        if (m_userName->text().isEmpty())
            m_userName->setText(m_state.accountUserName().toLower());
    } else if (!busy) {
        // Every state other than NeedsProfile and Checking ends here, and the session alone
        // decides between the two pages.
        const bool session = m_state.accountHasSession();
        m_steps->setCurrentWidget(session ? m_sessionStep : m_accountStep);
        m_sessionText->setText(tr("You are signed in to your account as %1.").arg(m_state.accountUserName()));
    }
    // The password is wiped at every refresh, whatever the state, so it does not stay in the field
    // after a try and must be typed again after a failure. The call that started the sign-in got
    // its own copy of the text, so clearing the field during that call does not change it.
    m_password->clear();
    // Disabling the stack disables the fields and buttons of all its pages, which keeps a second
    // request from being started here during a check.
    m_steps->setEnabled(!busy);
    m_busy->setVisible(busy);
    m_problem->setText(m_state.problem());
    m_problem->setVisible(!m_state.problem().isEmpty());
}

}  // namespace community::screens
