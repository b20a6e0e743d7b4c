#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include "toolbars/pickers/IColorSelectView.h"

#include <functional>
#include <memory>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QPushButton;

namespace persistence {
class EntityFactories;
}
namespace store {
class ManagedObjectContext;
}

namespace stamps {

// The bar over a builder sheet: Cancel, the title, and the button that ends it (Add or Done).
class SheetBar : public QWidget {
public:
    SheetBar(const QString &title, const QString &doneTitle, QWidget *parent = nullptr);
    QPushButton *cancelButton() const { return m_cancel; }
    QPushButton *doneButton() const { return m_done; }

private:
    QPushButton *m_cancel;
    QPushButton *m_done;
};

// A row of exclusive segments, each a title or an icon; `changed` gets the chosen index.
class SegmentRow : public QWidget {
public:
    struct Segment {
        QString title;
        QIcon icon;
        QString tooltip;
    };
    SegmentRow(const QList<Segment> &segments, QWidget *parent = nullptr);

    void setSelectedSegment(int index);
    int selectedSegment() const;
    void setSegmentEnabled(int index, bool enabled);
    QAbstractButton *segment(int index) const;
    std::function<void(int)> changed;

private:
    QButtonGroup *m_group;
};

// The user's colour palette as a sheet's colour control: `initial` selected (stored in the palette when it
// lacks it), each choice handed to `chosen` (black for no entry).
toolbars::IColorSelectView *paletteColorView(std::shared_ptr<store::ManagedObjectContext> context,
                                             persistence::EntityFactories &factories, const QColor &initial,
                                             std::function<void(const QColor &)> chosen, QWidget *parent);

// A row of the sheet: a label followed by its control, 44 points high.
QWidget *sheetRow(const QString &label, QWidget *control, QWidget *parent = nullptr);

}  // namespace stamps
