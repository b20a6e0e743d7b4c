#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace community::screens {

class CommunitySignIn;

// The side panel's sign-in screen. Without a session: the account's user name and password, with Sign
// In and Create Account. With one: the account named and Continue. An account without a community
// profile yet: the public user name and the names shown beside it, and Join. Progress and problems are
// told on the screen; the screen asks the main screen to close it once signed in.
class SocialSignInViewController : public QWidget {
    Q_OBJECT
public:
    explicit SocialSignInViewController(CommunitySignIn &signIn, QWidget *parent = nullptr);

    QLineEdit *accountNameField() const { return m_accountName; }
    QLineEdit *passwordField() const { return m_password; }
    QPushButton *signInButton() const { return m_signIn; }
    QPushButton *signUpButton() const { return m_signUp; }
    QPushButton *continueButton() const { return m_continue; }
    QLineEdit *userNameField() const { return m_userName; }
    QLineEdit *firstNameField() const { return m_firstName; }
    QLineEdit *lastNameField() const { return m_lastName; }
    QPushButton *joinButton() const { return m_join; }
    QLabel *problemLabel() const { return m_problem; }
    QPushButton *closeButton() const { return m_close; }

    // Shows the step the sign-in stands at.
    void refresh();

signals:
    void closeRequested();

private:
    CommunitySignIn &m_state;
    QStackedWidget *m_steps = nullptr;
    QWidget *m_accountStep = nullptr;
    QWidget *m_sessionStep = nullptr;
    QWidget *m_profileStep = nullptr;
    QLabel *m_sessionText = nullptr;
    QLineEdit *m_accountName = nullptr;
    QLineEdit *m_password = nullptr;
    QPushButton *m_signIn = nullptr;
    QPushButton *m_signUp = nullptr;
    QPushButton *m_continue = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_firstName = nullptr;
    QLineEdit *m_lastName = nullptr;
    QPushButton *m_join = nullptr;
    QLabel *m_busy = nullptr;
    QLabel *m_problem = nullptr;
    QPushButton *m_close = nullptr;
};

}  // namespace community::screens
