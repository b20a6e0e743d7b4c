/*
 * Shows the choices as an editable list and passes the complete list to a callback after each
 * change. Edits of the text, drags, additions and deletions all end in the same reporting method,
 * which reads the rows afresh, so the list widget is the only place the choices are kept.
 */
#include "forms/builder/OptionListEditor.h"

#include "platform/ui/ColorAssets.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms::builder {

OptionListEditor::OptionListEditor(const QStringList &options, std::function<void(const QStringList &)> changed,
                                   QWidget *parent)
    : QDialog(parent), m_changed(std::move(changed))
{
    setWindowTitle(QStringLiteral("Choices"));
    // The builder's screens keep the light look whatever the window's.
    setPalette(ui::builtPalette(ui::Appearance::Light));
    setObjectName(QStringLiteral("formbuilddetailsviewcontroller"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    // The rows are filled in before the signals are connected, so opening the dialog reports
    // nothing.
    for (const QString &option : options) {
        auto *item = new QListWidgetItem(option, m_list);
        // List items are not editable by default; without this flag a row could not be typed into.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    layout->addWidget(m_list);
    auto *row = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add Choice"), this);
    m_remove = new QPushButton(QStringLiteral("Delete"), this);
    row->addWidget(add);
    row->addWidget(m_remove);
    row->addStretch();
    layout->addLayout(row);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    layout->addWidget(buttons);
    // The Close button emits rejected. It is mapped to accept because changes have already been
    // reported and there is nothing to cancel.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::accept);
    connect(add, &QPushButton::clicked, this, &OptionListEditor::addOption);
    connect(m_remove, &QPushButton::clicked, this, &OptionListEditor::removeCurrentOption);
    connect(m_list, &QListWidget::itemChanged, this, &OptionListEditor::report);
    // A drag alters the order of rows but no item's text, so the model has to be watched as well.
    connect(m_list->model(), &QAbstractItemModel::rowsMoved, this, &OptionListEditor::report);
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { m_remove->setEnabled(row >= 0); });
    m_remove->setEnabled(false);
    resize(320, 360);
}

QStringList OptionListEditor::options() const
{
    QStringList list;
    for (int i = 0; i < m_list->count(); ++i)
        list.append(m_list->item(i)->text());
    return list;
}

void OptionListEditor::addOption()
{
    auto *item = new QListWidgetItem(QString(), m_list);
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    m_list->setCurrentItem(item);
    // The empty row belongs to the reported list even if nothing is typed; committing text reports
    // again.
    report();
    m_list->editItem(item);
}

void OptionListEditor::removeCurrentOption()
{
    const int row = m_list->currentRow();
    if (row < 0)
        return;
    // Taking an item out hands its ownership to the caller, hence the delete. Removal triggers
    // neither connected change signal, so it is reported by hand.
    delete m_list->takeItem(row);
    report();
}

void OptionListEditor::report()
{
    if (m_changed)
        m_changed(options());
}

}  // namespace forms::builder
