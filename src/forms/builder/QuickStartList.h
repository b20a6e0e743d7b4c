#pragma once

#include "forms/builder/QuickStartFields.h"

#include <QDialog>

#include <functional>

class QCheckBox;

namespace foundation {
class UserDefaults;
}

namespace forms::builder {

// The quick-start list: one row per ready-made field with its add button, and the include-text switch,
// remembered in the user defaults. An add button closes the list and hands its field on through `chosen`.
class QuickStartList final : public QDialog {
    Q_OBJECT
public:
    explicit QuickStartList(foundation::UserDefaults *defaults, QWidget *parent = nullptr);

    std::function<void(IFormWidgetQuickStartOptions, bool includeText)> chosen;
    bool includeText() const { return m_includeText; }
    void toggleIncludeText();
    // The add button of a row, as a click on it does.
    void add(IFormWidgetQuickStartOptions option);

private:
    foundation::UserDefaults *m_defaults;
    bool m_includeText = true;
    QCheckBox *m_switch = nullptr;
};

}  // namespace forms::builder
