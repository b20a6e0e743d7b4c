/*
 * Paints a form field from its FormFieldLook alone. paintFormField picks the painter by field
 * kind; a text field is split into caption and value frames first, then gets its caption, its box
 * and its value in that order. The functions that measure insets, frames, lines and rows are
 * shared with the painting code, so a caller that places something over a field gets the same
 * geometry. Apart from the list box, the painters leave their pen and brush set, so a caller that
 * needs its own must save the painter's state.
 */
#include "annotations/FormFieldPainting.h"

#include "platform/text/PageTextDrawing.h"
#include "forms/WidgetLayout.h"
#include "platform/text/PageTextLayout.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace annotations {

namespace {

// Unchecked boxes without a border of their own keep a faint edge, so that they can be found.
const QColor kFaintBoxEdge(128, 128, 128);
// The edge of a push button without a border of its own.
const QColor kButtonEdge(150, 150, 150);
// The marks between the cells of a comb field.
const QColor kCombCellMark(160, 160, 160);
// The chosen row of a list box on the canvas.
const QColor kChosenRow(153, 193, 241);

// The mark of a button that is on, drawn to the size of its box: a radio button's dot, or the check
// mark or cross of check boxes and of radio buttons styled as such.
void paintCheckMark(QPainter &painter, const FormFieldLook &look, const QRectF &box)
{
    // Maps fractions of the box to painter coordinates, y downwards, so the marks stretch with the
    // box: 0.5 across a box at x 10, 20 wide, is 20.
    const auto at = [&](double x, double y) {
        return QPointF(box.x() + x * box.width(), box.y() + y * box.height());
    };
    const double side = std::min(box.width(), box.height());
    // A radio button without a style counts as style 0. The dot's radius is a quarter of the
    // shorter side: 3 in a box of 12.
    if (look.controlType == 1 && look.boxStyle.value_or(0) == 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.textColor);
        painter.drawEllipse(box.center(), side * 0.25, side * 0.25);
        return;
    }
    QPainterPath mark;
    if (look.controlType == 1 && look.boxStyle == 2) {
        mark.moveTo(at(0.27, 0.27));
        mark.lineTo(at(0.73, 0.73));
        mark.moveTo(at(0.73, 0.27));
        mark.lineTo(at(0.27, 0.73));
    } else {
        mark.moveTo(at(0.22, 0.52));
        mark.lineTo(at(0.42, 0.72));
        mark.lineTo(at(0.78, 0.28));
    }
    // The stroke is 12% of the shorter side, but at least 1 so that small marks stay visible: 1.44
    // for a side of 12.
    painter.strokePath(mark, QPen(look.textColor, std::max(1.0, side * 0.12), Qt::SolidLine, Qt::RoundCap,
                                  Qt::RoundJoin));
}

// Draws one line of text centred in the rectangle's height. The line is moved down by half the
// descent, as d is negative: height 14 and descent 3 in a rectangle 20 high put its top at 10 - 7
// + 1.5 = 4.5. fieldLineRect uses the same sum, so captions and values line up.
void drawLine(QPainter &painter, const FormFieldLook &look, const QString &text, const QRectF &rect,
              Qt::Alignment alignment)
{
    const QFontMetricsF metrics = text::pageFontMetrics(look.font);
    const double t = metrics.height(), d = -metrics.descent();
    painter.setPen(look.textColor);
    const QRectF line(rect.x(), rect.y() + rect.height() / 2 - t / 2 - d / 2, rect.width(), t);
    text::drawPageText(painter, line, int(alignment | Qt::AlignTop), text, look.font);
}

void paintTextField(QPainter &painter, const FormFieldLook &look, const QRectF &R, bool liveFields)
{
    const TextFieldFrames frames = textFieldFrames(look, R);
    paintTextFieldCaption(painter, look, frames);
    // The caption and its underline are painted by now; the box and the value are left to the live
    // view.
    if (liveFields)
        return;
    paintFieldBox(painter, look, frames.box);
    if (look.hasValue)
        paintTextFieldText(painter, look, frames.box, look.shownValue());
}

void paintPushButton(QPainter &painter, const FormFieldLook &look, const QRectF &R)
{
    // Half the pen's width on each side keeps the edge inside R.
    const QRectF box = R.adjusted(0.5, 0.5, -0.5, -0.5);
    // At most 4, and a quarter of the shorter side on small buttons: 3 for a height of 12.
    const double radius = std::min(4.0, std::min(box.width(), box.height()) / 4);
    painter.setPen(QPen(look.border ? QColor(Qt::black) : kButtonEdge, 1));
    if (look.background) {
        QLinearGradient face(box.topLeft(), box.bottomLeft());
        face.setColorAt(0, look.background->lighter(112));
        face.setColorAt(1, look.background->darker(108));
        painter.setBrush(face);
    } else {
        painter.setBrush(Qt::NoBrush);
    }
    painter.drawRoundedRect(box, radius, radius);
    // A push button shows its label; its value is only what it sends.
    const double inset = fieldTextInset(look);
    drawLine(painter, look, look.caption, R.adjusted(inset, 0, -inset, 0), Qt::AlignHCenter);
}

