#include "ui/components/symbols/SymbolCategories.h"

#include "ui/components/symbols/SymbolCategoryLists.h"

#include <array>
#include <span>

namespace components {

namespace {

constexpr std::array<const char *, Category::kCount> kDisplayNames = {
    "All",   "Communication", "Weather", "Objects & Tools", "Devices", "Connectivity", "Transportation",
    "Human", "Nature",        "Editing", "Text Formatting", "Media",   "Keyboard",     "Commerce",
    "Time",  "Health",        "Shapes",  "Arrows",          "Indices", "Math",
};

std::span<const SFSymbol::Case> membersOf(Category::Case category)
{
    using namespace sfsymbol_detail;
    switch (category) {
    case Category::all:
        return {};
    case Category::communication:
        return kCommunicationMembers;
    case Category::weather:
        return kWeatherMembers;
    case Category::objectsAndTools:
        return kObjectsAndToolsMembers;
    case Category::devices:
        return kDevicesMembers;
    case Category::connectivity:
        return kConnectivityMembers;
    case Category::transportation:
        return kTransportationMembers;
    case Category::human:
        return kHumanMembers;
    case Category::nature:
        return kNatureMembers;
    case Category::editing:
        return kEditingMembers;
    case Category::textFormatting:
        return kTextFormattingMembers;
    case Category::media:
        return kMediaMembers;
    case Category::keyboard:
        return kKeyboardMembers;
    case Category::commerce:
        return kCommerceMembers;
    case Category::time:
        return kTimeMembers;
    case Category::health:
        return kHealthMembers;
    case Category::shapes:
        return kShapesMembers;
    case Category::arrows:
        return kArrowsMembers;
    case Category::indices:
        return kIndicesMembers;
    case Category::math:
        return kMathMembers;
    }
    return {};
}

}  // namespace

QString Category::rawValue() const
{
    return QString::fromLatin1(kDisplayNames[m_case]);
}

std::optional<Category> Category::fromRawValue(const QString &text)
{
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
    if (m_case == all)
        return SFSymbol::allCases();
    const auto members = membersOf(m_case);
    QList<SFSymbol> symbols;
    symbols.reserve(static_cast<qsizetype>(members.size()));
    for (const SFSymbol::Case member : members)
        symbols.append(SFSymbol(member));
    return symbols;
}

size_t qHash(Category category, size_t seed)
{
    return qHash(category.rawValue(), seed);
}

}  // namespace components
