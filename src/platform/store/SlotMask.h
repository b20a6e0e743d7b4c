#pragma once

#include <QHashFunctions>
#include <QtGlobal>

#include <array>
#include <compare>

namespace store {

// A set of an entity's value slots (its attributes, then its to-one relationships): the values a row or
// an object left out, those a request or a sort names. Holds the slots below kCapacity; a slot beyond
// them is never in a set, so such a value is always read with its row.
class SlotMask {
public:
    static constexpr int kCapacity = 128;

    constexpr SlotMask() = default;
    static constexpr SlotMask all()
    {
        SlotMask mask;
        mask.m_words = {~quint64(0), ~quint64(0)};
        return mask;
    }
    // The set of one slot; empty for a slot beyond the capacity.
    static constexpr SlotMask of(int slot)
    {
        SlotMask mask;
        mask.insert(slot);
        return mask;
    }

    constexpr bool contains(int slot) const
    {
        return slot >= 0 && slot < kCapacity && (m_words[size_t(slot / 64)] >> (slot % 64) & 1);
    }
    constexpr void insert(int slot)
    {
        if (slot >= 0 && slot < kCapacity)
            m_words[size_t(slot / 64)] |= quint64(1) << (slot % 64);
    }
    constexpr void remove(int slot)
    {
        if (slot >= 0 && slot < kCapacity)
            m_words[size_t(slot / 64)] &= ~(quint64(1) << (slot % 64));
    }
    constexpr bool isEmpty() const { return (m_words[0] | m_words[1]) == 0; }
    constexpr explicit operator bool() const { return !isEmpty(); }

    constexpr SlotMask &operator|=(const SlotMask &other)
    {
        m_words[0] |= other.m_words[0];
        m_words[1] |= other.m_words[1];
        return *this;
    }
    constexpr SlotMask &operator&=(const SlotMask &other)
    {
        m_words[0] &= other.m_words[0];
        m_words[1] &= other.m_words[1];
        return *this;
    }
    friend constexpr SlotMask operator|(SlotMask a, const SlotMask &b) { return a |= b; }
    friend constexpr SlotMask operator&(SlotMask a, const SlotMask &b) { return a &= b; }
    friend constexpr auto operator<=>(const SlotMask &, const SlotMask &) = default;
    friend size_t qHash(const SlotMask &mask, size_t seed = 0)
    {
        return qHashMulti(seed, mask.m_words[0], mask.m_words[1]);
    }

private:
    std::array<quint64, 2> m_words{};
};

}  // namespace store
