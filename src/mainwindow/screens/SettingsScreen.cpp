#include "mainwindow/screens/SettingsScreen.h"

#include "platform/foundation/UserDefaults.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mainwindow {

namespace {

constexpr SortOption kRows[] = {SortOption::Manually, SortOption::NewestOnTop, SortOption::Name};

}  // namespace

SettingsScreen::SettingsScreen(foundation::UserDefaults &defaults, QWidget *parent)
    : QDialog(parent), m_defaults(defaults)
{
    setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("‹ Back"));
    m_back->setFlat(true);
    m_title = new QLabel(QStringLiteral("Settings"));
    QFont font = m_title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_title->setFont(font);
    header->addWidget(m_back);
    header->addWidget(m_title, 1, Qt::AlignCenter);
    header->addSpacing(m_back->sizeHint().width());
    layout->addLayout(header);

    m_pages = new QStackedWidget;
    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    m_darkMode = new QCheckBox(QStringLiteral("Dark Mode"));
    m_darkMode->setObjectName(QStringLiteral("darkModeSwitch"));
    m_darkMode->setLayoutDirection(Qt::RightToLeft);  // the switch at the row's end
    listLayout->addWidget(m_darkMode);
    m_cloud = new QCheckBox(QStringLiteral("iCloud"));
    m_cloud->setObjectName(QStringLiteral("cloudSwitch"));
    m_cloud->setLayoutDirection(Qt::RightToLeft);
    listLayout->addWidget(m_cloud);
    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(QStringLiteral("Sort Files By")), 1);
    m_sortButton = new QPushButton;
    m_sortButton->setFlat(true);
    sortRow->addWidget(m_sortButton);
    listLayout->addLayout(sortRow);
    m_deleteAll = new QPushButton(QStringLiteral("Delete All Files"));
    m_deleteAll->setObjectName(QStringLiteral("deleteAllFiles"));
    m_deleteAll->setFlat(true);
    listLayout->addWidget(m_deleteAll, 0, Qt::AlignLeft);
    listLayout->addStretch();

    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    for (int i = 0; i < 3; ++i) {
        m_rows[i] = new QPushButton(sortRowTitle(kRows[i]));
        m_rows[i]->setFlat(true);
        m_rows[i]->setCheckable(true);
        m_rows[i]->setStyleSheet(QStringLiteral("text-align: left; padding: 6px; background: transparent; border: none;"));
        const SortOption option = kRows[i];
        connect(m_rows[i], &QPushButton::clicked, this, [this, option] { chooseSort(option); });
        panelLayout->addWidget(m_rows[i]);
    }
    panelLayout->addStretch();
    m_pages->addWidget(list);
    m_pages->addWidget(panel);
    layout->addWidget(m_pages, 1);

    connect(m_sortButton, &QPushButton::clicked, this, &SettingsScreen::showSortPanel);
    connect(m_back, &QPushButton::clicked, this, &SettingsScreen::back);
    connect(m_darkMode, &QCheckBox::clicked, this, [this] { flipDarkModeSwitch(); });
    connect(m_deleteAll, &QPushButton::clicked, this, &SettingsScreen::deleteAllFilesClicked);
    resize(360, 300);
    readSwitches();
    refresh();
}

void SettingsScreen::setPhoneIdiom(bool phone)
{
    m_phoneIdiom = phone;
    refresh();
}

void SettingsScreen::readSwitches()
{
    m_darkMode->setChecked(m_defaults.boolValue(QString::fromLatin1(kDarkModeKey)));
    m_cloud->setChecked(!m_defaults.boolValue(QString::fromLatin1(kCloudOffKey)));
}

void SettingsScreen::flipDarkModeSwitch()
{
    // The switch shows the opposite of the stored value; nothing is stored.
    m_darkMode->setChecked(!m_defaults.boolValue(QString::fromLatin1(kDarkModeKey)));
}

void SettingsScreen::flipCloudSwitch()
{
    m_cloud->toggle();
}

void SettingsScreen::deleteAllFilesClicked()
{
    const QString message = QString::fromLatin1(kDeleteAllFilesMessage);
    const QStringList buttons{QStringLiteral("Delete"), QStringLiteral("No")};
    if (m_ask) {
        m_ask(message, buttons, [](int) {});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::NoButton, this);
    box.addButton(buttons[0], QMessageBox::AcceptRole);
    box.addButton(buttons[1], QMessageBox::RejectRole);
    box.exec();
}

bool SettingsScreen::isDarkModeSwitchOn() const
{
    return m_darkMode->isChecked();
}

bool SettingsScreen::isCloudSwitchOn() const
{
    return m_cloud->isChecked();
}

bool SettingsScreen::isBackShown() const
{
    return !m_back->isHidden();
}

void SettingsScreen::showEvent(QShowEvent *event)
{
    // Each appearance reads the stored values again and starts on the list.
    m_pages->setCurrentIndex(0);
    readSwitches();
    refresh();
    QDialog::showEvent(event);
}

void SettingsScreen::refresh()
{
    const SortOption stored = storedSortOption(m_defaults);
    m_sortButton->setText(sortButtonTitle(stored));
    for (int i = 0; i < 3; ++i) {
        m_rows[i]->setChecked(kRows[i] == stored);
        m_rows[i]->setText((kRows[i] == stored ? QStringLiteral("✓ ") : QStringLiteral("    ")) + sortRowTitle(kRows[i]));
    }
    const bool panel = isSortPanelShown();
    m_title->setText(panel ? QStringLiteral("Sort Files By") : QStringLiteral("Settings"));
    m_back->setVisible(panel || m_phoneIdiom);
}

void SettingsScreen::showSortPanel()
{
    m_pages->setCurrentIndex(1);
    refresh();
}

void SettingsScreen::chooseSort(SortOption option)
{
    storeSortOption(m_defaults, option);
    refresh();
}

void SettingsScreen::back()
{
    if (!isSortPanelShown()) {
        accept();
        return;
    }
    m_pages->setCurrentIndex(0);
    refresh();
}

bool SettingsScreen::isSortPanelShown() const
{
    return m_pages->currentIndex() == 1;
}

QString SettingsScreen::title() const
{
    return m_title->text();
}

QString SettingsScreen::sortButtonText() const
{
    return m_sortButton->text();
}

SortOption SettingsScreen::checkedRow() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_rows[i]->isChecked())
            return kRows[i];
    }
    return SortOption::Manually;
}

}  // namespace mainwindow
