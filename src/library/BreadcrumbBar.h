#pragma once

#include "library/IconItems.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace library {

// The one-line path above the grid: the root ("PDF Files") then each folder down to the open one,
// separated by arrows. The open location is drawn in the text colour, the others grey; the root carries
// the cloud symbol while a sync runs.
class BreadcrumbBar : public QWidget {
    Q_OBJECT
public:
    explicit BreadcrumbBar(QWidget *parent = nullptr);

    void setPathItems(const QList<PathItem> &items, const QString &openLocation);
    void setSyncBusy(bool busy);

signals:
    void entryClicked(int index);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    void drawCloud();
    QList<PathItem> m_items;
    QString m_openLocation;
    QHBoxLayout *m_layout;
    QLabel *m_cloud;
};

}  // namespace library