void paintCheckButton(QPainter &painter, const FormFieldLook &look, const QRectF &R, bool liveFields)
{
    const auto layout = forms::buttonWidgetLayout(look.caption, look.fontName, look.fontSize, look.locationOfText,
                                                  R.size());
    painter.setPen(look.textColor);
    text::drawPageText(painter, layout.caption.translated(R.topLeft()), int(Qt::AlignLeft | Qt::AlignTop),
                        look.caption, look.font);
    // The box is drawn one unit in from each side, so a side of 2 or less leaves nothing to draw.
    if (liveFields || layout.side <= 2)
        return;
    const QRectF box = layout.box.translated(R.topLeft()).adjusted(1, 1, -1, -1);
    painter.setPen(QPen(look.border ? QColor(Qt::black) : kFaintBoxEdge, 1));
    painter.setBrush(look.background ? QBrush(*look.background) : QBrush(Qt::NoBrush));
    // A radio group's symbols: circles (style 0, or none), check boxes (1) or crossed boxes (2).
    if (look.controlType == 1 && look.boxStyle.value_or(0) == 0)
        painter.drawEllipse(box);
    else
        painter.drawRect(box);
    if (look.isOn)
        paintCheckMark(painter, look, box);
}

// The first row a list box shows: the row its file set (kept within the list), else the top of the
// list, scrolled just enough to show the chosen row.
int firstShownRow(const FormFieldLook &look, int visibleRows)
{
    const int rows = int(look.choices.size());
    // The upper limit keeps the last rows filling the box: row 9 asked for, with 12 rows and 5
    // visible, gives 7. It is held at 0 for lists shorter than the box, as clamp needs its limits
    // in order.
    if (look.topIndex)
        return std::clamp(*look.topIndex, 0, std::max(0, rows - std::max(1, visibleRows)));
    const int chosen = look.chosenRow();
    if (chosen < 0 || chosen < visibleRows)
        return 0;
    // Puts the chosen row last among the visible ones: row 7 with 5 visible starts at row 3. With
    // no visible rows the chosen row itself comes first.
    return chosen - std::max(1, visibleRows) + 1;
}

void paintChoiceField(QPainter &painter, const FormFieldLook &look, const QRectF &R, bool markChosen)
{
    paintFieldBox(painter, look, R);
    const double inset = fieldTextInset(look);
    if (look.isListChoice) {
        const double t = text::pageFontMetrics(look.font).height();
        const int first = firstShownListRow(look, R.height());
        const QList<int> chosen = look.chosenRows();
        painter.save();
        // The last row may run past the bottom edge. Intersecting keeps the caller's own clip in
        // force, and the restore below removes this one.
        painter.setClipRect(R, Qt::IntersectClip);
        for (int i = first; i < look.choices.size() && 1 + (i - first) * t < R.height(); ++i) {
            const QRectF row(R.x() + inset, R.y() + 1 + (i - first) * t, R.width() - 2 * inset, t);
            // The bar goes under the text and takes back the inset, so it spans the full width of
            // the field.
            if (markChosen && chosen.contains(i))
                painter.fillRect(row.adjusted(-inset, 0, inset, 0), kChosenRow);
            painter.setPen(look.textColor);
            text::drawPageText(painter, row, int(look.alignment | Qt::AlignVCenter), look.choices[i],
                                look.font);
        }
        painter.restore();
        return;
    }
    const double a = comboArrowSize(look, R);
    // A value that is set but empty shows as blank; the caption stands in only when there is no
    // value.
    const QString text = look.hasValue ? look.value : look.caption;
    // The capitals sit centred on the field's middle, whatever room the font keeps above them.
    const QFontMetricsF metrics = text::pageFontMetrics(look.font);
    const double baseline = R.center().y() + metrics.capHeight() / 2;
    painter.setPen(look.textColor);
    text::drawPageText(
        painter,
        QRectF(R.x() + inset, baseline - metrics.ascent(), R.width() - a - 2 * inset, metrics.height()),
        int(look.alignment | Qt::AlignTop), text, look.font);
    // The arrow is a wide and a / 2 high, and ends half an inset from the right edge. The text
    // stops half an inset before it: with R.right() 100, inset 3 and a 10, the text ends at 87 and
    // the arrow starts at 88.5.
    const double x = R.right() - inset / 2, y = R.center().y();
    QPainterPath arrow;
    arrow.moveTo(x - a, y - a / 4);
    arrow.lineTo(x, y - a / 4);
    arrow.lineTo(x - a / 2, y + a / 4);
    arrow.closeSubpath();
    painter.fillPath(arrow, look.textColor);
}

}  // namespace

double fieldTextInset(const FormFieldLook &look)
{
    // A quarter of the font size, but at least 2: 3 at size 12, 2 at size 8 and below.
    return std::max(2.0, 0.25 * look.fontSize);
}

