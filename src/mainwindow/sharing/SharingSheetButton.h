#pragma once

#include <QPushButton>

namespace mainwindow {

// A button of the sharing sheet: never narrower than its text with room either side, as the sheet's
// short buttons have, whatever its text; the platform style alone leaves a long text touching the edges.
class SharingSheetButton final : public QPushButton {
    Q_OBJECT
public:
    // The least room between the text (and its icon) and either edge.
    static constexpr int kTextRoom = 12;

    explicit SharingSheetButton(const QString &text, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

}  // namespace mainwindow
