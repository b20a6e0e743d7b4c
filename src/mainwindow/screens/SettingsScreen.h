#pragma once

#include "mainwindow/screens/SortOption.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace mainwindow {

// The settings screen (`ISettingViewController`): the sort order of the library, chosen on a panel
// that slides over the list. The dark-mode switch, the sync switch and "delete all files" of the
// original screen did nothing, so they are not shown. Values live in the user defaults.
class SettingsScreen : public QDialog {
    Q_OBJECT
public:
    explicit SettingsScreen(foundation::UserDefaults &defaults, QWidget *parent = nullptr);

    void showSortPanel();
    void chooseSort(SortOption option);
    // Leaves the sort panel first, then the screen.
    void back();
    bool isSortPanelShown() const;
    QString title() const;
    QString sortButtonText() const;
    // The row whose check mark shows.
    SortOption checkedRow() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    foundation::UserDefaults &m_defaults;
    QLabel *m_title = nullptr;
    QPushButton *m_back = nullptr;
    QPushButton *m_sortButton = nullptr;
    QStackedWidget *m_pages = nullptr;
    QPushButton *m_rows[3] = {};
};

}  // namespace mainwindow
