#include "annotations/DrawInContext.h"

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/ImageData.h"

#include "forms/StampPath.h"
#include "forms/WidgetLayout.h"
#include "ink/StoredInk.h"
#include "values/ColorStrings.h"
#include "platform/text/TextDocument.h"
#include "platform/ui/SymbolIcons.h"
#include "textboxes/TextBoxMetrics.h"
#include "values/RecordAngles.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextDocument>
#include <QTransform>

#include <numbers>

namespace annotations {

namespace {

using persistence::Annotation;

constexpr int kLargestKeptPath = 16384;

QColor colorOr(const std::optional<QString> &text, const QColor &fallback)
{
    if (!text)
        return fallback;
    return values::colorFromString(*text).value_or(fallback);
}

// Ink is drawn for every stroke on every page picture, so it builds its path in storage kept for the
// next stroke, and changes only the painter's transform and puts it back instead of saving and
// restoring the whole state.
void drawBeautyInk(const Annotation &a, QPainter &painter, const QRectF &R, double degrees)
{
    thread_local QPainterPath path;
    if (!ink::buildBezierPathFromDrawPaths(path, a.drawpaths().value_or(QByteArray())))
        return;
    QColor color = colorOr(a.color(), painter.brush().color());
    color.setAlphaF(color.alphaF() * a.opacity().value_or(1.0f));
    const QTransform before = painter.worldTransform();
    // Turned about R's origin, then scaled from it: scale · rotation · translation to R, before the
    // painter's own transform.
    QTransform placement(scaleX(a), 0, 0, scaleY(a), 0, 0);
    if (degrees != 0)
        placement *= QTransform().rotate(degrees);
    placement *= QTransform::fromTranslate(R.x(), R.y());
    painter.setWorldTransform(placement * before);
    painter.fillPath(path, color);
    painter.setWorldTransform(before);
    // A rare huge stroke does not keep its storage.
    if (path.elementCount() > kLargestKeptPath)
        path = QPainterPath();
}

void drawPdfInk(const Annotation &a, QPainter &painter, const QRectF &R)
{
    const QPen pen(colorOr(a.color(), Qt::black), a.linewidth().value_or(1.0f), Qt::SolidLine, Qt::RoundCap,
                   Qt::RoundJoin);
    painter.translate(R.topLeft());
    for (const QPainterPath &path : inkPaths(a))
        painter.strokePath(path, pen);
}

void drawShape(const Annotation &a, QPainter &painter, const QRectF &R)
{
    auto shape = customShape(a);
    if (!shape)
        return;
    shape->buildPath();
    QPainterPath path = shape->shapePath;
    const QRectF bounds = path.boundingRect();
    path.translate(-bounds.topLeft());
    path = QTransform::fromScale(scaleX(a), scaleY(a)).map(path);
    path.translate(R.topLeft());
    painter.fillPath(path, colorOr(a.overlaycolor(), Qt::transparent));
    painter.strokePath(path, QPen(colorOr(a.color(), Qt::black), a.linewidth().value_or(1.0f)));
}

void drawAttributed(QPainter &painter, const text::AttributedString &string, const QRectF &rect)
{
    QTextDocument document;
    text::setDocumentText(document, string, painter.font());
    document.setDocumentMargin(0);
    document.setTextWidth(rect.width());
    painter.save();
    painter.translate(rect.topLeft());
    painter.setClipRect(QRectF(QPointF(0, 0), rect.size()));
    document.drawContents(&painter);
    painter.restore();
}

void drawFreeText(const Annotation &a, QPainter &painter, const QRectF &R)
{
    if (!a.contents())
        return;
    const text::AttributedString string = attributedText(a);
    const QRectF T = textboxes::freeTextArea(R);
    if (a.overlaycolor())
        painter.fillRect(T, colorOr(a.overlaycolor(), Qt::transparent));
    drawAttributed(painter, string, T);
}

void drawImage(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &options)
{
    QImage picture;
    if (options.thumbnail)
        picture = options.thumbnailSource ? options.thumbnailSource(a) : storedThumbnailImage(a);
    else if (const auto data = a.image())
        picture = decodePicture(*data);
    if (!picture.isNull())
        painter.drawImage(R, picture);
}

struct FieldStyle {
    QFont font;
    double s = 12;
    double d = 0;  // descender, negative
    Qt::Alignment alignment = Qt::AlignLeft;
    QColor text = Qt::black;
    QColor background = Qt::white;
    bool border = false;
};

FieldStyle fieldStyle(const Annotation &a)
{
    FieldStyle style;
    style.font = forms::fieldFont(a.fontName(), a.fontSize() ? std::optional<double>(*a.fontSize()) : std::nullopt);
    const QFontMetricsF metrics(style.font);
    style.s = style.font.pointSizeF();
    style.d = -metrics.descent();
    style.alignment = fieldTextAlignment(a);
    style.text = colorOr(a.color(), Qt::black);
    style.text.setAlphaF(1);
    style.background = colorOr(a.overlaycolor(), Qt::white);
    style.background.setAlphaF(a.overlaycolor() ? 0.6 : 1);
    style.border = a.linewidth().value_or(0.0f) > 0.3f;
    return style;
}

void drawText(QPainter &painter, const QString &string, const QRectF &rect, const FieldStyle &style,
              Qt::Alignment alignment)
{
    painter.setFont(style.font);
    painter.setPen(style.text);
    painter.drawText(rect, int(alignment | Qt::AlignTop) | Qt::TextDontClip, string);
}

// The value as it may be shown on a page: password values never are.
QString shownValue(const Annotation &a, const QString &value)
{
    if (a.isPasswordField().value_or(false))
        return QString(value.size(), QChar(0x2022));
    return value;
}

void drawFieldBox(QPainter &painter, const QRectF &F, const FieldStyle &style)
{
    painter.fillRect(F, style.background);
    if (style.border)
        painter.strokePath([&] { QPainterPath p; p.addRect(F); return p; }(), QPen(Qt::black, 1));
}

void drawTextValue(const Annotation &a, QPainter &painter, const QRectF &F, const FieldStyle &style)
{
    const auto raw = a.widgetStringValue();
    if (!raw)
        return;
    const QString value = shownValue(a, *raw);
    const double t = QFontMetricsF(style.font).height();
    const int n = a.maximumLength().value_or(0);
    if (a.isMultiline().value_or(false)) {
        const double inset = 0.2 * style.s;
        painter.setFont(style.font);
        painter.setPen(style.text);
        painter.drawText(F.adjusted(inset, inset, -inset, -inset), int(style.alignment) | Qt::TextWordWrap, value);
    } else if (a.hasComb().value_or(false) && n > 0) {
        for (int i = 0; i < n && i < value.size(); ++i)
            drawText(painter, value.mid(i, 1),
                     QRectF(F.x() + F.width() * i / n, F.y() + F.height() / 2 - t / 2 - style.d / 2, F.width() / n, t),
                     style, Qt::AlignHCenter);
    } else {
        drawText(painter, value, QRectF(F.x(), F.y() + F.height() / 2 - t / 2 - style.d / 2, F.width(), t), style,
                 style.alignment);
    }
}

QString buttonSymbol(int control, std::optional<int> boxStyle, bool border, bool on)
{
    if (!border && !on)
        return {};
    if (control == 1 && boxStyle == 1)
        return on ? (border ? "checkmark.square" : "checkmark") : "square";
    if (control == 1 && boxStyle == 2)
        return on ? (border ? "multiply.square" : "multiply") : "square";
    if (control == 1)
        return on ? (border ? "smallcircle.fill.circle" : "circlebadge.fill") : "circle";
    return on ? (border ? "checkmark.square" : "checkmark") : "square";
}

void drawWidget(const Annotation &a, QPainter &painter, const QRectF &R, const DrawOptions &options)
{
    const FieldStyle style = fieldStyle(a);
    const QString fieldText = shownValue(a, a.widgetStringValue().value_or(a.caption().value_or(QString())));
    const double t = QFontMetricsF(style.font).height();
    const QString field = a.widgetFieldType().value_or(QString());
    if (field == kinds::WidgetText) {
        QRectF F = R;
        const QString caption = a.caption().value_or(QString());
        if (!caption.isEmpty() && a.includeText().value_or(true)) {
            const QFontMetricsF metrics(style.font);
            const double c = metrics.height();
            drawText(painter, caption, QRectF(R.x(), R.y() + R.height() / 2 - c / 2 - style.d / 2,
                                              metrics.horizontalAdvance(caption) + 1, c),
                     style, Qt::AlignLeft);
            F.setLeft(F.left() + metrics.horizontalAdvance(caption) + 0.2 * style.s);
        }
        if (a.boxStyle() == 1)
            painter.fillRect(QRectF(F.x(), F.bottom() - 1.5, F.width(), 1), Qt::black);
        if (options.liveFields)
            return;
        drawFieldBox(painter, F, style);
        drawTextValue(a, painter, F, style);
    } else if (field == kinds::WidgetButton) {
        const int control = a.widgetControlType().value_or(-1);
        if (control == 0) {
            if (options.liveFields)
                return;
            drawFieldBox(painter, R, style);
            drawTextValue(a, painter, R, style);
        } else if (control == 1 || control == 2) {
            const auto layout = forms::buttonWidgetLayout(a.caption().value_or(QString()), a.fontName(),
                                                          a.fontSize() ? std::optional<double>(*a.fontSize())
                                                                       : std::nullopt,
                                                          a.locationOfText().value_or(0), R.size());
            drawText(painter, fieldText, layout.caption.translated(R.topLeft()), style, Qt::AlignLeft);
            if (options.liveFields)
                return;
            const QRectF box = layout.box.translated(R.topLeft());
            painter.setPen(Qt::NoPen);
            painter.setBrush(style.background);
            painter.drawEllipse(box.adjusted(1, 1, -1, -1));
            const QString symbol = buttonSymbol(control, a.boxStyle(), style.border, a.buttonWidgetState() == 1);
            if (!symbol.isEmpty()) {
                ui::SymbolConfiguration configuration;
                configuration.pointSize = layout.side;
                const QImage image = ui::SymbolIcons::image(symbol, configuration, style.text, 4);
                painter.drawImage(box, image);
            }
        }
    } else if (field == kinds::WidgetChoice) {
        drawFieldBox(painter, R, style);
        if (!a.isListChoice().value_or(false)) {
            drawText(painter, fieldText, QRectF(R.x(), R.center().y() - t / 2, R.width() - 0.8 * style.s, t), style,
                     style.alignment);
            const double k = 0.8 * style.s;
            QPainterPath triangle;
            triangle.moveTo(R.right() - 0.75 * k, R.center().y() - k / 4);
            triangle.lineTo(R.right() - k / 4, R.center().y() - k / 4);
            triangle.lineTo(R.right() - k / 2, R.center().y() + k / 4);
            triangle.closeSubpath();
            const QColor last = style.border ? QColor(Qt::black) : style.background;
            painter.fillPath(triangle, last);
            painter.strokePath(triangle, QPen(last, 1));
        } else {
            const QStringList choices = a.choices().value_or(QString()).split(kListSeparator);
            for (int i = 0; i < choices.size(); ++i)
                drawText(painter, choices[i], QRectF(R.x() + 2, R.y() + i * t + 1, R.width() - 4, t), style,
                         style.alignment);
        }
    }
}

void drawCustomStamp(const Annotation &a, QPainter &painter, const QRectF &R)
{
    const double f = a.fontSize().value_or(12.0f);
    QString caption = a.caption().value_or(QString());
    if (a.capitalized().value_or(true))
        caption = caption.toUpper();
    const auto stamp = forms::makeStampPath(caption, a.boxStyle(), a.capitalized(), std::nullopt, f);
    const QColor color = colorOr(a.color(), forms::defaultStampColor());
    painter.translate(R.topLeft());
    painter.scale(scaleX(a), scaleY(a));
    QColor fill = color;
    fill.setAlphaF(0.2);
    painter.fillPath(stamp.path, fill);
    painter.strokePath(stamp.path, QPen(color, stamp.lineWidth));
    QFont font(QStringLiteral("Helvetica"));
    font.setBold(true);
    font.setPointSizeF(f);
    const QFontMetricsF metrics(font);
    const QRectF B = stamp.path.boundingRect();
    const double t = metrics.height(), d = -metrics.descent();
    const auto style = a.boxStyle();
    const double x0 = style == 1 ? B.x() + f : B.x();
    const double w0 = (style == 1 || style == 2) ? B.width() - f : B.width();
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(x0 + 0.25 * f, B.y() + B.height() / 2 - t / 2 - d / 2, w0 - 0.5 * f, t),
                     int(Qt::AlignRight | Qt::AlignTop) | Qt::TextDontClip, caption);
}

}  // namespace

void drawInContext(const Annotation &a, QPainter &painter, const DrawOptions &options)
{
    const auto type = a.type();
    if (!type)
        return;
    const QRectF b = boundRect(a);
    const QRectF R(b.x(), b.y() - options.pageOffset, b.width(), b.height());
    const double degrees = values::recordRadians(rotationAngle(a)) * 180 / std::numbers::pi;
    if (*type == kinds::BeautyInk) {
        drawBeautyInk(a, painter, R, degrees);
        return;
    }
    painter.save();
    painter.translate(R.topLeft());
    painter.rotate(degrees);
    painter.translate(-R.topLeft());
    if (*type == kinds::Ink)
        drawPdfInk(a, painter, R);
    else if (shapeAnnotationTypes().contains(*type))
        drawShape(a, painter, R);
    else if (*type == kinds::FreeText)
        drawFreeText(a, painter, R);
    else if (*type == kinds::Stamp)
        drawImage(a, painter, R, options);
    else if (*type == kinds::Widget)
        drawWidget(a, painter, R, options);
    else if (*type == kinds::CustomStamp)
        drawCustomStamp(a, painter, R);
    painter.restore();
}

}  // namespace annotations
