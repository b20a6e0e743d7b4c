#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

#include <optional>

namespace toolbars {

class ColorPickerViewControllerDelegate {
public:
    virtual ~ColorPickerViewControllerDelegate() = default;
    // A cell was tapped; the picker stays open (every host closes it itself).
    virtual void didPickColor(const QColor &color) = 0;
};

// The popover with the fixed grid of ready-made colours: 16 rows of 10 cells, cell n showing entry n of
// the bundled colour list ("colorPalette.plist"); the first cell stands for the clear colour. A tap picks
// the cell's colour, shows it as the background and tells the delegate once.
class ColorPickerViewController : public QWidget {
    Q_OBJECT
public:
    explicit ColorPickerViewController(QWidget *parent = nullptr);

    static constexpr QSize kPreferredSize{284, 446};

    ColorPickerViewControllerDelegate *delegate = nullptr;
    // The colour picked last (gray at first).
    QColor color() const { return m_color; }

    // The bundled colour list; empty when it cannot be read.
    static QStringList colorList();

    // What a tap on cell `number` does: nothing for a number without an entry (or when the list cannot
    // be read); otherwise picks the colour and tells the delegate.
    void pickColor(int number);
    // The area the grid fills, inside the margins.
    QRectF gridArea() const;

    QSize sizeHint() const override { return kPreferredSize; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QStringList m_entries;
    QColor m_color = QColor(142, 142, 147);
    std::optional<int> m_pickedNumber;
};

}  // namespace toolbars
