#pragma once

#include "stamps/CustomStampAttributes.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;

namespace persistence {
class EntityFactories;
}
namespace store {
class ManagedObjectContext;
}
namespace toolbars {
class IColorSelectView;
}

namespace stamps {

class SegmentRow;
class SheetBar;

// The stamp builder ("Custom Stamp"): a preview of the new stamp, its text, its colour (the user's
// colour palette) and its outline and case. Add hands the attributes on and closes; Cancel drops them.
class CustomStampSheet : public QWidget {
    Q_OBJECT
public:
    CustomStampSheet(std::shared_ptr<store::ManagedObjectContext> context, persistence::EntityFactories &factories,
                     QWidget *parent = nullptr);

    const CustomStampAttributes &attributes() const { return m_attributes; }

    QLineEdit *textField() const { return m_text; }
    toolbars::IColorSelectView *colorView() const { return m_colors; }
    SegmentRow *styleSegment() const { return m_style; }
    SegmentRow *caseSegment() const { return m_case; }
    SheetBar *bar() const { return m_bar; }

    // The sheet's size, as the popover shows it: its bar, the 100-point preview, two rows of 44 and the
    // 66-point stamp row.
    static QSize preferredSize() { return {390, 44 + 254 + 8}; }

signals:
    void added(const stamps::CustomStampAttributes &attributes);
    void cancelled();

private:
    CustomStampAttributes m_attributes;
    SheetBar *m_bar;
    QWidget *m_preview;
    QLineEdit *m_text;
    toolbars::IColorSelectView *m_colors;
    SegmentRow *m_style;
    SegmentRow *m_case;
};

// The three outlines the builder offers, as 60 × 33 icons in the stamp green.
QIcon stampStyleIcon(int boxStyle);

}  // namespace stamps
