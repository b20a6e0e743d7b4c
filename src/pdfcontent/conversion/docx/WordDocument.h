#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

#include <variant>
#include <vector>

namespace pdfdocx {

// What a Word document is made of here: paragraphs of styled runs (some headings, some list items),
// simple tables of such runs, pictures and page breaks, in reading order.
struct Run {
    QString text;
    QString family;
    double size = 11;
    bool bold = false;
    bool italic = false;
};

struct Paragraph {
    std::vector<Run> runs;
    bool bullet = false;
    int headingLevel = 0;  // 0: body text
};

struct Table {
    std::vector<std::vector<std::vector<Run>>> rows;  // rows of cells of runs
};

struct Picture {
    QByteArray jpeg;  // written as it is when present
    QImage image;
    QSizeF size;  // points
};

struct PageBreak {};

using Block = std::variant<Paragraph, Table, Picture, PageBreak>;

struct WordDocument {
    QSizeF pageSize{612, 792};
    std::vector<Block> blocks;
};

// The text of the document in reading order, words separated by single spaces: what the converter
// promises to keep, and what its tests compare.
QString plainText(const WordDocument &document);

}  // namespace pdfdocx
