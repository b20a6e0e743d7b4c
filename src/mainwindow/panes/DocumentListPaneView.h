#pragma once

#include <QListWidget>

namespace mainwindow {

// The document list's list widget: rows dragged out carry their notes' record names as text, one a
// line (what the sidebar's rows take), and are never moved inside the list.
class DocumentListPaneView : public QListWidget {
public:
    static constexpr int kRecordNameRole = Qt::UserRole;

    explicit DocumentListPaneView(QWidget *parent = nullptr);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
};

}  // namespace mainwindow
