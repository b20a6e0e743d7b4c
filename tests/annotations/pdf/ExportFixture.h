/*
 * Supplies records and blank documents for export tests: an ink stroke, a styled text box and a
 * PDF with a chosen number of pages. The builders store content in the encoded forms that records
 * use, so an export reads them like any other record.
 */
#pragma once

#include "annotations/AnnotationFixture.h"

#include "annotations/AnnotationValues.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "persistence/ColorStrings.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"
#include "platform/text/AttributedString.h"

#include <cmath>

// Records of every kind to export, over the annotation fixture's note.
class ExportFixture : public AnnotationFixture {
public:
    // Lays 21 samples along the diagonal, measured from the corner of the bounds and not from the
    // page: with bounds of 100 by 80, sample 10 lies at (50, 40). Points and outline come from the
    // same samples, so they agree.
    std::shared_ptr<persistence::Annotation> stroke(const QRectF &bounds, const QColor &color, double width = 4)
    {
        auto a = annotation(annotations::kinds::BeautyInk, bounds);
        QList<ink::LinePoint> samples;
        for (int i = 0; i <= 20; ++i) {
            ink::LinePoint p;
            p.x = p.avx = bounds.width() * i / 20;
            p.y = p.avy = bounds.height() * i / 20;
            p.size = p.avsize = width;
            samples.append(p);
        }
        a->setDrawpoints(ink::drawPointsFromSamples(samples));
        a->setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
        a->setColor(persistence::stringFromColor(color));
        a->setDrawbrushname(QStringLiteral("Pen"));
        return a;
    }

    std::shared_ptr<persistence::Annotation> textBox(const QRectF &bounds, const QString &string, double size = 14)
    {
        auto a = annotation(annotations::kinds::FreeText, bounds);
        text::TextAttributes attributes;
        text::Font font;
        font.family = QStringLiteral("Helvetica");
        font.pointSize = size;
        attributes.font = font;
        attributes.foregroundColor = QColor(Qt::blue);
        // Contents hold archived attributed text, not the plain string.
        a->setContents(annotations::archivedAttributedText(text::AttributedString(string, attributes)));
        return a;
    }

    static pdf::Document letterPages(int count)
    {
        return pdf::Document::fromBytes(fixtures::makePdf(std::vector<fixtures::FixturePage>(size_t(count)))).value();
    }
};
