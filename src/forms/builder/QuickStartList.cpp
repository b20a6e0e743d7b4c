/*
 * Builds a dialog with one titled Add button per quick-start option and a check box for whether
 * text goes along. Pressing Add closes the dialog and hands the option and the switch's state to
 * the `chosen` callback. The switch state lives in `m_includeText`; the check box and the user
 * default follow it.
 */
#include "forms/builder/QuickStartList.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ColorAssets.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms::builder {

QuickStartList::QuickStartList(foundation::UserDefaults *defaults, QWidget *parent)
    : QDialog(parent), m_defaults(defaults)
{
    setObjectName(QStringLiteral("formbuildquickstartviewcontroller"));
    setWindowTitle(QStringLiteral("Quick Start"));
    // The builder's screens keep the light look whatever the window's.
    setPalette(ui::builtPalette(ui::Appearance::Light));
    const QString key = QString::fromLatin1(kQuickStartIncludeTextOffKey);
    // The default remembers the switch being off, so its value is turned round here and again on
    // writing. Without a defaults object the text is included.
    m_includeText = !(m_defaults && m_defaults->boolValue(key));
    auto *layout = new QVBoxLayout(this);
    m_switch = new QCheckBox(QStringLiteral("Include Text"), this);
    m_switch->setChecked(m_includeText);
    // Listens to `clicked`, not `toggled`: the `setChecked` in toggleIncludeText would set off
    // `toggled` again.
    connect(m_switch, &QCheckBox::clicked, this, [this] { toggleIncludeText(); });
    layout->addWidget(m_switch);
    auto *grid = new QGridLayout;
    int row = 0;
    for (IFormWidgetQuickStartOptions option : allQuickStartOptions()) {
        grid->addWidget(new QLabel(quickStartTitle(option), this), row, 0);
        auto *add = new QPushButton(QStringLiteral("Add"), this);
        add->setObjectName(QStringLiteral("quickbuild") + quickStartRawValue(option).toLower());
        // `this->add` is needed because the local button `add` hides the method.
        connect(add, &QPushButton::clicked, this, [this, option] { this->add(option); });
        grid->addWidget(add, row, 1);
        ++row;
    }
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(390);
}

void QuickStartList::toggleIncludeText()
{
    m_includeText = !m_includeText;
    m_switch->setChecked(m_includeText);
    if (m_defaults)
        m_defaults->setBool(QString::fromLatin1(kQuickStartIncludeTextOffKey), !m_includeText);
}

void QuickStartList::add(IFormWidgetQuickStartOptions option)
{
    // The list closes before the callback runs, so whatever that opens does not come up beneath
    // it.
    accept();
    if (chosen)
        chosen(option, m_includeText);
}

}  // namespace forms::builder
