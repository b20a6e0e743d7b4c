/*
 * Builds a table of named annotation records, each with a type, a rectangle and a function that
 * fills in the rest. The helpers stroke, widget and textBox return such functions, and goldenCases
 * combines them with lambdas that first call a helper and then set further fields. The functions
 * hold copies of what they need, so they can run long after the table was built. To use a case,
 * make a record of its type and bounds and then call fill on it. Changing a value here changes the
 * picture, so the reference picture has to change with it.
 */
#pragma once

// The records of the drawing goldens, made alike by every test that draws them: the drawing test
// compares drawInContext with the reference pictures, the layer test compares the canvas items with
// drawInContext.

#include "annotations/AnnotationKinds.h"
#include "annotations/AnnotationValues.h"
#include "annotations/ImageData.h"
#include "annotations/MyCustomShape.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "values/ColorStrings.h"
#include "persistence/entities/AnnotationEntities.h"
#include "platform/text/TextAttributes.h"

#include <QPainter>
#include <QString>

#include <cmath>
#include <functional>
#include <vector>

namespace goldens {

// Text is drawn in the one font every machine that runs the tests has, whatever font the records ask
// for, so that the pictures agree with their references.
inline const QString kTestFont = QStringLiteral("DejaVu Sans");
// The size of every golden picture.
inline const QSize kPictureSize(240, 160);

// Filled by position in goldenCases, so the order of the members matters. A new member belongs at
// the end with a default, as pageOffset has, or the existing entries would shift. fill receives
// just the record, so type and bounds must be applied by whoever runs the case.
struct GoldenCase {
    QString name;
    QString type;
    QRectF bounds;
    std::function<void(persistence::Annotation &)> fill;
    // The top of the page the record is drawn on.
    double pageOffset = 0;
};

// A wavy stroke across the record, as the pen draws it.
inline QList<ink::LinePoint> wavySamples(double width)
{
    QList<ink::LinePoint> samples;
    // Gives 41 points with x from 0 to 200 and y swinging between about 20 and 100, which fits the
    // 200 by 120 records below. The points do not include the record's position: the turned ink
    // uses the same ones although it lies at y 830.
    for (int i = 0; i <= 40; ++i) {
        ink::LinePoint p;
        // Both pairs of coordinates, and both sizes below, get equal values, so the stroke is the
        // same whichever of them a reader takes.
        p.x = p.avx = i * 5;
        p.y = p.avy = 60 + 40 * std::sin(i / 6.0);
        p.size = p.avsize = width;
        samples.append(p);
    }
    return samples;
}

inline std::function<void(persistence::Annotation &)> stroke(const QString &brush, const QColor &color, double width)
{
    // Captures by value, which also copies the objects behind the reference parameters. Callers
    // pass temporaries that are gone by the time the function runs, so capturing by reference
    // would leave it dangling.
    return [=](persistence::Annotation &a) {
        // Points and outline are made from the same samples, so the two stored forms describe one
        // stroke. Change them together.
        const auto samples = wavySamples(width);
        a.setDrawpoints(ink::drawPointsFromSamples(samples));
        a.setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
        a.setColor(values::stringFromColor(color));
        a.setDrawbrushname(brush);
    };
}

inline std::function<void(persistence::Annotation &)> widget(const QString &field, int control, const QString &value,
                                                              std::function<void(persistence::Annotation &)> more = {})
{
    return [=](persistence::Annotation &a) {
        a.setWidgetFieldType(field);
        a.setWidgetControlType(control);
        // A null string leaves the value unset, as the list box wants; an empty but non-null
        // string would still be stored.
        if (!value.isNull())
            a.setWidgetStringValue(value);
        a.setLinewidth(1.0f);
        a.setOverlaycolor(values::stringFromColor(QColor(200, 220, 255)));
        a.setFontName(kTestFont);
        // Runs last, so a caller's function can override the line width, colour or font set above.
        // The check is needed because calling an empty std::function throws.
        if (more)
            more(a);
    };
}

inline std::function<void(persistence::Annotation &)> textBox(const QString &text, const QColor &background)
{
    return [=](persistence::Annotation &a) {
        // The contents hold an archived attributed string, not the plain text, even though no
        // attributes are given.
        a.setContents(annotations::archivedAttributedText(text::AttributedString(text, text::TextAttributes())));
        a.setOverlaycolor(values::stringFromColor(background));
    };
}

inline std::vector<GoldenCase> goldenCases()
{
    using namespace annotations;
    std::vector<GoldenCase> cases;
    cases.push_back({"ink", kinds::BeautyInk, {20, 20, 200, 120}, stroke("Pen", Qt::darkBlue, 4)});
    cases.push_back({"highlighter", kinds::BeautyInk, {20, 20, 200, 120}, [](persistence::Annotation &a) {
                         // Makes the filler and runs it on the spot; the opacity is added
                         // afterwards.
                         stroke("HighlighterMarker", QColor(255, 255, 100), 20)(a);
                         a.setOpacity(0.5f);
                     }});
    // Ink imported from a PDF, made as the import makes it: a pen stroke through the PDF's points whose
    // closed outline is filled.
    cases.push_back({"pdf-ink", kinds::BeautyInk, {20, 20, 200, 120}, [](persistence::Annotation &a) {
                         stroke("Pen", Qt::darkRed, 6)(a);
                         // Reads back the colour that stroke has just stored, so it must come
                         // after that call. Fill and stroke are then the same dark red.
                         a.setOverlaycolor(a.color());
                         a.setLinewidth(6.0f);
                     }});
    // Lies at y 830 on a page whose top is at 800, so it appears 30 below the top of the picture
    // and ends at 150, within the height of 160. This covers the page offset together with
    // rotation, uneven scaling and opacity.
    cases.push_back({"ink-turned", kinds::BeautyInk, {20, 830, 200, 120},
                     [](persistence::Annotation &a) {
                         stroke("Pen", Qt::darkGreen, 5)(a);
                         a.setRotateAngle(20.0f);
                         a.setScalex(0.8f);
                         a.setScaley(0.6f);
                         a.setOpacity(0.7f);
                     },
                     800});

    // Looked up by the number of the ShapeType, so the order must follow that enum, and a new name
    // needs the loop's upper bound raised from 15.
    const char *const shapeNames[] = {"line",   "line-arrow",   "curve",   "rectangle", "round-rect", "circle",
                                      "triangle", "right-triangle", "arrow", "double-arrow", "diamond", "bubble",
                                      "callout",  "polygon",        "star",  "pen"};
    for (int raw = 0; raw <= 15; ++raw) {
        const QRectF frame(40, 30, 160, 100);
        // The frame is declared inside the loop and the function runs after it has ended, hence
        // the capture by value of both raw and frame.
        cases.push_back({QStringLiteral("shape-") + shapeNames[raw], kinds::Square, frame,
                         [raw, frame](persistence::Annotation &a) {
                             auto shape = MyCustomShape::initWithShapeType(ShapeType(raw), frame);
                             // The line's two points are given in the same coordinates as the
                             // frame: (50, 120) and (190, 40) lie inside 40 to 200 by 30 to 130.
                             if (shape.shapeType == ShapeType::kLine)
                                 shape.points = {QPointF(50, 120), QPointF(190, 40)};
                             // The comma joins both assignments into one statement, so both depend
                             // on this condition; a semicolon in its place would set controlVals
                             // for all shapes. These points run from 0 to 1, unlike the line's,
                             // and there is one flag for each of the four points.
                             if (shape.shapeType == ShapeType::kPen)
                                 shape.points = {QPointF(0, 0), QPointF(0.3, 1), QPointF(0.6, 0.2), QPointF(1, 0.9)},
                                 shape.controlVals = {true, false, false, true};
                             setCustomShape(a, shape);
                             a.setColor(values::stringFromColor(Qt::black));
                             a.setOverlaycolor(values::stringFromColor(QColor(0, 121, 253)));
                             a.setLinewidth(2.0f);
                         }});
    }
    // The index is the number stored as startType and endType, so the order here must match the
    // meaning of those numbers.
    const char *const lineEndNames[] = {"flat",        "arrow",  "dot",    "diamond", "open-arrow",
                                        "swept-arrow", "square", "flared", "block"};
    for (int end = 0; end <= 8; ++end) {
        const QRectF frame(30, 40, 180, 80);
        cases.push_back({QStringLiteral("line-end-") + lineEndNames[end], kinds::Line, frame,
                         [end, frame](persistence::Annotation &a) {
                             auto shape = MyCustomShape::initWithShapeType(ShapeType::kLine, frame);
                             // Runs level through the middle of the frame, at y 80, and stops 10
                             // short of either side, which leaves some room for the end shapes.
                             shape.points = {QPointF(40, 80), QPointF(200, 80)};
                             // Both ends get the same type, so one picture shows it pointing left
                             // and right.
                             shape.startType = end;
                             shape.endType = end;
                             shape.strokeSize = 4;
                             setCustomShape(a, shape);
                         }});
    }
    cases.push_back({"line-dashed", kinds::Line, {30, 40, 180, 80}, [](persistence::Annotation &a) {
                         auto shape = MyCustomShape::initWithShapeType(ShapeType::kLine, {30, 40, 180, 80});
                         shape.points = {QPointF(40, 110), QPointF(200, 50)};
                         // By the names listed above, 2 is a dot and 1 an arrow. Different ends on
                         // a sloping line would show a swap of start and end.
                         shape.startType = 2;
                         shape.endType = 1;
                         shape.lineType = 1;
                         shape.strokeSize = 4;
                         setCustomShape(a, shape);
                         a.setOverlaycolor(values::stringFromColor(Qt::darkMagenta));
                     }});

    cases.push_back({"image", kinds::Stamp, {40, 30, 160, 100}, [](persistence::Annotation &a) {
                         // Quarters of four colours, so that a turned or mirrored picture shows.
                         QImage picture(320, 200, QImage::Format_RGB32);
                         QPainter quarters(&picture);
                         quarters.fillRect(0, 0, 160, 100, Qt::darkGreen);
                         quarters.fillRect(160, 0, 160, 100, Qt::darkRed);
                         quarters.fillRect(0, 100, 160, 100, Qt::darkBlue);
                         quarters.fillRect(160, 100, 160, 100, Qt::darkYellow);
                         // Painting has to be finished before the image is handed on, since the
                         // painter would otherwise still be active on it.
                         quarters.end();
                         setImage(a, picture);
                     }});
    cases.push_back({"stamp", kinds::CustomStamp, {30, 50, 180, 60}, [](persistence::Annotation &a) {
                         a.setCaption(QStringLiteral("Approved"));
                         a.setBoxStyle(1);
                         a.setFontSize(18.0f);
                     }});
    cases.push_back({"text-box", kinds::FreeText, {20, 20, 200, 100},
                     textBox(QStringLiteral("A text box"), QColor(255, 240, 200))});
    cases.push_back({"flash-card-front", kinds::FreeText, {20, 20, 200, 100},
                     textBox(QStringLiteral("Front side"), QColor(255, 250, 180))});
    cases.push_back({"flash-card-back", kinds::FreeText, {20, 20, 200, 100},
                     textBox(QStringLiteral("Back side"), QColor(200, 240, 255))});

    // Shared by the text field, the three buttons and the combo box, so that their pictures differ
    // by field kind and not by caption. Location 2 puts the caption beside the box, as the layout
    // test also has it.
    const auto captioned = [](persistence::Annotation &a) {
        a.setCaption(QStringLiteral("Caption"));
        a.setButtonWidgetState(1);
        a.setLocationOfText(2);
    };
    const QRectF field(20, 50, 200, 40);
    // The control type matters for buttons: 0 is a push button, 1 a radio button and 2 a check
    // box. Other fields pass -1.
    cases.push_back({"text-field", kinds::Widget, field, widget(kinds::WidgetText, -1, "Value", captioned)});
    cases.push_back({"push-button", kinds::Widget, field, widget(kinds::WidgetButton, 0, "Value", captioned)});
    cases.push_back({"radio", kinds::Widget, field, widget(kinds::WidgetButton, 1, "Value", captioned)});
    cases.push_back({"check-box", kinds::Widget, field, widget(kinds::WidgetButton, 2, "Value", captioned)});
    cases.push_back({"combo-box", kinds::Widget, field, widget(kinds::WidgetChoice, -1, "Value", captioned)});
    // Has no value and so no chosen row. The null QString makes widget skip setting one.
    cases.push_back({"list-box", kinds::Widget, {20, 50, 200, 70},
                     widget(kinds::WidgetChoice, -1, QString(), [](persistence::Annotation &a) {
                         // Without this flag a choice field is a combo box, as in the case before.
                         a.setIsListChoice(true);
                         // The choices are stored as one string with %#&$ between them, here
                         // giving three rows.
                         a.setChoices(QStringLiteral("One%#&$Two%#&$Three"));
                     })});
    // The value is set as plain text like that of the text field; the flag marks the record as a
    // password field.
    cases.push_back({"password", kinds::Widget, field,
                     widget(kinds::WidgetText, -1, "secret",
                            [](persistence::Annotation &a) { a.setIsPasswordField(true); })});
    return cases;
}

}  // namespace goldens
