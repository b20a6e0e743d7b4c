#include "mainwindow/panes/PaneBarOverflow.h"

#include "mainwindow/panes/PaneBarFit.h"
#include "toolbars/toolbar/views/ElidingLabel.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace mainwindow {

namespace {

// The letters of the note's name a narrow bar still shows before it cuts the name shorter.
constexpr int kTitleLetters = 12;

}  // namespace

PaneBarOverflow::PaneBarOverflow(QHBoxLayout &bar, QWidget &host) : QObject(&host), m_bar(bar), m_host(host)
{
    m_button = new QToolButton(&host);
    m_button->setObjectName(QStringLiteral("noteBarOverflow"));
    m_button->setText(QStringLiteral("»"));
    m_button->setToolTip(QStringLiteral("More Items"));
    m_button->setAutoRaise(true);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->hide();
    m_bar.addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, [this] { showMenu(); });
    host.installEventFilter(this);
}

void PaneBarOverflow::setYieldRank(QWidget *control, int rank)
{
    m_ranks.insert(control, rank);
    refit();
}

void PaneBarOverflow::refit()
{
    if (m_fitting)
        return;
    m_fitting = true;
    // The button stays the bar's last control whatever the pane adds after it.
    if (m_bar.indexOf(m_button) != m_bar.count() - 1) {
        m_bar.removeWidget(m_button);
        m_bar.addWidget(m_button);
    }
    // A control the pane took elsewhere (the toolbar's row) is no longer the bar's to hold.
    m_moved.removeIf([this](const QPointer<QWidget> &widget) { return !widget || m_bar.indexOf(widget) < 0; });
    QList<QWidget *> candidates;
    QList<BarControl> controls;
    for (int i = 0; i < m_bar.count(); ++i) {
        QWidget *widget = m_bar.itemAt(i)->widget();
        if (!widget || widget == m_button || (widget->isHidden() && !m_moved.contains(widget)))
            continue;
        candidates.append(widget);
        // Buttons ask for their width. The note's name keeps room for its start, so that a narrow bar
        // moves its buttons before it hides the name; any other label makes do with the room it is left.
        int width = widget->sizeHint().width();
        if (auto *title = qobject_cast<toolbars::ElidingLabel *>(widget))
            width = std::min(width, title->readableWidth(kTitleLetters));
        else if (qobject_cast<QLabel *>(widget))
            width = widget->minimumSizeHint().width();
        controls.append({std::max(0, width), m_ranks.contains(widget) ? std::optional<int>(m_ranks.value(widget)) : std::nullopt});
    }
    const QMargins margins = m_bar.contentsMargins();
    const QList<bool> stays = controlsThatStay(controls, m_bar.spacing(), m_host.width() - margins.left() - margins.right(),
                                               m_button->sizeHint().width());
    QList<QPointer<QWidget>> moved;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        QWidget *widget = candidates[i];
        if (!stays[i])
            moved.append(widget);
        if (widget->isHidden() == stays[i])
            widget->setVisible(stays[i]);
    }
    m_moved = moved;
    if (m_button->isHidden() == !moved.isEmpty())
        m_button->setVisible(!moved.isEmpty());
    m_fitting = false;
}

bool PaneBarOverflow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_host && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest))
        refit();
    return QObject::eventFilter(watched, event);
}

void PaneBarOverflow::showMenu()
{
    auto *menu = new QMenu(m_button);
    menu->setObjectName(QStringLiteral("noteBarOverflowMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QPointer<QWidget> &control : std::as_const(m_moved)) {
        if (!control)
            continue;
        QList<QAbstractButton *> buttons;
        if (auto *button = qobject_cast<QAbstractButton *>(control.data()))
            buttons.append(button);
        else
            buttons = control->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
        for (QAbstractButton *button : std::as_const(buttons)) {
            auto *tool = qobject_cast<QToolButton *>(button);
            if (tool && tool->menu()) {
                menu->addMenu(tool->menu())->setText(tool->text());
                continue;
            }
            QAction *action = menu->addAction(button->text());
            action->setEnabled(button->isEnabled());
            action->setCheckable(button->isCheckable());
            action->setChecked(button->isChecked());
            QPointer<QAbstractButton> target(button);
            // The click runs once the menu has closed: it may open a window of its own.
            connect(action, &QAction::triggered, this, [target] {
                QTimer::singleShot(0, target, [target] {
                    if (target)
                        target->click();
                });
            });
        }
    }
    menu->popup(m_button->mapToGlobal(QPoint(0, m_button->height())));
}

}  // namespace mainwindow
