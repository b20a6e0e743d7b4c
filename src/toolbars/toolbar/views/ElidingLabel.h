#pragma once

#include <QLabel>

namespace toolbars {

// A one-line label that takes the room its row leaves it: its text whole when that fits, else cut short
// with an ellipsis at the end, and nothing when not even the ellipsis fits. It asks for its text's width
// but makes do with none, so its neighbours keep their places whatever the width.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidingLabel(QWidget *parent = nullptr);

    // The text as it is drawn at the label's width.
    QString shownText() const;
    // As wide as the whole text (and the margins), as drawn; at least nothing wide.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The least width at which a cut-short text still shows its start: its first two letters and the
    // ellipsis (a text that short whole), with the margins.
    int shortestReadableWidth() const { return readableWidth(2); }
    // The width that shows the text's first `letters` letters and the ellipsis (a text that short whole),
    // with the margins.
    int readableWidth(int letters) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The width the text is cut short to, from the left of the contents: all of it here; less where
    // something lies over the label's right end.
    virtual qreal textRoom() const;
};

}  // namespace toolbars
