/*
 * Maps symbols between enumerator, raw name and Swift-style case name, and fetches icons by raw
 * name. The enumerator's number is the index into kRawValues, which gives the name directly; the
 * way back goes through a hash built from the same table. Icon lookups pass the raw name on to
 * ui::SymbolIcons.
 */
#include "ui/components/symbols/SFSymbol.h"

#include "ui/components/symbols/SFSymbolNames.h"

#include <QHash>

namespace components {

static_assert(SFSymbol::kCount == static_cast<int>(sfsymbol_detail::kSymbolCount));
static_assert(SFSymbol::zzz == SFSymbol::kCount - 1, "the enumerators and the name table must line up");

namespace {

const QHash<QString, SFSymbol::Case> &symbolsByRawValue()
{
    // Built once, on the first lookup; C++ makes the initialization of a local static thread-safe.
    static const QHash<QString, SFSymbol::Case> table = [] {
        QHash<QString, SFSymbol::Case> byName;
        byName.reserve(SFSymbol::kCount);
        for (int i = 0; i < SFSymbol::kCount; ++i)
            byName.insert(QString::fromLatin1(sfsymbol_detail::kRawValues[i]),
                          static_cast<SFSymbol::Case>(i));
        return byName;
    }();
    return table;
}

}  // namespace

QString SFSymbol::rawValue() const
{
    return QString::fromLatin1(sfsymbol_detail::kRawValues[m_case]);
}

QString SFSymbol::caseName() const
{
    return caseNameForRawValue(rawValue());
}

// Joins the dotted parts in camel case: "square.and.arrow.up" gives "squareAndArrowUp". A leading
// digit cannot start an identifier, so "0.circle" gives "number0Circle".
QString SFSymbol::caseNameForRawValue(QStringView rawValue)
{
    QString name;
    bool first = true;
    for (const QStringView component : rawValue.split(QLatin1Char('.'))) {
        // The empty test also protects first(1) below, which needs at least one character.
        if (first || component.isEmpty()) {
            name += component;
        } else {
            name += component.first(1).toString().toUpper();
            name += component.sliced(1);
        }
        first = false;
    }
    if (!name.isEmpty() && name.front().isDigit())
        name.prepend(QStringLiteral("number"));
    return name;
}

std::optional<SFSymbol> SFSymbol::fromRawValue(const QString &text)
{
    const auto &table = symbolsByRawValue();
    const auto it = table.constFind(text);
    if (it == table.constEnd())
        return std::nullopt;
    return SFSymbol(*it);
}

// The range check matters because rawValue() indexes the name table with the case and does no
// check of its own.
std::optional<SFSymbol> SFSymbol::fromCaseIndex(int index)
{
    if (index < 0 || index >= kCount)
        return std::nullopt;
    return SFSymbol(static_cast<Case>(index));
}

QList<SFSymbol> SFSymbol::allCases()
{
    QList<SFSymbol> all;
    all.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        all.append(SFSymbol(static_cast<Case>(i)));
    return all;
}

size_t qHash(SFSymbol symbol, size_t seed)
{
    return qHash(symbol.rawValue(), seed);
}

// Uses the default configuration's size and black.
QIcon systemImageForSymbol(SFSymbol symbol)
{
    const ui::SymbolConfiguration configuration;
    return ui::SymbolIcons::icon(symbol.rawValue(), configuration.pixelSize(), Qt::black);
}

QIcon systemImageForSymbolWithConfiguration(SFSymbol symbol, const ui::SymbolConfiguration &configuration,
                                            const QColor &color)
{
    return ui::SymbolIcons::icon(symbol.rawValue(), configuration.pixelSize(), color);
}

std::optional<QIcon> systemImageNamed(const QString &name, const ui::SymbolConfiguration &configuration,
                                      const QColor &color)
{
    // Either source is enough: a name in the symbol table is accepted without asking for an icon,
    // and a name outside it passes when SymbolIcons has one. Only a name unknown to both gives
    // nullopt.
    if (!SFSymbol::fromRawValue(name) && !ui::SymbolIcons::hasIcon(name))
        return std::nullopt;
    return ui::SymbolIcons::icon(name, configuration.pixelSize(), color);
}

}  // namespace components
