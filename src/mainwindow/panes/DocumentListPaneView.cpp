#include "mainwindow/panes/DocumentListPaneView.h"

#include <QMimeData>

namespace mainwindow {

DocumentListPaneView::DocumentListPaneView(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
}

QStringList DocumentListPaneView::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

QMimeData *DocumentListPaneView::mimeData(const QList<QListWidgetItem *> &items) const
{
    QStringList names;
    for (const auto *item : items) {
        const QString name = item->data(kRecordNameRole).toString();
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    if (names.isEmpty())
        return nullptr;
    auto *mime = new QMimeData;
    mime->setText(names.join(QLatin1Char('\n')));
    return mime;
}

}  // namespace mainwindow
