#pragma once

#include "forms/builder/BuilderSheetModel.h"

#include <QDialog>

#include <functional>
#include <memory>

class QDialogButtonBox;
class QFormLayout;
class QPushButton;
class QWidget;

namespace forms::builder {

class FieldPreview;

// The form builder's property sheet: a live preview on top, one row per property of the kind below it,
// Cancel and Add (or Done) at the foot. Its rows write into the sheet's model (BuilderSheetModel), which
// holds the dictionary and its rules; the owner gets the result through `committed` (Add or Done) or
// `cancelled`. Main thread.
class FormBuilderSheet final : public QDialog {
    Q_OBJECT
public:
    FormBuilderSheet(std::unique_ptr<BuilderSheetModel> model, const FieldPreview *preview, double previewScale,
                     QWidget *parent = nullptr);
    ~FormBuilderSheet() override;

    BuilderSheetModel &model() { return *m_model; }
    // Add or Done with the final dictionary; Cancel.
    std::function<void(const FormAttributes &)> committed;
    std::function<void()> cancelled;
    // A change to show on the stored field while it is edited.
    std::function<void(const FormAttributes &)> changedWhileEditing;

    QPushButton *commitButton() const;
    // The row widget of an identifier (the n-th of that identifier), for tests and screenshots.
    QWidget *row(const QString &identifier, int occurrence = 0) const;

private:
    void buildRows();
    QWidget *makeRow(const QString &identifier, int index);
    void refresh();

    std::unique_ptr<BuilderSheetModel> m_model;
    const FieldPreview *m_preview;
    double m_previewScale;
    QWidget *m_previewRow = nullptr;
    QWidget *m_rowsHost = nullptr;
    QFormLayout *m_rows = nullptr;
    QDialogButtonBox *m_buttons = nullptr;
    QList<QPair<QString, QWidget *>> m_rowWidgets;
};

}  // namespace forms::builder
