// The classes of a byte from its two halves, as simdjson finds the structure
// of JSON: each class is a bit, set in the entry of the low half and in the
// entry of the high half of every byte of the class, so that the two
// entries, looked up by a byte shuffle each, have the byte's classes in
// common. The kernels with a byte shuffle of 16-byte lanes (kernel_avx2.cpp,
// kernel_avx512.cpp) take their masks from these tables.
#pragma once

#include <cstddef>

namespace kestrelx {

// The classes of a block's masks, each a set of low halves by a set of high
// halves.
enum TNibbleClassBit : unsigned {
    DigitNibbles,          // 0x30-0x39
    SignNibbles,           // 0x2B, 0x2D
    PointNibbles,          // 0x2E
    ExponentNibbles,       // 0x45, 0x65
    TabLineEndNibbles,     // 0x09, 0x0A, 0x0D
    SpaceNibbles,          // 0x20
    QuoteSlashNibbles,     // 0x22, 0x2F
    CarriageReturnNibbles, // 0x0D
};

constexpr unsigned NibbleBit(TNibbleClassBit bit) {
    return 1U << bit;
}

inline constexpr unsigned BlankNibbleBits = NibbleBit(TabLineEndNibbles) | NibbleBit(SpaceNibbles);
inline constexpr unsigned NumberNibbleBits = NibbleBit(DigitNibbles) | NibbleBit(SignNibbles) |
                                             NibbleBit(PointNibbles) | NibbleBit(ExponentNibbles);

// A table for a vector of the given width, its 16 entries repeated in every
// 16-byte lane, as a shuffle looks them up within the lane. A byte from 0x80
// on finds no class: the shuffle gives 0 for it in the table of low halves.
template <std::size_t Width> struct alignas(Width) TNibbleTable { unsigned char Bytes[Width]; };

constexpr void AddNibbleBits(unsigned char& entry, unsigned bits) {
    entry = static_cast<unsigned char>(entry | bits);
}

template <std::size_t Width> constexpr TNibbleTable<Width> LowNibbleTable() {
    TNibbleTable<Width> table{};
    for (std::size_t lane = 0; lane < Width; lane += 16) {
        unsigned char* low = table.Bytes + lane;
        for (unsigned digit = 0; digit <= 9; ++digit) {
            AddNibbleBits(low[digit], NibbleBit(DigitNibbles));
        }
        AddNibbleBits(low[0xB], NibbleBit(SignNibbles));
        AddNibbleBits(low[0xD], NibbleBit(SignNibbles));
        AddNibbleBits(low[0xE], NibbleBit(PointNibbles));
        AddNibbleBits(low[0x5], NibbleBit(ExponentNibbles));
        AddNibbleBits(low[0x9], NibbleBit(TabLineEndNibbles));
        AddNibbleBits(low[0xA], NibbleBit(TabLineEndNibbles));
        AddNibbleBits(low[0xD], NibbleBit(TabLineEndNibbles) | NibbleBit(CarriageReturnNibbles));
        AddNibbleBits(low[0x0], NibbleBit(SpaceNibbles));
        AddNibbleBits(low[0x2], NibbleBit(QuoteSlashNibbles));
        AddNibbleBits(low[0xF], NibbleBit(QuoteSlashNibbles));
    }
    return table;
}

template <std::size_t Width> constexpr TNibbleTable<Width> HighNibbleTable() {
    TNibbleTable<Width> table{};
    for (std::size_t lane = 0; lane < Width; lane += 16) {
        unsigned char* high = table.Bytes + lane;
        AddNibbleBits(high[0x0], NibbleBit(TabLineEndNibbles) | NibbleBit(CarriageReturnNibbles));
        AddNibbleBits(high[0x2], NibbleBit(SignNibbles) | NibbleBit(PointNibbles) |
                                     NibbleBit(SpaceNibbles) | NibbleBit(QuoteSlashNibbles));
        AddNibbleBits(high[0x3], NibbleBit(DigitNibbles));
        AddNibbleBits(high[0x4], NibbleBit(ExponentNibbles));
        AddNibbleBits(high[0x6], NibbleBit(ExponentNibbles));
    }
    return table;
}

} // namespace kestrelx
