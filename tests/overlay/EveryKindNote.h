/*
 * Builds one fixed page of sample records for tests that need something of each kind to draw. A
 * test calls fillNote, which makes plain records through the base fixture and gives them their
 * looks, using the shape and stroke helpers where a record needs a shape model or an ink outline.
 * All of it is saved in one go at the end. Positions, colours and texts are constants, so each run
 * yields the same page, with everything inside 590 by 420 units.
 */
#pragma once

// A note holding a record of every kind the overlay draws (pen and highlighter strokes, the shapes, a
// stamp, an image, a text box, two form fields, a user group), plus a highlight left to the page view.

#include "OverlayStoreFixture.h"
#include "annotations/ImageData.h"
#include "annotations/MyCustomShape.h"
#include "ink/StrokeOutline.h"
#include "platform/text/AttributedString.h"
#include "values/ColorStrings.h"
#include "values/FloatArrays.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

// Nothing is filled in on its own: a test has to call fillNote before it looks at the note.
class EveryKindNoteFixture : public OverlayStoreFixture {
public:
    static QString colour(const QColor &c) { return values::stringFromColor(c); }
    // Makes a record outside any group, with its shape model, stroke colour and a line width of 3.
    // Without a valid fill the overlay colour is left unset.
    std::shared_ptr<persistence::Annotation> shape(const QString &type, annotations::ShapeType kind, const QRectF &rect,
                                                   const QColor &stroke, const QColor &fill = QColor())
    {
        auto a = annotation(type, rect);
        auto model = annotations::MyCustomShape::initWithShapeType(kind, rect);
        if (kind == annotations::ShapeType::kLine) {
            // The line rises from the bottom left to the top right: the frame {510, 30, 80, 70}
            // gives (510, 100) to (590, 30).
            model.points = {rect.bottomLeft(), rect.topRight()};
            model.endType = 1;
        }
        // The model is a local value, so it is stored only after its points and end type are set.
        annotations::setCustomShape(*a, model);
        a->setColor(colour(stroke));
        if (fill.isValid())
            a->setOverlaycolor(colour(fill));
        a->setLinewidth(3);
        return a;
    }
    // Makes an ink record along a wave through the middle of the rect, with the same width at each
    // point.
    std::shared_ptr<persistence::Annotation> stroke(const QRectF &rect, const QString &brush, const QColor &c, double width)
    {
        QList<ink::LinePoint> points;
        // 41 points make 40 equal steps, so the last one falls on the right edge. The wave swings
        // a third of the height to either side: in a rect from y 30 to 90 it stays between 40 and
        // 80.
        for (int i = 0; i <= 40; ++i) {
            ink::LinePoint p;
            p.x = p.avx = rect.x() + i * rect.width() / 40;
            p.y = p.avy = rect.center().y() + rect.height() / 3 * std::sin(i / 5.0);
            p.size = p.avsize = width;
            points.append(p);
        }
        auto a = annotation(annotations::kinds::BeautyInk, rect);
        // What is stored is the outline worked out from the points, packed as floats, and not the
        // points themselves.
        a->setDrawpaths(values::dataFromFloatArray(ink::outlineListFromPoints(points)));
        a->setColor(colour(c));
        a->setDrawbrushname(brush);
        return a;
    }
    // Fills the note and saves it.
    void fillNote()
    {
        stroke(QRectF(30, 30, 200, 60), "Pen", QColor(30, 80, 200), 4);
        stroke(QRectF(30, 110, 200, 40), "HighlighterMarker", QColor(255, 220, 0, 140), 18);
        shape(annotations::kinds::Square, annotations::ShapeType::kRectangle, {260, 30, 110, 70}, QColor(200, 40, 40),
              QColor(255, 200, 200, 160));
        // The circle and the line pass no fill, so the page has both filled and unfilled shapes.
        shape(annotations::kinds::Circle, annotations::ShapeType::kCircle, {400, 30, 90, 70}, QColor(20, 130, 60));
        shape(annotations::kinds::Line, annotations::ShapeType::kLine, {510, 30, 80, 70}, QColor(120, 60, 160));
        shape(annotations::kinds::Triangle, annotations::ShapeType::kTriangle, {260, 120, 80, 70}, Qt::black, QColor(255, 230, 120));
        shape(annotations::kinds::Bubble, annotations::ShapeType::kBubble, {360, 120, 130, 70}, QColor(0, 110, 200),
              QColor(220, 240, 255));
        auto stamp = annotation(annotations::kinds::CustomStamp, {30, 200, 140, 40});
        stamp->setCaption(QStringLiteral("Approved"));
        stamp->setRotateAngle(-10);
        auto image = annotation(annotations::kinds::Stamp, {200, 210, 160, 110});
        // Twice the frame's 160 by 110, so the picture keeps its proportions. A new QImage holds
        // undefined pixels, and the gradient has to cover all of it.
        QImage picture(320, 220, QImage::Format_RGB32);
        {
            // The inner scope ends the painter before the picture is handed on, so that nothing is
            // still painting on it.
            QPainter p(&picture);
            QLinearGradient sky(0, 0, 0, 220);
            sky.setColorAt(0, QColor(90, 160, 230));
            sky.setColorAt(1, QColor(60, 140, 70));
            p.fillRect(picture.rect(), sky);
        }
        annotations::setImage(*image, picture);
        auto box = annotation(annotations::kinds::FreeText, {390, 220, 200, 60});
        text::TextAttributes attributes;
        text::Font font;
        font.pointSize = 15;
        attributes.font = font;
        attributes.foregroundColor = QColor(40, 40, 40);
        box->setContents(annotations::archivedAttributedText(
            text::AttributedString(QStringLiteral("A text box over the page."), attributes)));
        box->setOverlaycolor(colour(QColor(255, 250, 200)));
        auto field = annotation(annotations::kinds::Widget, {30, 340, 250, 26});
        // Both form fields are of the same kind, and the field type is what tells them apart.
        field->setWidgetFieldType(annotations::kinds::WidgetText);
        field->setCaption(QStringLiteral("Name"));
        field->setWidgetStringValue(QStringLiteral("Ada"));
        field->setLinewidth(1);
        auto check = annotation(annotations::kinds::Widget, {300, 340, 26, 26});
        check->setWidgetFieldType(annotations::kinds::WidgetButton);
        check->setWidgetControlType(2);
        check->setButtonWidgetState(1);
        check->setLinewidth(1);
        annotation(annotations::kinds::Highlight, {30, 400, 200, 20});
        auto g = userGroup(QRectF(360, 330, 230, 80));
        shape(annotations::kinds::Square, annotations::ShapeType::kRoundRect, {370, 340, 90, 60}, QColor(0, 90, 160));
        // Built by hand because the shape helper has no parameter for a group.
        auto member = annotation(annotations::kinds::Square, {480, 340, 100, 60}, g);
        annotations::setCustomShape(*member, annotations::MyCustomShape::initWithShapeType(
                                                 annotations::ShapeType::kRectangle, {480, 340, 100, 60}));
        member->setColor(colour(QColor(160, 80, 0)));
        member->setLinewidth(3);
        save(false);
    }
};
