/*
 * Draws columns of rows that turn behind a fixed middle band and turns mouse input into a chosen
 * row. reloadAllComponents() copies the row counts from the data source into m_columns and the
 * other methods work from that copy, so changed counts take effect only after another reload. A
 * column holds its chosen row and, apart from it, a position that may be fractional; moveTo()
 * drives the position and painting follows it. Clicks, drags and scrolling end in userSelectRow(),
 * which tells the delegate, while selectRow() moves silently.
 */
#include "ui/components/picker/PickerWheel.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace components {

namespace {

constexpr int kViewSlots = 11;  // rows drawn around the middle one, reused as the wheel turns
constexpr double kDragThreshold = 4.0;

}  // namespace

// Rounding gives a row half its height on either side of its centre: with height 200, position 3
// and rows of 36, y = 136 lies (136 - 100) / 36 = 1 row below the middle and gives row 4. The
// result is not clamped, so it can be negative or past the last row.
int pickerWheelRowAt(double y, double height, double position, double rowHeight)
{
    return static_cast<int>(std::lround(position + (y - height / 2) / rowHeight));
}

PickerWheel::PickerWheel(QWidget *parent) : QWidget(parent)
{
}

PickerWheel::~PickerWheel() = default;

void PickerWheel::reloadAllComponents()
{
    const int components = m_dataSource ? std::max(0, m_dataSource->numberOfComponents(*this)) : 0;
    std::vector<Column> columns(static_cast<size_t>(components));
    for (int c = 0; c < components; ++c) {
        Column &column = columns[static_cast<size_t>(c)];
        column.rows = std::max(0, m_dataSource->numberOfRows(*this, c));
        // m_columns still holds the old columns here, so a column that existed before keeps its
        // row, limited to the new count: row 7 of a column cut to 5 rows becomes 4.
        if (c < numberOfComponents()) {
            column.selected =
                std::clamp(m_columns[static_cast<size_t>(c)].selected, 0, std::max(0, column.rows - 1));
            column.position = column.selected;
        }
        column.views.resize(kViewSlots);
    }
    m_columns = std::move(columns);
    update();
}

int PickerWheel::numberOfRows(int component) const
{
    if (component < 0 || component >= numberOfComponents())
        return 0;
    return m_columns[static_cast<size_t>(component)].rows;
}

int PickerWheel::selectedRow(int component) const
{
    if (numberOfRows(component) == 0)
        return -1;
    return m_columns[static_cast<size_t>(component)].selected;
}

void PickerWheel::selectRow(int row, int component, bool animated)
{
    if (row < 0 || row >= numberOfRows(component))
        return;
    m_columns[static_cast<size_t>(component)].selected = row;
    moveTo(component, row, animated);
}

// An unchanged row is still moved to, so a drag let go at 3.3 settles back on row 3 without a call
// to the delegate.
void PickerWheel::userSelectRow(int row, int component)
{
    const int rows = numberOfRows(component);
    if (rows == 0)
        return;
    row = std::clamp(row, 0, rows - 1);
    const bool changed = row != selectedRow(component);
    selectRow(row, component, true);
    if (changed && m_delegate)
        m_delegate->didSelectRow(*this, row, component);
}

void PickerWheel::moveTo(int component, double position, bool animated)
{
    Column &column = m_columns[static_cast<size_t>(component)];
    // An earlier animation is stopped first, or both would write the same position.
    if (column.animation)
        column.animation->stop();
    if (!animated) {
        column.position = position;
        update();
        return;
    }
    ui::AnimationOptions options;
    options.duration = 0.2;
    column.animation = ui::Animation::animate(
        this, column.position, position, options, [this, component](const QVariant &value) {
            // A reload can leave fewer columns while this still runs, so the index is checked on
            // each step.
            if (component < numberOfComponents()) {
                m_columns[static_cast<size_t>(component)].position = value.toDouble();
                update();
            }
        });
}

void PickerWheel::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

double PickerWheel::columnWidth() const
{
    return numberOfComponents() > 0 ? double(width()) / numberOfComponents() : 0.0;
}

int PickerWheel::componentAt(double x) const
{
    const double w = columnWidth();
    if (w <= 0)
        return -1;
    // The right edge would give one column too many: at width 300 with three columns, x = 300
    // gives 3 and is clamped to 2.
    return std::clamp(static_cast<int>(x / w), 0, numberOfComponents() - 1);
}

