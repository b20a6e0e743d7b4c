/*
 * Builds the settings dialog and keeps its controls in step with state held elsewhere. The look is
 * read from the application whenever the dialog is shown, and a click on the switch passes the
 * choice on at once through ui::chooseDarkMode(), with no separate saving step. The Sync section
 * exists only when an account is given, so code that uses it has to allow for null.
 */
#include "mainwindow/screens/SettingsScreen.h"

#include "mainwindow/screens/SyncSettingsSection.h"
#include "platform/ui/AppearanceSetting.h"
#include "platform/ui/ColorAssets.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace mainwindow {

SettingsScreen::SettingsScreen(foundation::UserDefaults &defaults, QWidget *parent)
    : SettingsScreen(defaults, nullptr, parent)
{
}

// `defaults` is kept by reference and has to outlive the dialog. A null account is allowed and is
// what the shorter constructor passes.
SettingsScreen::SettingsScreen(foundation::UserDefaults &defaults, cloudsync::RecordServiceAccount *account,
                               QWidget *parent)
    : QDialog(parent), m_defaults(defaults)
{
    setWindowTitle(QStringLiteral("Settings"));
    auto *layout = new QVBoxLayout(this);
    auto *header = new QHBoxLayout;
    m_back = new QPushButton(QStringLiteral("‹ Back"));
    m_back->setObjectName(QStringLiteral("backButton"));
    m_back->setFlat(true);
    m_title = new QLabel(QStringLiteral("Settings"));
    QFont font = m_title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_title->setFont(font);
    // As wide as the back button on the other side, so that the title stays centred.
    m_backBalance = new QWidget;
    // Measured after the button has its text, since the size hint depends on it.
    m_backBalance->setFixedWidth(m_back->sizeHint().width());
    header->addWidget(m_back);
    header->addWidget(m_title, 1, Qt::AlignCenter);
    header->addWidget(m_backBalance);
    layout->addLayout(header);

    auto *darkModeRow = new QHBoxLayout;
    auto *darkModeLabel = new QLabel(QStringLiteral("Dark Mode"));
    m_darkMode = new QCheckBox;
    m_darkMode->setObjectName(QStringLiteral("darkModeSwitch"));
    m_darkMode->setAccessibleName(darkModeLabel->text());
    darkModeLabel->setBuddy(m_darkMode);
    darkModeRow->addWidget(darkModeLabel, 1);
    darkModeRow->addWidget(m_darkMode);  // the switch at the row's end
    layout->addLayout(darkModeRow);
    if (account) {
        auto *line = new QFrame;
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
        m_sync = new SyncSettingsSection(defaults, *account);
        layout->addWidget(m_sync);
    }
    layout->addStretch();

    connect(m_back, &QPushButton::clicked, this, &SettingsScreen::back);
    // clicked() comes from the user or from click(), not from setChecked(), so readDarkMode() can
    // set the switch without storing a choice the user never made.
    connect(m_darkMode, &QCheckBox::clicked, this, [this](bool on) { ui::chooseDarkMode(m_defaults, on); });
    resize(420, account ? 360 : 120);
    // The dialog starts without the back button until its owner calls setPhoneIdiom(true).
    setPhoneIdiom(false);
    readDarkMode();
}

void SettingsScreen::setPhoneIdiom(bool phone)
{
    m_phoneIdiom = phone;
    // Button and spacer change together; one without the other would push the title off centre.
    m_back->setVisible(phone);
    m_backBalance->setVisible(phone);
}

void SettingsScreen::readDarkMode()
{
    // The look shown, not only the stored choice: without one the desktop decides.
    m_darkMode->setChecked(ui::currentAppearance() == ui::Appearance::Dark);
}

void SettingsScreen::flipDarkModeSwitch()
{
    // click() runs the same handler as the user's click, while setChecked() would move the switch
    // and leave the look as it was.
    m_darkMode->click();
}

bool SettingsScreen::isDarkModeSwitchOn() const
{
    return m_darkMode->isChecked();
}

bool SettingsScreen::isBackShown() const
{
    // Reads the button's own flag, so the answer does not depend on whether the dialog is on
    // screen.
    return !m_back->isHidden();
}

void SettingsScreen::showEvent(QShowEvent *event)
{
    // The look and the sync state may have changed while the dialog was hidden, so the controls
    // are brought up to date before it is painted.
    readDarkMode();
    if (m_sync)
        m_sync->refresh();
    QDialog::showEvent(event);
}

void SettingsScreen::back()
{
    // Ends the dialog as accepted, so exec() returns Accepted. The Dark Mode choice has already
    // been applied by then and does not depend on this result.
    accept();
}

}  // namespace mainwindow
