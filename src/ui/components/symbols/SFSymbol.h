#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

#include "platform/ui/SymbolIcons.h"

namespace components {

// The catalogue of system symbol names offered as icons. A value is its case index in declaration
// order (0 to 1657); its raw value is the symbol's system name, e.g. "0.circle.fill".
class SFSymbol {
public:
    enum Case : std::uint16_t {
#include "ui/components/symbols/SFSymbolCases.inc"
    };

    static constexpr int kCount = 1658;

    // Implicit, so that a case can stand wherever a value is wanted: SFSymbol s = SFSymbol::folder;
    constexpr SFSymbol(Case value) : m_case(value)
    {
    }

    constexpr Case value() const
    {
        return m_case;
    }
    constexpr std::uint16_t caseIndex() const
    {
        return m_case;
    }

    // The system name of the symbol.
    QString rawValue() const;
    // The enumerator's name, derived from the raw value ("0.circle.fill" -> "number0CircleFill").
    QString caseName() const;

    // The symbol whose raw value equals the text exactly (case-sensitive, nothing trimmed), if any.
    static std::optional<SFSymbol> fromRawValue(const QString &text);
    // The value with the given case index, if the index is in range.
    static std::optional<SFSymbol> fromCaseIndex(int index);
    // Every symbol once, in declaration order; a new list on each call.
    static QList<SFSymbol> allCases();

    // The case-name rule on its own: split at dots, keep the first component, upper-case the first
    // character of every later one, join, and put "number" before a leading digit.
    static QString caseNameForRawValue(QStringView rawValue);

    friend constexpr bool operator==(SFSymbol a, SFSymbol b)
    {
        return a.m_case == b.m_case;
    }
    friend constexpr bool operator!=(SFSymbol a, SFSymbol b)
    {
        return a.m_case != b.m_case;
    }

private:
    Case m_case;
};

// Hash of the raw value, so that equal symbols hash alike.
size_t qHash(SFSymbol symbol, size_t seed = 0);

// Images of symbols, the counterparts of asking the platform for a system image by name. Every
// catalogue symbol has an image (its own glyph or the shared fallback glyph).
QIcon systemImageForSymbol(SFSymbol symbol);
QIcon systemImageForSymbolWithConfiguration(SFSymbol symbol, const ui::SymbolConfiguration &configuration,
                                            const QColor &color);

// The image of a system symbol name, or no image when the name is neither in the catalogue nor one of
// the other system symbols that have a bundled icon. Callers that fall back to their own images use this.
std::optional<QIcon> systemImageNamed(const QString &name, const ui::SymbolConfiguration &configuration = {},
                                      const QColor &color = Qt::black);

}  // namespace components