void PickerWheel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_backgroundColor.isValid())
        painter.fillRect(rect(), m_backgroundColor);
    const double h = height();
    const double w = columnWidth();
    const double rh = kPickerWheelRowHeight;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(120, 120, 128, 36));
    painter.drawRoundedRect(QRectF(8, h / 2 - rh / 2, width() - 16, rh), 8, 8);

    for (int c = 0; c < numberOfComponents(); ++c) {
        Column &column = m_columns[static_cast<size_t>(c)];
        if (column.rows == 0 || !m_delegate)
            continue;
        const int half = kViewSlots / 2;
        const int first = std::max(0, static_cast<int>(std::floor(column.position)) - half + 1);
        const int last = std::min(column.rows - 1, static_cast<int>(std::ceil(column.position)) + half - 1);
        painter.save();
        painter.setClipRect(QRectF(c * w, 0, w, h));
        for (int row = first; row <= last; ++row) {
            const double distance = row - column.position;
            const double top = h / 2 + distance * rh - rh / 2;
            if (top > h || top + rh < 0)
                continue;
            // At most ten rows are visited, from floor - 4 to ceil + 4, so no two of them share
            // one of the 11 slots: at position 12.5, rows 8 to 17 take slots 8, 9, 10 and 0 to 6.
            std::unique_ptr<QWidget> &slot = column.views[static_cast<size_t>(row % kViewSlots)];
            QWidget *view = m_delegate->viewForRow(*this, row, c, slot.get());
            if (!view)
                continue;
            // Resetting the slot to the view it already owns would delete that view, so only a
            // different one is stored, which deletes the old.
            if (view != slot.get())
                slot.reset(view);
            view->resize(static_cast<int>(w), static_cast<int>(rh));
            // Rows fade by 0.22 for each row of distance, down to 0.2: two rows away gives 0.56.
            painter.setOpacity(std::max(0.2, 1.0 - std::abs(distance) * 0.22));
            const QRectF cell(c * w, top, w, rh);
            if (const auto *label = qobject_cast<const QLabel *>(view)) {
                // Labels are drawn from their settings: text, font, colours and alignment.
                if (label->autoFillBackground())
                    painter.fillRect(cell, label->palette().color(QPalette::Window));
                painter.setFont(label->font());
                painter.setPen(label->palette().color(QPalette::WindowText));
                const int wrap = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
                const QRectF textRect = cell.adjusted(6, 0, -6, 0);
                // A single line too long for its column ends in an ellipsis rather than a cut glyph.
                const QString text = label->wordWrap()
                                         ? label->text()
                                         : QFontMetricsF(label->font())
                                               .elidedText(label->text(), Qt::ElideRight, textRect.width());
                painter.drawText(textRect, static_cast<int>(label->alignment()) | wrap, text);
            } else {
                view->render(&painter, cell.topLeft().toPoint(), QRegion(), QWidget::DrawChildren);
            }
        }
        painter.restore();
    }
}

void PickerWheel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragComponent = componentAt(event->position().x());
    m_dragStartY = event->position().y();
    m_dragged = false;
    if (m_dragComponent >= 0)
        m_dragStartPosition = m_columns[static_cast<size_t>(m_dragComponent)].position;
    event->accept();
}

// Moving down lowers the position: from row 5, a drag of 72 points at 36 a row gives 3. Once the
// threshold is passed m_dragged stays set, so going back to the start does not turn the drag into
// a click.
void PickerWheel::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragComponent < 0 || numberOfRows(m_dragComponent) == 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const double dy = event->position().y() - m_dragStartY;
    if (!m_dragged && std::abs(dy) < kDragThreshold)
        return;
    m_dragged = true;
    const double maxPosition = numberOfRows(m_dragComponent) - 1;
    moveTo(m_dragComponent, std::clamp(m_dragStartPosition - dy / kPickerWheelRowHeight, 0.0, maxPosition),
           false);
}

void PickerWheel::mouseReleaseEvent(QMouseEvent *event)
{
    const int component = m_dragComponent;
    m_dragComponent = -1;
    if (component < 0 || event->button() != Qt::LeftButton || numberOfRows(component) == 0)
        return;
    const Column &column = m_columns[static_cast<size_t>(component)];
    const int row = m_dragged ? static_cast<int>(std::lround(column.position))
                              : pickerWheelRowAt(event->position().y(), height(), column.position);
    // userSelectRow() clamps, so without this check a click in the blank area above row 0 would
    // choose row 0.
    if (!m_dragged && (row < 0 || row >= column.rows))
        return;
    userSelectRow(row, component);
}

void PickerWheel::wheelEvent(QWheelEvent *event)
{
    const int component = componentAt(event->position().x());
    // Qt reports 120 for one notch of a common wheel; smaller deltas divide to 0 and the event is
    // left to the parent. Scrolling up chooses a lower row.
    const int steps = event->angleDelta().y() / 120;
    if (component < 0 || steps == 0) {
        event->ignore();
        return;
    }
    userSelectRow(selectedRow(component) - steps, component);
    event->accept();
}

}  // namespace components
