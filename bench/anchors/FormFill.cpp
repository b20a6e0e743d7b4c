/*
 * Fills in one form from fixed values and writes the result to a new file. The data goes from the
 * input's bytes through a FillableForm held in memory to the filled-in bytes, and the first step
 * that fails ends the run with its message in `error`.
 */
#include "FormFill.h"

#include "platform/pdf/FillableForm.h"

#include <QFile>

#include <functional>

namespace anchors {

bool fillForm(const QString &formPath, const QString &outPath, QString &error)
{
    QFile in(formPath);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(formPath, in.errorString());
        return false;
    }
    auto form = pdf::FillableForm::fromBytes(in.readAll());
    if (!form.ok()) {
        error = form.error().message;
        return false;
    }
    pdf::FillableForm &fields = form.value();
    // The values the form journey fills in, in the order a person does.
    const std::function<pdf::Result<void>()> steps[] = {
        [&] { return fields.setText(QStringLiteral("Name"), QStringLiteral("Robin Harbor")); },
        [&] { return fields.setText(QStringLiteral("City"), QStringLiteral("Northport")); },
        [&] { return fields.setChecked(QStringLiteral("Subscribe"), true); },
        [&] { return fields.chooseRadio(QStringLiteral("Size"), QStringLiteral("Large")); },
        [&] { return fields.choose(QStringLiteral("Colour"), QStringLiteral("Cedar")); },
    };
    // Run in array order; a field that cannot be set stops the run before the output is opened, so
    // a file already at outPath stays as it was.
    for (const auto &step : steps) {
        const auto done = step();
        if (!done.ok()) {
            error = done.error().message;
            return false;
        }
    }
    const auto bytes = fields.filledBytes();
    if (!bytes.ok()) {
        error = bytes.error().message;
        return false;
    }
    QFile out(outPath);
    // A short write counts as a failure, and the flush brings out errors in QFile's buffered data
    // here, where they can still be reported.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes.value()) != bytes.value().size()
        || !out.flush()) {
        error = QStringLiteral("cannot write %1: %2").arg(outPath, out.errorString());
        return false;
    }
    return true;
}

}  // namespace anchors
