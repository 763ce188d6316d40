// Texture names, as the map writes them, that the catalogue has answered for:
// the checker's one memo of textures. A name the catalogue has answered for
// once is known ever after (TWadEntryChecker::IsTextureKnown), so it need not
// be asked again; most faces name one of a few textures, and asking costs a
// lowered copy and a lookup, which this memo saves at the cost of one
// comparison.
//
// The memo is a fixed table of slots, a name's slot chosen by its hash. A name
// that falls on a taken slot replaces the one there, so the memo never grows
// with the map. Names longer than a slot's 16 bytes, and the empty name, are
// never kept.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kestrelx {

class TTextureMemo {
public:
    // True when the name, exactly as given, is kept.
    bool Holds(std::string_view name) const {
        TKey key;
        return MakeKey(name, key) && Slots[SlotOf(key)] == key;
    }
    // Keeps a name that the catalogue has answered for.
    void Keep(std::string_view name);

private:
    static constexpr std::size_t SlotBits = 10;
    static constexpr std::size_t SlotCount = std::size_t{1} << SlotBits;
    static constexpr std::size_t KeyBytes = 16;

    // The name's bytes and its length; a length of 0 marks an empty slot.
    struct TKey {
        std::uint64_t Head = 0;
        std::uint64_t Tail = 0;
        std::uint64_t Length = 0;
        bool operator==(const TKey&) const = default;
    };

    // The bytes are read as two pieces that may overlap but together cover
    // the name, so that names of one length have the same key only when they
    // are the same; each piece is read whole, never beyond the name.
    static bool MakeKey(std::string_view name, TKey& key) {
        const std::size_t length = name.size();
        const char* bytes = name.data();
        if (length == 0 || length > KeyBytes) {
            return false;
        }
        if (length >= sizeof(std::uint64_t)) {
            key.Head = Piece<std::uint64_t>(bytes);
            key.Tail = Piece<std::uint64_t>(bytes + length - sizeof(std::uint64_t));
        } else if (length >= sizeof(std::uint32_t)) {
            key.Head = Piece<std::uint32_t>(bytes);
            key.Tail = Piece<std::uint32_t>(bytes + length - sizeof(std::uint32_t));
        } else {
            key.Head = Piece<unsigned char>(bytes);
            key.Tail = Piece<unsigned char>(bytes + length / 2) << 8 |
                       Piece<unsigned char>(bytes + length - 1);
        }
        key.Length = length;
        return true;
    }
    template <class TPiece> static std::uint64_t Piece(const char* bytes) {
        TPiece piece;
        std::memcpy(&piece, bytes, sizeof piece);
        return piece;
    }
    static std::size_t SlotOf(const TKey& key) {
        // Multiplying spreads every byte of the name into the top bits.
        constexpr std::uint64_t Spread = 0x9e3779b97f4a7c15;
        const std::uint64_t mixed = ((key.Head * Spread) ^ key.Tail ^ key.Length) * Spread;
        return static_cast<std::size_t>(mixed >> (64 - SlotBits));
    }

    std::array<TKey, SlotCount> Slots{};
};

} // namespace kestrelx
