#pragma once

#include "mainwindow/screens/SortOption.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace mainwindow {

inline constexpr const char *kDarkModeKey = "isdark";
inline constexpr const char *kCloudOffKey = "cloudoff";
inline constexpr const char *kDeleteAllFilesMessage =
    "Are you sure you want to permanently delete all PDF files on Device and iCloud? This is not undoable.";

// The settings screen (`ISettingViewController`): a dark-mode switch, an iCloud switch, "Delete All
// Files" and the sort order of the library, chosen on a panel that slides over the list. Every
// appearance shows the stored values ("isdark", not "cloudoff", "sortoption"; missing keys read false
// and 0) and starts on the list. Only the sort order is stored: flipping the dark-mode switch turns it
// to the opposite of the stored value and the iCloud switch changes nothing, so reopening shows the
// stored values again; both answers of the delete-all question only close it (nothing is deleted).
class SettingsScreen : public QDialog {
    Q_OBJECT
public:
    // Asks `message` with the buttons in order; `answer` gets the chosen index, or -1.
    using Ask = std::function<void(const QString &message, const QStringList &buttons, std::function<void(int)> answer)>;

    explicit SettingsScreen(foundation::UserDefaults &defaults, QWidget *parent = nullptr);

    // How the delete-all question is asked; a message box when unset.
    void setAsk(Ask ask) { m_ask = std::move(ask); }
    // On the phone idiom the back button also shows on the list, where it closes the screen.
    void setPhoneIdiom(bool phone);

    void showSortPanel();
    void chooseSort(SortOption option);
    // Leaves the sort panel first, then the screen.
    void back();
    bool isSortPanelShown() const;
    bool isBackShown() const;
    QString title() const;
    QString sortButtonText() const;
    // The row whose check mark shows.
    SortOption checkedRow() const;
    bool isDarkModeSwitchOn() const;
    bool isCloudSwitchOn() const;
    void flipDarkModeSwitch();
    void flipCloudSwitch();
    void deleteAllFilesClicked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void readSwitches();

    foundation::UserDefaults &m_defaults;
    Ask m_ask;
    bool m_phoneIdiom = false;
    QLabel *m_title = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_sortButton = nullptr;
    QCheckBox *m_darkMode = nullptr;
    QCheckBox *m_cloud = nullptr;
    QPushButton *m_deleteAll = nullptr;
    QStackedWidget *m_pages = nullptr;
    QPushButton *m_rows[3] = {};
};

}  // namespace mainwindow
