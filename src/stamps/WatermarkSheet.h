#pragma once

#include "forms/WatermarkSettings.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QSlider;

namespace persistence {
class EntityFactories;
}
namespace store {
class ManagedObjectContext;
}
namespace toolbars {
class IColorSelectView;
}

namespace stamps {

class SegmentRow;
class SheetBar;

// The case and opacity row of the watermark sheet.
class IFormWatermarkAlignmentCell : public QWidget {
public:
    explicit IFormWatermarkAlignmentCell(QWidget *parent = nullptr);
    void configure(const forms::WatermarkSettings &settings);
    SegmentRow *segmentAA = nullptr;  // 0 upper case, 1 as typed
    QSlider *opacitySlider = nullptr;  // 0 to 100 per cent
    std::function<void(bool)> capitalizedChanged;
    std::function<void(double)> opacityChanged;
};

// Where the watermark goes: the whole document or the current page. Without a current page (no page is
// chosen in the page strip) the page segment is disabled, so a page watermark always has a page.
class IFormWatermarkAddToCell : public QWidget {
public:
    explicit IFormWatermarkAddToCell(QWidget *parent = nullptr);
    void configure(const forms::WatermarkSettings &settings, bool hasCurrentPage);
    SegmentRow *segmentAddTo = nullptr;
    std::function<void(int)> addToChanged;
};

// The angle: segment i is angle code i (none, 45°, −45°, 90°).
class IFormWatermarkAngleCell : public QWidget {
public:
    explicit IFormWatermarkAngleCell(QWidget *parent = nullptr);
    void configure(const forms::WatermarkSettings &settings);
    SegmentRow *segmentAngle = nullptr;
    std::function<void(int)> boxstyleChanged;
};

// The watermark sheet ("Watermark"): a miniature page with the watermark, its text, size (10 to 300
// points), colour, case and opacity, where it goes and its angle. Done hands the settings on; Cancel
// drops them. Nothing reaches the note before Done.
class WatermarkSheet : public QWidget {
    Q_OBJECT
public:
    // `currentPage`: the page a page watermark goes on; none when no page is chosen.
    WatermarkSheet(const forms::WatermarkSettings &settings, std::optional<int> currentPage,
                   std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories,
                   QWidget *parent = nullptr);

    const forms::WatermarkSettings &settings() const { return m_settings; }
    std::optional<int> currentPage() const { return m_currentPage; }

    QLineEdit *textField() const { return m_text; }
    QSlider *sizeSlider() const { return m_size; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    toolbars::IColorSelectView *colorView() const { return m_colors; }
    IFormWatermarkAlignmentCell *alignmentCell() const { return m_alignment; }
    IFormWatermarkAddToCell *addToCell() const { return m_addTo; }
    IFormWatermarkAngleCell *angleCell() const { return m_angle; }
    SheetBar *bar() const { return m_bar; }
    // How many times the preview was asked to show the settings again.
    int previewRefreshes() const { return m_previewRefreshes; }

    // Its bar, the 100-point preview and six rows of 44.
    static QSize preferredSize() { return {390, 44 + 364 + 6}; }

signals:
    void done(const forms::WatermarkSettings &settings);
    void cancelled();

private:
    void refreshPreview();

    forms::WatermarkSettings m_settings;
    std::optional<int> m_currentPage;
    SheetBar *m_bar;
    QWidget *m_preview;
    QLineEdit *m_text;
    QSlider *m_size;
    QLabel *m_sizeLabel;
    toolbars::IColorSelectView *m_colors;
    IFormWatermarkAlignmentCell *m_alignment;
    IFormWatermarkAddToCell *m_addTo;
    IFormWatermarkAngleCell *m_angle;
    int m_previewRefreshes = 0;
};

// The sheet's preview: a 68 × 88 page (a ninth of a letter page) with the watermark at a ninth of its size.
void paintWatermarkPreview(QPainter &painter, const QRectF &bounds, const forms::WatermarkSettings &settings);

}  // namespace stamps
