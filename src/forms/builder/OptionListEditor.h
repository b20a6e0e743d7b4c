#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

namespace forms::builder {

// The list of a radio group's or choice field's choices, edited in place: rows are added, typed into,
// dragged into another order and deleted, and every change is reported at once with the whole list.
class OptionListEditor final : public QDialog {
    Q_OBJECT
public:
    OptionListEditor(const QStringList &options, std::function<void(const QStringList &)> changed,
                     QWidget *parent = nullptr);

    QStringList options() const;
    // A new empty row, being typed into.
    void addOption();
    void removeCurrentOption();

private:
    void report();

    QListWidget *m_list = nullptr;
    QPushButton *m_remove = nullptr;
    std::function<void(const QStringList &)> m_changed;
};

}  // namespace forms::builder
