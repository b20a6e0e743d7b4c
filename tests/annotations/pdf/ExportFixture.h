#pragma once

#include "annotations/AnnotationFixture.h"

#include "RecordFixtures.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"

// Records of every kind to export, over the annotation fixture's note.
class ExportFixture : public AnnotationFixture {
public:
    std::shared_ptr<persistence::Annotation> stroke(const QRectF &bounds, const QColor &color, double width = 4)
    {
        auto a = annotation(annotations::kinds::BeautyInk, bounds);
        fixtures::makeStroke(*a, bounds, color, width);
        return a;
    }

    std::shared_ptr<persistence::Annotation> textBox(const QRectF &bounds, const QString &string, double size = 14)
    {
        auto a = annotation(annotations::kinds::FreeText, bounds);
        fixtures::makeTextBox(*a, bounds, string, size);
        return a;
    }

    static pdf::Document letterPages(int count)
    {
        return pdf::Document::fromBytes(fixtures::makePdf(std::vector<fixtures::FixturePage>(size_t(count)))).value();
    }
};
