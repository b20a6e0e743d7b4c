#pragma once

#include <QLineEdit>

namespace mainwindow {

// The search screens' text field: the line edit with a rounded outline in the palette's mid colour,
// read at every paint, so the field stands out on a dark background as on a light one (the style's own
// frame takes a shade of the background there).
class SearchField : public QLineEdit {
public:
    explicit SearchField(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace mainwindow
