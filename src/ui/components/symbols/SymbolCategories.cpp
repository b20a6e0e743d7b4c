/*
 * Gives each category its display name and its ordered list of symbols. Both start from the case
 * value: the name comes from a table indexed by it, the members from a switch that returns a view
 * of a constant array. Parsing and hashing go through the same display names, so two categories
 * must not share one.
 */
#include "ui/components/symbols/SymbolCategories.h"

#include "ui/components/symbols/SymbolCategoryLists.h"

#include <array>
#include <span>

namespace components {

namespace {

// Indexed by case value, so the order must follow the enum: Category::Math is 19 and "Math" is
// entry 19. A missing entry would still compile and leave a null pointer at the end.
constexpr std::array<const char *, Category::kCount> kDisplayNames = {
    "All",   "Communication", "Weather", "Objects & Tools", "Devices", "Connectivity", "Transportation",
    "Human", "Nature",        "Editing", "Text Formatting", "Media",   "Keyboard",     "Commerce",
    "Time",  "Health",        "Shapes",  "Arrows",          "Indices", "Math",
};

// The span views an array with static storage, so it stays valid after the return and nothing is
// copied here.
std::span<const SFSymbol::Case> membersOf(Category::Case category)
{
    using namespace sfsymbol_detail;
    switch (category) {
    case Category::All:
        // The whole catalogue has no list here; symbols() deals with this case before calling.
        return {};
    case Category::Communication:
        return kCommunicationMembers;
    case Category::Weather:
        return kWeatherMembers;
    case Category::ObjectsAndTools:
        return kObjectsAndToolsMembers;
    case Category::Devices:
        return kDevicesMembers;
    case Category::Connectivity:
        return kConnectivityMembers;
    case Category::Transportation:
        return kTransportationMembers;
    case Category::Human:
        return kHumanMembers;
    case Category::Nature:
        return kNatureMembers;
    case Category::Editing:
        return kEditingMembers;
    case Category::TextFormatting:
        return kTextFormattingMembers;
    case Category::Media:
        return kMediaMembers;
    case Category::Keyboard:
        return kKeyboardMembers;
    case Category::Commerce:
        return kCommerceMembers;
    case Category::Time:
        return kTimeMembers;
    case Category::Health:
        return kHealthMembers;
    case Category::Shapes:
        return kShapesMembers;
    case Category::Arrows:
        return kArrowsMembers;
    case Category::Indices:
        return kIndicesMembers;
    case Category::Math:
        return kMathMembers;
    }
    // Reached only by a value that is none of the enumerators, which then has no members.
    return {};
}

}  // namespace

QString Category::rawValue() const
{
    return QString::fromLatin1(kDisplayNames[m_case]);
}

std::optional<Category> Category::fromRawValue(const QString &text)
{
    // Linear search with a case-sensitive comparison, so "Math" is found and "math" yields none.
    for (int i = 0; i < kCount; ++i) {
        if (text == QLatin1String(kDisplayNames[i]))
            return Category(static_cast<Case>(i));
    }
    return std::nullopt;
}

QList<Category> Category::allCases()
{
    QList<Category> all;
    all.reserve(kCount);
    for (int i = 0; i < kCount; ++i)
        all.append(Category(static_cast<Case>(i)));
    return all;
}

QList<SFSymbol> Category::symbols() const
{
    if (m_case == All)
        return SFSymbol::allCases();
    const auto members = membersOf(m_case);
    QList<SFSymbol> symbols;
    symbols.reserve(static_cast<qsizetype>(members.size()));
    for (const SFSymbol::Case member : members)
        symbols.append(SFSymbol(member));
    return symbols;
}

// Equal categories have equal display names and therefore equal hashes for the same seed.
size_t qHash(Category category, size_t seed)
{
    return qHash(category.rawValue(), seed);
}

}  // namespace components
