#pragma once

#include <QColor>
#include <QString>

#include <memory>

namespace persistence {
class BrushColor;
}

namespace toolbars {

// One palette entry made from a saved BrushColor record.
class ColorItem {
public:
    double rvalue = 0;
    double gvalue = 0;
    double bvalue = 0;
    double alpha = 0;
    QColor mColor;
    QString recordName;
    std::shared_ptr<persistence::BrushColor> brushItem;
    int type = 0;  // 0: a colour entry; 1: not a colour (never selected, never dragged)

    // The entry of a record, on the record's context queue. A component the record lacks reads as 0,
    // alpha as 1.
    static std::shared_ptr<ColorItem> fromBrushColor(int type, const std::shared_ptr<persistence::BrushColor> &record);

    // Entries are the records they show: identity is the record name, which stays unique when entries
    // are removed and added, unlike a number handed out by list count.
    friend bool operator==(const ColorItem &a, const ColorItem &b) { return a.recordName == b.recordName; }
};

size_t qHash(const ColorItem &item, size_t seed = 0);

}  // namespace toolbars
