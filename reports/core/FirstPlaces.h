#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// Texts with a place each, the first place given a text kept: slots by the
// text's hash, the texts one after another in one string. A print indexes
// thousands of keys, and a key of its own on the heap for each, with a node
// of a map, cost more to make, to look up and to free than the print's
// look-ups themselves; a slot is kept small, as the table is read at random.
class FirstPlaces
{
public:
    void Reserve(std::size_t texts)
    {
        while (Slots.size() * 7 < texts * 10)
            Grow();
    }
    void Clear()
    {
        Slots.clear();
        Texts.clear();
        Used = 0;
    }
    // Gives the text this place unless it has one; false when the table
    // cannot hold the place or the text (beyond four thousand million).
    bool Add(const std::string& text, long place) { return PlaceOrAdd(text, place) >= 0; }
    // The text's place, this one when it had none; -1 when the table cannot
    // hold the place or the text.
    long PlaceOrAdd(const std::string& text, long place)
    {
        if (place < 0 || static_cast<unsigned long>(place) >= None || text.size() >= None ||
            Texts.size() + text.size() >= None)
            return -1;
        if ((Used + 1) * 10 > Slots.size() * 7) Grow();
        const std::uint32_t hash = HashOf(text);
        Slot* slot = Probe(text, hash);
        if (slot->Place != None) return static_cast<long>(slot->Place);
        *slot = {hash, static_cast<std::uint32_t>(place), static_cast<std::uint32_t>(Texts.size()),
                 static_cast<std::uint32_t>(text.size())};
        Texts += text;
        ++Used;
        return place;
    }
    // The text's place; -1 when it has none.
    long Find(const std::string& text) const
    {
        if (Slots.empty()) return -1;
        const Slot* slot = const_cast<FirstPlaces*>(this)->Probe(text, HashOf(text));
        return slot->Place == None ? -1 : static_cast<long>(slot->Place);
    }

private:
    static constexpr std::uint32_t None = std::numeric_limits<std::uint32_t>::max();
    struct Slot
    {
        std::uint32_t Hash = 0;
        std::uint32_t Place = None;
        std::uint32_t At = 0, Length = 0;
    };
    static std::uint32_t HashOf(const std::string& text)
    {
        const std::uint64_t h = std::hash<std::string>()(text);
        return static_cast<std::uint32_t>(h ^ (h >> 32));
    }
    // The text's slot, or the empty one where it would go.
    Slot* Probe(const std::string& text, std::uint32_t hash)
    {
        const std::size_t mask = Slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = Slots[i];
            if (slot.Place == None || (slot.Hash == hash && slot.Length == text.size() &&
                                       Texts.compare(slot.At, slot.Length, text) == 0))
                return &slot;
        }
    }
    void Grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(16, Slots.size() * 2));
        old.swap(Slots);
        const std::size_t mask = Slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.Place == None) continue;
            std::size_t i = slot.Hash & mask;
            while (Slots[i].Place != None)
                i = (i + 1) & mask;
            Slots[i] = slot;
        }
    }
    std::vector<Slot> Slots; // a power of two of them, at most seven in ten used
    std::string Texts;
    std::size_t Used = 0;
};
