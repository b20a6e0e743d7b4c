/*
 * Edits a private copy of the watermark settings and shows it live on a small page. Each control
 * writes its value into that copy through a callback, and those that change the look also ask for
 * a repaint; the preview reads the same copy by reference. The three cells know nothing of the
 * sheet: configure() shows a value, and an optional callback reports a choice. The sheet does not
 * close itself but emits done or cancelled and leaves the rest to the receiver.
 */
#include "stamps/WatermarkSheet.h"

#include "stamps/SheetParts.h"
#include "toolbars/pickers/IColorSelectView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace stamps {

namespace {

class WatermarkPreview : public QWidget {
public:
    WatermarkPreview(const forms::WatermarkSettings &settings, QWidget *parent) : QWidget(parent), m_settings(settings)
    {
        setFixedHeight(100);
        setObjectName(QStringLiteral("watermarkPreview"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintWatermarkPreview(painter, rect(), m_settings);
    }

private:
    // Refers to the sheet's live settings, so a repaint is enough to show an edit. The object
    // passed in must outlive the preview's painting; a temporary would leave the reference
    // dangling.
    const forms::WatermarkSettings &m_settings;
};


// Maps an angle code to radians, which the painter turns back into degrees: code 1 gives 0.785398,
// about 45. Code 0 and codes outside 1 to 3 give level text.
double angleRadians(int code)
{
    switch (code) {
    case 1:
        return 0.785398;
    case 2:
        return -0.785398;
    case 3:
        return 1.570796;
    default:
        return 0;
    }
}

}  // namespace

// Draws in the painter's own coordinates and restores its state at the end, so the clip, rotation
// and pen do not leak to the caller. The page keeps its size whatever the bounds: in 390 by 100
// the centre is (195, 50), so it spans 161 to 229 across and 6 to 94 down.
void paintWatermarkPreview(QPainter &painter, const QRectF &bounds, const forms::WatermarkSettings &settings)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF page(bounds.center().x() - 34, bounds.center().y() - 44, 68, 88);
    QPainterPath outline;
    outline.addRoundedRect(page, 5, 5);
    // A sheet of paper in either look.
    painter.fillPath(outline, Qt::white);
    painter.strokePath(outline, QPen(Qt::black, 1));
    // Set after the outline is stroked, so the line keeps its full width while long or turned text
    // is cut at the page edge.
    painter.setClipPath(outline);
    // Upper case is applied to the drawn text alone; the name stays as typed, so switching back
    // brings the original letters back.
    const QString text = settings.capitalized ? settings.boxName.toUpper() : settings.boxName;
    QFont font(QStringLiteral("Helvetica"));
    // A 90 point watermark is drawn at 10. The floor keeps the size above zero, which a QFont
    // requires, and takes effect below 4.5 points.
    font.setPointSizeF(std::max(settings.fontSize / 9, 0.5));
    QColor color = settings.textColor;
    // The opacity replaces whatever alpha the colour carried, and is held to the 0 to 1 that
    // setAlphaF accepts.
    color.setAlphaF(float(std::clamp(settings.opacity, 0.0, 1.0)));
    // Moving the origin before rotating makes the text turn about the page centre.
    painter.translate(page.center());
    painter.rotate(angleRadians(settings.boxstyle) * 180 / M_PI);
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    // The box is centred on the origin: text 40 wide and 12 high starts at (-20, -6).
    painter.drawText(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

IFormWatermarkAlignmentCell::IFormWatermarkAlignmentCell(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 2, 12, 2);
    segmentAA = new SegmentRow({{QStringLiteral("AA"), {}, QStringLiteral("Capitals")},
                                {QStringLiteral("Aa"), {}, QStringLiteral("As typed")}},
                               this);
    segmentAA->setObjectName(QStringLiteral("watermarkCase"));
    opacitySlider = new QSlider(Qt::Horizontal, this);
    opacitySlider->setObjectName(QStringLiteral("watermarkOpacity"));
    opacitySlider->setRange(0, 100);
    opacitySlider->setToolTip(QStringLiteral("Opacity"));
    layout->addWidget(segmentAA, 1);
    layout->addSpacing(12);
    layout->addWidget(new QLabel(QStringLiteral("Opacity:"), this));
    layout->addWidget(opacitySlider, 2);
    segmentAA->changed = [this](int index) {
        if (capitalizedChanged)
            capitalizedChanged(index == 0);
    };
    // Slider steps are whole per cents, reported as a fraction: 35 becomes 0.35.
    QObject::connect(opacitySlider, &QSlider::valueChanged, this, [this](int value) {
        if (opacityChanged)
            opacityChanged(value / 100.0);
    });
    setMinimumHeight(44);
}

void IFormWatermarkAlignmentCell::configure(const forms::WatermarkSettings &settings)
{
    segmentAA->setSelectedSegment(settings.capitalized ? 0 : 1);
    // Without the blocker, showing a value would report it back as an edit and round it: 0.333
    // would return as 0.33.
    const QSignalBlocker quiet(opacitySlider);
    // Rounding matters because 0.29 * 100 falls just under 29 in floating point and a plain cast
    // would show 28.
    opacitySlider->setValue(int(std::lround(settings.opacity * 100)));
}

IFormWatermarkAddToCell::IFormWatermarkAddToCell(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 2, 12, 2);
    segmentAddTo = new SegmentRow({{QStringLiteral("Whole Document"), {}, {}}, {QStringLiteral("Current Page"), {}, {}}},
                                  this);
    segmentAddTo->setObjectName(QStringLiteral("watermarkAddTo"));
    layout->addWidget(segmentAddTo);
    segmentAddTo->changed = [this](int index) {
        if (addToChanged)
            addToChanged(index);
    };
    setMinimumHeight(44);
}

void IFormWatermarkAddToCell::configure(const forms::WatermarkSettings &settings, bool hasCurrentPage)
{
    segmentAddTo->setSegmentEnabled(1, hasCurrentPage);
    segmentAddTo->segment(1)->setToolTip(hasCurrentPage ? QStringLiteral("Current Page")
                                                        : QStringLiteral("Choose a page in the page strip first"));
    // Any value but 0 means the current page. Without a page the first segment is shown, but the
    // caller's settings are left alone; the sheet resets its own copy.
    segmentAddTo->setSelectedSegment(settings.addTo == 0 || !hasCurrentPage ? 0 : 1);
}

IFormWatermarkAngleCell::IFormWatermarkAngleCell(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 2, 12, 2);
    segmentAngle = new SegmentRow({{QStringLiteral("0°"), {}, QStringLiteral("Level")},
                                   {QStringLiteral("45°"), {}, QStringLiteral("Rising")},
                                   {QStringLiteral("−45°"), {}, QStringLiteral("Falling")},
                                   {QStringLiteral("90°"), {}, QStringLiteral("Upright")}},
                                  this);
    segmentAngle->setObjectName(QStringLiteral("watermarkAngle"));
    layout->addWidget(new QLabel(QStringLiteral("Angle:"), this));
    layout->addWidget(segmentAngle, 1);
    segmentAngle->changed = [this](int index) {
        if (boxstyleChanged)
            boxstyleChanged(index);
    };
    setMinimumHeight(44);
}

