#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace foundation {
class UserDefaults;
}
namespace cloudsync {
class RecordServiceAccount;
}

namespace mainwindow {

// The settings screen (`ISettingViewController`): the Dark Mode switch, which shows the whole
// application in the dark or the light look at once and keeps the choice under "isdark" for the next
// start. The switch shows the look the application has when the screen appears. On the phone idiom a
// back button closes the screen. With an account it shows the Sync section below.
class SyncSettingsSection;

class SettingsScreen : public QDialog {
    Q_OBJECT
public:
    explicit SettingsScreen(foundation::UserDefaults &defaults, QWidget *parent = nullptr);
    SettingsScreen(foundation::UserDefaults &defaults, cloudsync::RecordServiceAccount *account, QWidget *parent);

    SyncSettingsSection *syncSection() const { return m_sync; }

    void setPhoneIdiom(bool phone);

    void back();
    bool isBackShown() const;
    bool isDarkModeSwitchOn() const;
    void flipDarkModeSwitch();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void readDarkMode();

    foundation::UserDefaults &m_defaults;
    bool m_phoneIdiom = false;
    QLabel *m_title = nullptr;
    QPushButton *m_back = nullptr;
    QWidget *m_backBalance = nullptr;
    QCheckBox *m_darkMode = nullptr;
    SyncSettingsSection *m_sync = nullptr;
};

}  // namespace mainwindow
