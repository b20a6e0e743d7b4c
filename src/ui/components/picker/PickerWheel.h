#pragma once

#include "platform/ui/Animation.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

namespace components {

class PickerWheel;

// How many columns (components) and rows a picker wheel has.
class PickerWheelDataSource {
public:
    virtual ~PickerWheelDataSource() = default;
    virtual int numberOfComponents(const PickerWheel &wheel) const = 0;
    virtual int numberOfRows(const PickerWheel &wheel, int component) const = 0;
};

// What a picker wheel shows in a row, and which row the user chose.
class PickerWheelDelegate {
public:
    virtual ~PickerWheelDelegate() = default;
    // The view for a row; `reusing` is a view the wheel showed before, or null. A new view returned
    // belongs to the wheel from then on.
    virtual QWidget *viewForRow(PickerWheel &wheel, int row, int component, QWidget *reusing) = 0;
    virtual void didSelectRow(PickerWheel &wheel, int row, int component) = 0;
};

inline constexpr double kPickerWheelRowHeight = 36.0;

// The row under a point `y` of a wheel `height` high whose centre shows row position `position`.
int pickerWheelRowAt(double y, double height, double position, double rowHeight = kPickerWheelRowHeight);

// A wheel of rows in one or more side-by-side columns, the chosen row of each in a band across the
// middle. Click a row, scroll or drag a column to choose; the delegate hears of each choice the user
// makes, not of choices made in code.
class PickerWheel : public QWidget {
    Q_OBJECT
public:
    explicit PickerWheel(QWidget *parent = nullptr);
    ~PickerWheel() override;

    void setDataSource(PickerWheelDataSource *dataSource) { m_dataSource = dataSource; }
    void setDelegate(PickerWheelDelegate *delegate) { m_delegate = delegate; }
    void reloadAllComponents();

    int numberOfComponents() const { return static_cast<int>(m_columns.size()); }
    int numberOfRows(int component) const;
    // The chosen row of a column; -1 for an empty or unknown column.
    int selectedRow(int component) const;
    // Moves a column to a row, without telling the delegate. Rows outside the column are ignored.
    void selectRow(int row, int component, bool animated);
    // Chooses a row as the user does: moves there and tells the delegate when the row changed.
    void userSelectRow(int row, int component);

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Column {
        int rows = 0;
        int selected = 0;
        double position = 0;  // row shown in the middle; fractional while moving
        std::vector<std::unique_ptr<QWidget>> views;
        QPointer<ui::Animation> animation;
    };
    int componentAt(double x) const;
    double columnWidth() const;
    void moveTo(int component, double position, bool animated);

    PickerWheelDataSource *m_dataSource = nullptr;
    PickerWheelDelegate *m_delegate = nullptr;
    std::vector<Column> m_columns;
    QColor m_backgroundColor;
    int m_dragComponent = -1;
    double m_dragStartY = 0;
    double m_dragStartPosition = 0;
    bool m_dragged = false;
};

}  // namespace components
