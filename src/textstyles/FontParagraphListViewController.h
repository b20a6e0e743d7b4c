#pragma once

#include <QWidget>

#include <optional>

class QToolButton;

namespace textstyles {

// Receives the list style chosen in the list style popover: 0 bullet, 1 alphabetical, 2 numbered.
class FontParagraphListDelegate {
public:
    virtual ~FontParagraphListDelegate() = default;
    virtual void chooseListStyle(int index) = 0;
};

// The small popover with three buttons that choose the list style of the selected paragraph. It only
// reports which button was pressed, then asks its host to close it (with or without a delegate).
class FontParagraphListViewController : public QWidget {
    Q_OBJECT
public:
    explicit FontParagraphListViewController(QWidget *parent = nullptr);

    static constexpr QSize kPreferredSize{100, 140};

    FontParagraphListDelegate *delegate = nullptr;

    QToolButton *button(int index) const;
    void onBtnList1() { choose(0); }
    void onBtnList2() { choose(1); }
    void onBtnList3() { choose(2); }

signals:
    // The button index chosen (0, 1 or 2), reported along with the delegate's call.
    void listStyleChosen(int index);
    void closeRequested();

private:
    void choose(int index);

    QToolButton *m_buttons[3] = {};
};

// The toggle type the toolbar gives the paragraph for a choice: bullet (5), alphabet (3), number (2);
// nothing for any other index.
std::optional<int> toggleTypeForListStyle(int index);

}  // namespace textstyles
