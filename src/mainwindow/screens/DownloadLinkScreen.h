#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace mainwindow {

class DownloadLinkSignup;

// The welcome's page that offers to e-mail download links (`UpgradeSendLinkViewController`): the text,
// the address field, "Send" (its title tells how the last send went) and "Continue", which first asks
// to send an address typed but not sent. What it shows comes from DownloadLinkSignup.
class DownloadLinkScreen final : public QWidget {
public:
    using Alert = std::function<void(const QString &message)>;
    using Question = std::function<void(const QString &message, const QStringList &buttons, std::function<void(int)> answer)>;

    DownloadLinkScreen(DownloadLinkSignup &signup, Alert alert, Question question, QWidget *parent = nullptr);

    // Runs when the user continues past the page.
    std::function<void()> done;

private:
    void send();
    void continueClicked();
    void refresh();

    DownloadLinkSignup &m_signup;
    Alert m_alert;
    Question m_question;
    QLineEdit *m_email = nullptr;
    QPushButton *m_send = nullptr;
};

}  // namespace mainwindow
