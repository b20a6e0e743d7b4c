/*
 * Fixed tables for the quick-start rows: their order, identifiers, titles, the fields each
 * consists of and the widget kind those fields become. The entries and the kind are read together
 * when a row is added, so both tables have to agree for each option.
 */
#include "forms/builder/QuickStartFields.h"

namespace forms::builder {

using Q = IFormWidgetQuickStartOptions;

// The lookup by raw value walks this list, so an option left out here can never be found from its
// text.
QList<IFormWidgetQuickStartOptions> allQuickStartOptions()
{
    return {Q::name, Q::address, Q::citystate, Q::zip, Q::phone, Q::date, Q::yesno, Q::MrMrs, Q::SSN, Q::resetForm, Q::signature};
}

// Each text must be unique and stay unchanged in spelling and case, since the reverse lookup
// compares it exactly.
QString quickStartRawValue(IFormWidgetQuickStartOptions option)
{
    switch (option) {
    case Q::name:
        return QStringLiteral("name");
    case Q::address:
        return QStringLiteral("address");
    case Q::citystate:
        return QStringLiteral("citystate");
    case Q::zip:
        return QStringLiteral("zip");
    case Q::phone:
        return QStringLiteral("phone");
    case Q::date:
        return QStringLiteral("date");
    case Q::yesno:
        return QStringLiteral("yesno");
    case Q::MrMrs:
        return QStringLiteral("MrMrs");
    case Q::SSN:
        return QStringLiteral("SSN");
    case Q::resetForm:
        return QStringLiteral("resetForm");
    case Q::signature:
        return QStringLiteral("signature");
    }
    return {};
}

// An exact, case-sensitive match: "SSN" is found, "ssn" gives no option.
std::optional<IFormWidgetQuickStartOptions> quickStartOptionFromRawValue(const QString &text)
{
    for (Q option : allQuickStartOptions())
        if (quickStartRawValue(option) == text)
            return option;
    return std::nullopt;
}

QString quickStartTitle(IFormWidgetQuickStartOptions option)
{
    switch (option) {
    case Q::name:
        return QStringLiteral("Name");
    case Q::address:
        return QStringLiteral("Address");
    case Q::citystate:
        return QStringLiteral("City and State");
    case Q::zip:
        return QStringLiteral("Zip Code");
    case Q::phone:
        return QStringLiteral("Phone");
    case Q::date:
        return QStringLiteral("Date");
    case Q::yesno:
        return QStringLiteral("Yes / No");
    case Q::MrMrs:
        return QStringLiteral("Mr / Mrs / Miss / Dr");
    case Q::SSN:
        return QStringLiteral("Social Security Number");
    case Q::resetForm:
        return QStringLiteral("Reset Button");
    case Q::signature:
        return QStringLiteral("Signature Line");
    }
    return {};
}

// Each entry is a caption, a width and a character limit, from left to right. Rows are set with
// gaps of 10, so the date takes 100 + 10 + 40 + 10 + 60 = 220 in width.
QList<QuickStartEntry> quickStartEntries(IFormWidgetQuickStartOptions option)
{
    switch (option) {
    case Q::name:
        return {{QStringLiteral("Name"), 140, 0}};
    case Q::address:
        return {{QStringLiteral("Address"), 180, 0}};
    case Q::citystate:
        // Only a limit of 1 or more has an effect, and only on text fields: State becomes a comb
        // of two characters, City stays unlimited.
        return {{QStringLiteral("City"), 120, 0}, {QStringLiteral("State"), 80, 2}};
    case Q::zip:
        return {{QStringLiteral("Zip"), 100, 0}};
    case Q::phone:
        return {{QStringLiteral("Phone"), 150, 0}};
    case Q::date:
        // These captions also select the choices offered by each field, so rewording one changes
        // more than its label.
        return {{QStringLiteral("Month"), 100, 0}, {QStringLiteral("Day"), 40, 0}, {QStringLiteral("Year"), 60, 0}};
    case Q::yesno:
        return {{QStringLiteral("YES"), 50, 0}, {QStringLiteral("NO"), 50, 0}};
    case Q::MrMrs:
        return {{QStringLiteral("Mr"), 50, 0},
                {QStringLiteral("Mrs"), 50, 0},
                {QStringLiteral("Miss"), 50, 0},
                {QStringLiteral("Dr"), 50, 0}};
    case Q::SSN:
        return {{QStringLiteral("SSN"), 160, 9}};
    case Q::resetForm:
        return {{QStringLiteral("Reset Form"), 80, 0}};
    case Q::signature:
        // The label must come first, because it is dropped by position when text is off. The entry
        // without a caption is the one drawn as the line.
        return {{QStringLiteral("Signature"), 70, 0}, {QString(), 150, 0}};
    }
    return {};
}

std::optional<IFormBuildOptions> quickStartKind(IFormWidgetQuickStartOptions option)
{
    switch (option) {
    case Q::yesno:
        return IFormBuildOptions::checkbox;
    case Q::MrMrs:
        return IFormBuildOptions::radio;
    case Q::resetForm:
        return IFormBuildOptions::button;
    case Q::date:
        return IFormBuildOptions::choicesgroup;
    // No widget kind fits: the row is made of a free text and a line, and callers must check for
    // this before using the value.
    case Q::signature:
        return std::nullopt;
    // Name, address, city and state, zip, phone and SSN end up here. A new option also becomes a
    // text field unless it gets its own case.
    default:
        return IFormBuildOptions::textInputBox;
    }
}

}  // namespace forms::builder
