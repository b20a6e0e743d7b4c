/*
 * Builds the stamp builder's form around one CustomStampAttributes value. Each control writes its
 * change into m_attributes and asks the preview to repaint, and the preview reads the same object.
 * Cancel and Add only emit signals; closing the popover and storing the stamp are left to whoever
 * listens.
 */
#include "stamps/CustomStampSheet.h"

#include "stamps/SheetParts.h"
#include "toolbars/pickers/IColorSelectView.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace stamps {

namespace {

class StampPreview : public QWidget {
public:
    StampPreview(const CustomStampAttributes &attributes, QWidget *parent) : QWidget(parent), m_attributes(attributes)
    {
        setFixedHeight(100);
        setObjectName(QStringLiteral("stampPreview"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintCustomStampPreview(painter, rect(), m_attributes);
    }

private:
    // A reference, not a copy: a changed attribute shows at the next repaint without being passed
    // on. The referenced object must outlive all painting.
    const CustomStampAttributes &m_attributes;
};


}  // namespace

QIcon stampStyleIcon(int boxStyle)
{
    // 120 × 66 pixels at a ratio of 2 make 60 × 33 logical units, so the path below is laid out in
    // logical units and stays sharp on dense screens.
    QPixmap pixmap(120, 66);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // No caption is given, so the fixed size determines the outline.
    const forms::StampPath outline = forms::makeStampPath(std::nullopt, boxStyle, std::nullopt, QSizeF(60, 33), std::nullopt);
    QColor fill = forms::defaultStampColor();
    fill.setAlphaF(0.2f);
    painter.fillPath(outline.path, fill);
    painter.strokePath(outline.path, QPen(forms::defaultStampColor(), outline.lineWidth));
    return QIcon(pixmap);
}

CustomStampSheet::CustomStampSheet(std::shared_ptr<store::ManagedObjectContext> context,
                                   persistence::EntityFactories &factories, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("customStampSheet"));
    auto *layout = new QVBoxLayout(this);
    // The bottom margin is part of preferredSize: 44 for the bar, 100 for the preview, 44 + 44 +
    // 66 for the rows and 8 here make 306. A changed height has to be changed there too.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);
    m_bar = new SheetBar(QStringLiteral("Custom Stamp"), QStringLiteral("Add"), this);
    layout->addWidget(m_bar);
    // Created before the controls because their handlers call update() on it.
    m_preview = new StampPreview(m_attributes, this);
    layout->addWidget(m_preview);

    m_text = new QLineEdit(m_attributes.boxName, this);
    m_text->setObjectName(QStringLiteral("stampText"));
    // textEdited reports typing only; a text set by setText does not come through here.
    QObject::connect(m_text, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_attributes.boxName = text;
        m_preview->update();
    });
    layout->addWidget(sheetRow(QStringLiteral("Text:"), m_text, this));

    // The optional is dereferenced unchecked. That holds because its member initialiser gives it
    // the default stamp colour and nothing has changed it by this point.
    m_colors = paletteColorView(std::move(context), factories, *m_attributes.textColor, [this](const QColor &color) {
        m_attributes.textColor = color;
        m_preview->update();
    }, this);
    m_colors->setObjectName(QStringLiteral("stampColors"));
    layout->addWidget(sheetRow(QStringLiteral("Text Color:"), m_colors, this));

    m_style = new SegmentRow({{QString(), stampStyleIcon(0), QStringLiteral("Rounded")},
                              {QString(), stampStyleIcon(1), QStringLiteral("Tag pointing left")},
                              {QString(), stampStyleIcon(2), QStringLiteral("Tag pointing right")}},
                             this);
    m_style->setObjectName(QStringLiteral("stampStyle"));
    m_style->setSelectedSegment(m_attributes.boxstyle.value_or(0));
    m_style->changed = [this](int index) {
        // The segment's position is the stored style number, so the order of the three segments
        // above must stay 0, 1, 2.
        m_attributes.boxstyle = index;
        m_preview->update();
    };
    m_case = new SegmentRow({{QStringLiteral("AA"), {}, QStringLiteral("Capitals")},
                             {QStringLiteral("Aa"), {}, QStringLiteral("As typed")}},
                            this);
    m_case->setObjectName(QStringLiteral("stampCase"));
    // An unset value shows as "AA" but remains unset until a segment is clicked, so an untouched
    // choice is not written to the preset.
    m_case->setSelectedSegment(m_attributes.capitalized.value_or(true) ? 0 : 1);
    m_case->changed = [this](int index) {
        m_attributes.capitalized = index == 0;
        m_preview->update();
    };
    auto *styleRow = new QWidget(this);
    auto *styleLayout = new QHBoxLayout(styleRow);
    styleLayout->setContentsMargins(12, 4, 12, 4);
    styleLayout->addWidget(m_style, 3);
    styleLayout->addSpacing(12);
    styleLayout->addWidget(m_case, 1);
    styleRow->setMinimumHeight(66);
    layout->addWidget(styleRow);
    layout->addStretch(1);

    QObject::connect(m_bar->cancelButton(), &QPushButton::clicked, this, [this] { emit cancelled(); });
    QObject::connect(m_bar->doneButton(), &QPushButton::clicked, this, [this] {
        // Read from the field once more, so a text set by setText, which skips the textEdited
        // handler, is included.
        m_attributes.boxName = m_text->text();
        emit added(m_attributes);
    });
}

}  // namespace stamps
