#pragma once

#include "forms/FormAttributes.h"

#include <QList>
#include <QString>

#include <optional>

namespace forms::builder {

// The ready-made fields of the quick-start list, in the list's order.
enum class IFormWidgetQuickStartOptions { name, address, citystate, zip, phone, date, yesno, MrMrs, SSN, resetForm, signature };

QList<IFormWidgetQuickStartOptions> allQuickStartOptions();
// The raw value is the case's name ("MrMrs"); reading one accepts exactly those texts.
QString quickStartRawValue(IFormWidgetQuickStartOptions option);
std::optional<IFormWidgetQuickStartOptions> quickStartOptionFromRawValue(const QString &text);
// The title a row of the list shows ("City and State", ...).
QString quickStartTitle(IFormWidgetQuickStartOptions option);

struct QuickStartEntry {
    QString caption;
    double width = 0;
    int limit = 0;  // characters; 0 for none
};
// The fields one row adds, left to right, 10 points apart.
QList<QuickStartEntry> quickStartEntries(IFormWidgetQuickStartOptions option);
// The builder kind the entries are made as; none for the signature (a label and a line).
std::optional<IFormBuildOptions> quickStartKind(IFormWidgetQuickStartOptions option);

// The user default that remembers the include-text switch turned off.
inline constexpr const char *kQuickStartIncludeTextOffKey = "quickstartincludetextoff";

}  // namespace forms::builder
