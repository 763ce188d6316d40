// The classes of a byte from its two halves, as simdjson finds the structure
// of JSON: each nibble class is a bit, set in the entry of the low half and in
// the entry of the high half of every byte of the class, so that the two
// entries, looked up by a byte shuffle each, have the byte's classes in
// common. The kernels with a byte shuffle of 16-byte lanes (kernel_avx2.cpp,
// kernel_avx512.cpp) take their masks from these tables.
//
// A nibble class must be every low half it has by every high half it has,
// so each is a part of a class of byte_classes.h, cut by its high halves; the
// tables are made from ByteClasses and checked against it at compile time.
// They give every class of bytes but the line feeds, and the NULs among the
// double quotes and slashes, which the kernels find by a compare.
#pragma once

#include "reading/byte_classes.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kestrelx {

enum TNibbleClassBit : unsigned {
    DigitNibbles,
    SignNibbles,
    PointNibbles,
    ExponentNibbles,
    TabLineEndNibbles,
    SpaceNibbles,
    QuoteSlashNibbles,
    CarriageReturnNibbles,
    NibbleClassCount,
};

// A nibble class: the bytes of a byte class whose high half is one of the
// given set (a bit for each high half).
struct TNibbleClass {
    TByteClassBit Of;
    std::uint16_t HighHalves;
};

inline constexpr std::uint16_t AnyHighHalf = 0xFFFF;

constexpr std::uint16_t HighHalf(unsigned half) {
    return static_cast<std::uint16_t>(1U << half);
}

inline constexpr std::array<TNibbleClass, NibbleClassCount> NibbleClasses = {{
    {DigitByte, AnyHighHalf},
    {SignByte, AnyHighHalf},
    {PointByte, AnyHighHalf},
    // The exponent letters: the letters among the number text.
    {NumberTextByte, HighHalf(0x4) | HighHalf(0x6)},
    {BlankByte, HighHalf(0x0)},
    {BlankByte, HighHalf(0x2)},
    {QuoteSlashOrNulByte, HighHalf(0x2)},
    {CarriageReturnByte, AnyHighHalf},
}};

inline constexpr unsigned NibbleValues = 16;
inline constexpr unsigned HalfBits = 4;

constexpr bool IsOfNibbleClass(unsigned byte, TNibbleClassBit bit) {
    const TNibbleClass& nibbleClass = NibbleClasses[bit];
    return IsOfByteClass(static_cast<unsigned char>(byte), nibbleClass.Of) &&
           ((nibbleClass.HighHalves >> (byte >> HalfBits)) & 1U) != 0;
}

// The entries of the two tables: each nibble class's bit in the entry of every
// low half, and of every high half, that a byte of the class has.
struct TNibbleEntries {
    std::array<std::uint8_t, NibbleValues> Low{};
    std::array<std::uint8_t, NibbleValues> High{};
};

inline constexpr TNibbleEntries NibbleEntries = [] {
    TNibbleEntries entries;
    for (unsigned bit = 0; bit < NibbleClassCount; ++bit) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            if (IsOfNibbleClass(byte, static_cast<TNibbleClassBit>(bit))) {
                entries.Low[byte % NibbleValues] |= static_cast<std::uint8_t>(1U << bit);
                entries.High[byte >> HalfBits] |= static_cast<std::uint8_t>(1U << bit);
            }
        }
    }
    return entries;
}();

// The nibble classes of a byte as the two shuffles find them: a byte from 0x80
// on finds none, as the shuffle gives 0 for it in the table of low halves.
constexpr unsigned NibbleClassesOf(unsigned byte) {
    constexpr unsigned ShuffleZeroes = 0x80;
    if (byte >= ShuffleZeroes) {
        return 0;
    }
    return NibbleEntries.Low[byte % NibbleValues] & NibbleEntries.High[byte >> HalfBits];
}

// Each byte is of the nibble classes that the shuffles find for it.
constexpr bool NibbleTablesAreExact() {
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < NibbleClassCount; ++bit) {
            const auto nibbleClass = static_cast<TNibbleClassBit>(bit);
            if (IsOfNibbleClass(byte, nibbleClass) != ((NibbleClassesOf(byte) >> bit) & 1U)) {
                return false;
            }
        }
    }
    return true;
}
static_assert(NibbleTablesAreExact(), "a nibble class is not its low halves by its high halves");

// The nibble classes that make up each class of bytes: those within it.
inline constexpr auto NibbleBitsOfClass = [] {
    std::array<unsigned, ByteClassCount> nibbleBits{};
    for (unsigned byteClass = 0; byteClass < ByteClassCount; ++byteClass) {
        for (unsigned bit = 0; bit < NibbleClassCount; ++bit) {
            bool within = true;
            for (unsigned byte = 0; byte < 256; ++byte) {
                within = within && (!IsOfNibbleClass(byte, static_cast<TNibbleClassBit>(bit)) ||
                                    IsOfByteClass(static_cast<unsigned char>(byte),
                                                  static_cast<TByteClassBit>(byteClass)));
            }
            nibbleBits[byteClass] |= within ? 1U << bit : 0U;
        }
    }
    return nibbleBits;
}();

constexpr unsigned NibbleBitsOf(TByteClassBit byteClass) {
    return NibbleBitsOfClass[byteClass];
}

// The one nibble class of a class of bytes that is one, for a mask that is
// one bit of the classes.
consteval TNibbleClassBit SoleNibbleClassOf(TByteClassBit byteClass) {
    const unsigned bits = NibbleBitsOf(byteClass);
    if (bits == 0 || (bits & (bits - 1)) != 0) {
        throw "the class of bytes is not one nibble class";
    }
    return static_cast<TNibbleClassBit>(std::countr_zero(bits));
}

// A table for a vector of the given width, its 16 entries repeated in every
// 16-byte lane, as a shuffle looks them up within the lane.
template <std::size_t Width> struct alignas(Width) TNibbleTable { unsigned char Bytes[Width]; };

template <std::size_t Width>
constexpr TNibbleTable<Width> NibbleTable(const std::array<std::uint8_t, NibbleValues>& entries) {
    TNibbleTable<Width> table{};
    for (std::size_t place = 0; place < Width; ++place) {
        table.Bytes[place] = entries[place % NibbleValues];
    }
    return table;
}

template <std::size_t Width> constexpr TNibbleTable<Width> LowNibbleTable() {
    return NibbleTable<Width>(NibbleEntries.Low);
}

template <std::size_t Width> constexpr TNibbleTable<Width> HighNibbleTable() {
    return NibbleTable<Width>(NibbleEntries.High);
}

} // namespace kestrelx