int firstShownListRow(const FormFieldLook &look, double height)
{
    const double t = text::pageFontMetrics(look.font).height();
    // Rounds up to count a row that is partly cut off, which matches the loop in paintChoiceField:
    // height 50 with rows of 14 gives 4. A zero row height must not reach the division.
    return firstShownRow(look, t > 0 ? int(std::ceil((height - 1) / t)) : 0);
}

TextFieldFrames textFieldFrames(const FormFieldLook &look, const QRectF &R)
{
    // The empty caption frame tells paintTextFieldCaption to draw no caption, and the value gets
    // the whole of R.
    if (look.caption.isEmpty() || !look.includeText)
        return {QRectF(), R};
    const auto layout = forms::captionedFieldLayout(look.fontName, look.fontSize, look.caption, R.size());
    return {layout.caption.translated(R.topLeft()), layout.value.translated(R.topLeft())};
}

QRectF fieldLineRect(const FormFieldLook &look, const QRectF &box)
{
    const QFontMetricsF metrics = text::pageFontMetrics(look.font);
    const double t = metrics.height(), d = -metrics.descent();
    const double inset = fieldTextInset(look);
    return QRectF(box.x() + inset, box.y() + box.height() / 2 - t / 2 - d / 2, box.width() - 2 * inset, t);
}

double comboArrowSize(const FormFieldLook &look, const QRectF &R)
{
    // The field's height has the last word, so a large font cannot push the arrow out: size 12
    // gives 9.6 in a height of 20, but 8 in a height of 10.
    return std::min(std::max(0.8 * look.fontSize, 0.4 * R.height()), 0.8 * R.height());
}

void paintFieldBox(QPainter &painter, const FormFieldLook &look, const QRectF &box)
{
    if (look.background)
        painter.fillRect(box, *look.background);
    if (look.border) {
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void paintTextFieldCaption(QPainter &painter, const FormFieldLook &look, const TextFieldFrames &frames)
{
    // Takes its height from the value's box, not from the caption's own frame, so that both texts
    // share a baseline.
    if (!frames.caption.isEmpty())
        drawLine(painter, look, look.caption,
                 QRectF(frames.caption.x(), frames.box.y(), frames.caption.width() + 1, frames.box.height()),
                 Qt::AlignLeft);
    // Style 1 underlines the value's box, with or without a caption: a bottom edge at 20 gives a
    // line from 18.5 to 19.5.
    if (look.boxStyle == 1) {
        const QRectF &F = frames.box;
        painter.fillRect(QRectF(F.x(), F.bottom() - 1.5, F.width(), 1), Qt::black);
    }
}

// Draws `shown` as given, so a password's text must be masked before the call, as paintTextField
// does with shownValue.
void paintTextFieldText(QPainter &painter, const FormFieldLook &look, const QRectF &F, const QString &shown)
{
    const int n = look.maximumLength;
    // A comb needs a positive maximum length to divide by and then wins over multiline; without
    // one the field is drawn as ordinary text.
    if (look.isMultiline && !(look.hasComb && n > 0)) {
        const double inset = fieldTextInset(look);
        painter.setPen(look.textColor);
        text::drawPageText(painter, F.adjusted(inset, inset, -inset, -inset),
                            int(look.alignment) | Qt::TextWordWrap, shown, look.font);
    } else if (look.hasComb && n > 0) {
        const double cell = F.width() / n;
        painter.setPen(QPen(kCombCellMark, 0.5));
        // Marks the inner edges only: 5 cells in a width of 100 give marks at 20, 40, 60 and 80.
        for (int i = 1; i < n; ++i)
            painter.drawLine(QPointF(F.left() + i * cell, F.top()), QPointF(F.left() + i * cell, F.bottom()));
        // Characters beyond the last cell are not drawn, and each one is centred whatever the
        // field's alignment.
        for (int i = 0; i < n && i < shown.size(); ++i)
            drawLine(painter, look, shown.mid(i, 1), QRectF(F.left() + cell * i, F.y(), cell, F.height()),
                     Qt::AlignHCenter);
    } else {
        painter.setPen(look.textColor);
        text::drawPageText(painter, fieldLineRect(look, F), int(look.alignment | Qt::AlignTop), shown,
                            look.font);
    }
}

void paintFormField(QPainter &painter, const FormFieldLook &look, const QRectF &R, bool liveFields,
                    bool markChosen)
{
    switch (look.fieldKind) {
    case WidgetFieldKind::Text:
        paintTextField(painter, look, R, liveFields);
        return;
    case WidgetFieldKind::Button:
        // A button without a control type (-1) draws nothing, nor does a push button with live
        // fields, since its label is part of its face.
        if (look.controlType == 0 && !liveFields)
            paintPushButton(painter, look, R);
        else if (look.controlType == 1 || look.controlType == 2)
            paintCheckButton(painter, look, R, liveFields);
        return;
    case WidgetFieldKind::Choice:
        // Choice fields are painted in full even with live fields; markChosen matters for list
        // boxes alone.
        paintChoiceField(painter, look, R, markChosen);
        return;
    case WidgetFieldKind::None:
    case WidgetFieldKind::Unknown:
        return;
    }
}

}  // namespace annotations
