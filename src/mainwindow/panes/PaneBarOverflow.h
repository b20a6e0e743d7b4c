#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QHBoxLayout;
class QToolButton;
class QWidget;

namespace mainwindow {

// Keeps the note pane's bar whole at any width: the controls given a rank that do not fit move, as
// controlsThatStay decides, into a "»" button at the bar's end, whose menu holds their buttons (a
// button's own menu as a submenu; a checkable button as a checked entry). Refits when the host (the
// widget whose width the bar has) is resized or laid out again. Hides and shows only the controls it moved.
class PaneBarOverflow final : public QObject {
public:
    PaneBarOverflow(QHBoxLayout &bar, QWidget &host);

    // A control of the bar that may move, lower ranks first. Controls without a rank always stay.
    void setYieldRank(QWidget *control, int rank);
    void refit();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMenu();

    QHBoxLayout &m_bar;
    QWidget &m_host;
    QToolButton *m_button = nullptr;
    QHash<QWidget *, int> m_ranks;
    QList<QPointer<QWidget>> m_moved;  // in the bar's order
    bool m_fitting = false;
};

}  // namespace mainwindow
