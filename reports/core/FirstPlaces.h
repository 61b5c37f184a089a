#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// Texts with a place each, the first place given a text kept: slots by the
// text's hash, the texts one after another in one string. A print indexes
// thousands of keys, and a key of its own on the heap for each, with a node
// of a map, cost more to make, to look up and to free than the print's
// look-ups themselves.
class FirstPlaces
{
public:
    void Reserve(std::size_t texts)
    {
        while (Slots.size() < texts * 2)
            Grow();
    }
    void Clear()
    {
        Slots.clear();
        Texts.clear();
        Used = 0;
    }
    // Gives the text this place unless it has one.
    void Add(const std::string& text, long place)
    {
        if ((Used + 1) * 2 > Slots.size()) Grow();
        const std::size_t hash = std::hash<std::string>()(text);
        Slot* slot = Probe(text, hash);
        if (slot->Place >= 0) return;
        *slot = {hash, place, Texts.size(), text.size()};
        Texts += text;
        ++Used;
    }
    // The text's place; -1 when it has none.
    long Find(const std::string& text) const
    {
        if (Slots.empty()) return -1;
        return const_cast<FirstPlaces*>(this)->Probe(text, std::hash<std::string>()(text))->Place;
    }

private:
    struct Slot
    {
        std::size_t Hash = 0;
        long Place = -1;
        std::size_t At = 0, Length = 0;
    };
    // The text's slot, or the empty one where it would go.
    Slot* Probe(const std::string& text, std::size_t hash)
    {
        const std::size_t mask = Slots.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& slot = Slots[i];
            if (slot.Place < 0 || (slot.Hash == hash && slot.Length == text.size() &&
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
            if (slot.Place < 0) continue;
            std::size_t i = slot.Hash & mask;
            while (Slots[i].Place >= 0)
                i = (i + 1) & mask;
            Slots[i] = slot;
        }
    }
    std::vector<Slot> Slots; // a power of two of them, at most half used
    std::string Texts;
    std::size_t Used = 0;
};

