#pragma once

#include "forms/StampPath.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace toolbars {

// What the stamp strip shows of one stamp (the stamp kept by the forms subsystem).
struct CustomStampOrg {
    QString caption;
    QColor color = forms::defaultStampColor();
    int boxStyle = 0;
    std::optional<bool> capitalized;
};

// A cell of the stamp strip: a preview of one stamp (its outline and caption at 18 points, centred, 3.5
// points above the middle); its outline's size is the cell's size hint (100 × 40 until configured).
class ToolbarStampCollectCell : public QWidget {
    Q_OBJECT
public:
    explicit ToolbarStampCollectCell(QWidget *parent = nullptr);

    static constexpr double kStampFontSize = 18;

    // Draws the stamp, replacing the one shown before, and takes its outline's size.
    void configure(const CustomStampOrg &stamp);
    const std::optional<CustomStampOrg> &stamp() const { return m_stamp; }
    QSizeF contentSize() const { return m_contentSize; }
    // Where the outline lies in the cell.
    QRectF stampRect() const;

    QSize sizeHint() const override { return m_contentSize.toSize(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<CustomStampOrg> m_stamp;
    forms::StampPath m_path;
    QSizeF m_contentSize{100, 40};
};

}  // namespace toolbars
