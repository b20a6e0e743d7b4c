#pragma once

#include "ui/components/symbols/SFSymbol.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace components {

// The 20 topics that the catalogue's symbols are sorted into. `All` stands for the whole catalogue; every
// other category has a fixed list in its own topic order. A symbol may be in several lists.
class Category {
public:
    enum Case : std::uint8_t {
        All,
        Communication,
        Weather,
        ObjectsAndTools,
        Devices,
        Connectivity,
        Transportation,
        Human,
        Nature,
        Editing,
        TextFormatting,
        Media,
        Keyboard,
        Commerce,
        Time,
        Health,
        Shapes,
        Arrows,
        Indices,
        Math,
    };
    static constexpr int kCount = 20;

    // Implicit, so that a case can stand wherever a value is wanted: Category c = Category::Math;
    constexpr Category(Case value) : m_case(value) {}

    constexpr Case value() const { return m_case; }
    constexpr int caseIndex() const { return m_case; }

    // The display name, e.g. "Objects & Tools".
    QString rawValue() const;
    // The category whose display name equals the text exactly, if any.
    static std::optional<Category> fromRawValue(const QString &text);
    // The 20 categories in case order; a new list on each call.
    static QList<Category> allCases();
    // The member symbols in the category's order; for `all` the whole catalogue. A new list on each call.
    QList<SFSymbol> symbols() const;

    friend constexpr bool operator==(Category a, Category b) { return a.m_case == b.m_case; }
    friend constexpr bool operator!=(Category a, Category b) { return a.m_case != b.m_case; }

private:
    Case m_case;
};

size_t qHash(Category category, size_t seed = 0);

}  // namespace components