void IFormWatermarkAngleCell::configure(const forms::WatermarkSettings &settings)
{
    // The code is used directly as the segment index, so the order of the segments must stay in
    // step with angleRadians().
    segmentAngle->setSelectedSegment(settings.boxstyle);
}

// Fills each control before connecting its callback, so building the sheet does not count as
// editing and stored values survive unrounded until the user changes them.
WatermarkSheet::WatermarkSheet(const forms::WatermarkSettings &settings, std::optional<int> currentPage,
                               std::shared_ptr<store::ManagedObjectContext> context,
                               persistence::EntityFactories &factories, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_currentPage(currentPage && *currentPage >= 0 ? currentPage : std::nullopt)
{
    setObjectName(QStringLiteral("watermarkSheet"));
    // A page watermark without a page falls back to the whole document; otherwise Done would hand
    // on settings that saveWatermarkSettings() refuses.
    if (!m_currentPage)
        m_settings.addTo = 0;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);
    m_bar = new SheetBar(QStringLiteral("Watermark"), QStringLiteral("Done"), this);
    layout->addWidget(m_bar);
    // Given the member and not the constructor's parameter, since the preview keeps a reference.
    // It is created before the controls because their callbacks repaint it.
    m_preview = new WatermarkPreview(m_settings, this);
    layout->addWidget(m_preview);

    m_text = new QLineEdit(m_settings.boxName, this);
    m_text->setObjectName(QStringLiteral("watermarkText"));
    // textEdited fires for the user's typing but not for setText(), so text set from code does not
    // reach the settings.
    QObject::connect(m_text, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_settings.boxName = text;
        refreshPreview();
    });
    layout->addWidget(sheetRow(QStringLiteral("Text:"), m_text, this));

    auto *sizeControl = new QWidget(this);
    auto *sizeLayout = new QHBoxLayout(sizeControl);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    m_size = new QSlider(Qt::Horizontal, sizeControl);
    m_size->setObjectName(QStringLiteral("watermarkSize"));
    m_size->setRange(10, 300);
    m_size->setValue(int(std::lround(m_settings.fontSize)));
    m_sizeLabel = new QLabel(sizeControl);
    m_sizeLabel->setMinimumWidth(56);
    // The label shows the setting, not the slider's position: a stored size of 5 reads "5 pt"
    // while the slider stands at its minimum of 10.
    m_sizeLabel->setText(QStringLiteral("%1 pt").arg(std::lround(m_settings.fontSize)));
    sizeLayout->addWidget(m_size, 1);
    sizeLayout->addWidget(m_sizeLabel);
    // Moving the slider stores whole points; a stored size with decimals stays until it is moved.
    QObject::connect(m_size, &QSlider::valueChanged, this, [this](int value) {
        m_settings.fontSize = value;
        m_sizeLabel->setText(QStringLiteral("%1 pt").arg(value));
        refreshPreview();
    });
    layout->addWidget(sheetRow(QStringLiteral("Size:"), sizeControl, this));

    m_colors = paletteColorView(std::move(context), factories, m_settings.textColor, [this](const QColor &color) {
        m_settings.textColor = color;
        // Transparency belongs to the opacity slider, so the colour is kept opaque.
        m_settings.textColor.setAlphaF(1);
        refreshPreview();
    }, this);
    m_colors->setObjectName(QStringLiteral("watermarkColors"));
    layout->addWidget(sheetRow(QStringLiteral("Text Color:"), m_colors, this));

    m_alignment = new IFormWatermarkAlignmentCell(this);
    m_alignment->configure(m_settings);
    m_alignment->capitalizedChanged = [this](bool capitalized) {
        m_settings.capitalized = capitalized;
        refreshPreview();
    };
    m_alignment->opacityChanged = [this](double opacity) {
        m_settings.opacity = opacity;
        refreshPreview();
    };
    layout->addWidget(m_alignment);

    m_addTo = new IFormWatermarkAddToCell(this);
    m_addTo->configure(m_settings, m_currentPage.has_value());
    // Where it goes does not change what it looks like.
    m_addTo->addToChanged = [this](int addTo) { m_settings.addTo = addTo; };
    layout->addWidget(m_addTo);

    m_angle = new IFormWatermarkAngleCell(this);
    m_angle->configure(m_settings);
    m_angle->boxstyleChanged = [this](int code) {
        m_settings.boxstyle = code;
        refreshPreview();
    };
    layout->addWidget(m_angle);

    QObject::connect(m_bar->cancelButton(), &QPushButton::clicked, this, [this] { emit cancelled(); });
    // Hands on a reference to the sheet's own settings; a receiver that needs them after the sheet
    // is gone must copy them.
    QObject::connect(m_bar->doneButton(), &QPushButton::clicked, this, [this] { emit done(m_settings); });
}

void WatermarkSheet::refreshPreview()
{
    // Counts requests, not paints: Qt may merge several update() calls into one paint.
    ++m_previewRefreshes;
    m_preview->update();
}

}  // namespace stamps
