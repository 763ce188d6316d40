/*
 * Pins down which texts count as numbers in each map dialect and what double each one stands for.
 * The accepting tests come first, as fixed lists of texts. They then serve as the reference for
 * the later checks: the number decision made from a token's class must agree with them for every
 * token kernel, and NumberValue must give NaN for exactly the texts that both of them refuse. The
 * values themselves are checked against a table, against from_chars and, for short runs of digits,
 * against the reading from a 64-bit word.
 */
#include "lexer/number_rule.h"

#include "checker/random_changes.h"
#include "lexer/lexical_analyser.h"
#include "lexer/token_walk.h"
#include "reading/kernel_dispatch.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

TEST(IntegerText, TellsWholeNumbersFromOtherTexts) {
    // Blanks may lead but not trail, and leading zeros do not count towards the size. The decimal
    // range is symmetric, up to 2147483647 on either side of zero, while hexadecimal text runs up
    // to $FFFFFFFF.
    const std::vector<std::string> integers = {"0",
                                               "-0",
                                               "+7",
                                               "007",
                                               "$1F",
                                               "$ffffffff",
                                               "$00000000FFFFFFFF",
                                               "2147483647",
                                               "-2147483647",
                                               "  12",
                                               "000000000002147483647"};
    // -2147483648 would fit a signed 32-bit integer and is still refused. A minus before "$" is
    // refused too, and "$100000000" is one past the largest hexadecimal value.
    const std::vector<std::string> others = {
        "",           "0.5", "1e3", "-$1F", "$", "+",  "-",   "2147483648",          "-2147483648",
        "$100000000", "12a", "$fg", "0x10", " ", "1 ", "+-1", "99999999999999999999"};
    for (const std::string& text : integers) {
        EXPECT_TRUE(IsIntegerText(text)) << text;
    }
    for (const std::string& text : others) {
        EXPECT_FALSE(IsIntegerText(text)) << text;
    }
}

TEST(DecimalText, TellsDecimalNumbersFromOtherTexts) {
    // One digit on either side of the point is enough, and an exponent may follow a bare point, as
    // in "5.e1". There is no limit on size here, so 2147483648, which is no integer text, is a
    // decimal one.
    const std::vector<std::string> decimals = {"12",
                                               "-0.5",
                                               ".5",
                                               "5.",
                                               "+5",
                                               "-188.1081",
                                               "0.000001",
                                               "1e3",
                                               "1E3",
                                               "1e+3",
                                               "-2.5e-10",
                                               ".5E7",
                                               "5.e1",
                                               "007",
                                               "2147483648",
                                               "-2147483648",
                                               "123456789012345678901234567890.5"};
    // Unlike integer text, decimal text takes no leading blank and no "$". An exponent mark needs
    // at least one digit after it, and that exponent has to be whole.
    const std::vector<std::string> others = {
        "",    ".",   "+",    "-",    "+.",   "-.e1", "e3",  "1e",     "1e+", "1.2.3",
        "1..", "..5", "1e3.", "1e3e", "+-1",  "1-2",  " 1",  "1 ",     "$1F", "0x10",
        "inf", "nan", "1,5",  "1f",   "1.5f", "1e 3", "1d3", "1.5\x01"};
    for (const std::string& text : decimals) {
        EXPECT_TRUE(IsDecimalText(text)) << text;
    }
    for (const std::string& text : others) {
        EXPECT_FALSE(IsDecimalText(text)) << ::testing::PrintToString(text);
    }
}

// A text of fewer bytes than the longest given, each one of the alphabet.
std::string RandomText(testing::TRandomNumbers& random, std::string_view alphabet,
                       std::uint64_t longest) {
    std::string text;
    // The test looks at the length before it is decremented, so a length of 0 gives an empty text
    // and the unsigned counter is not used after it wraps.
    for (std::uint64_t length = random.Next(longest); length-- > 0;) {
        text += random.Pick(alphabet);
    }
    return text;
}

// The class that stage 1 gives a token decides a number as the full tests
// do, with every kernel, wherever the token stands in the 64 bytes that a
// kernel reads at once and across them.
TEST(NumberText, TokenClassDecidesAsTheFullTests) {
    // "/" and ":" are the ASCII neighbours of "0" and "9", and \xb0 is "0" with its high bit set,
    // so a sloppy digit test would show. No blank or quote is among the bytes, which keeps each
    // text a single token.
    const std::string alphabet = std::string("0123456789+-$.eEaF/:") + "\x80\xb0\xff";
    testing::TRandomNumbers random(12345);
    for (const TTokenKernel kernel : TokenKernels()) {
        for (int line = 0; line < 400; ++line) {
            std::vector<std::string> texts;
            std::string map;
            // Texts have at most 21 bytes, so the line ends up longer than four blocks of 64 bytes
            // and tokens can fall across the block ends.
            while (map.size() < 300) {
                std::string text = RandomText(random, alphabet, 22);
                // An empty text would make no token, and one that begins with "//" would turn the
                // rest of the line into a comment. Either would put the walk out of step with the
                // list of texts.
                if (text.empty() || text.front() == '/') {
                    continue;
                }
                // One or two blanks vary where the next token starts. The text has to be appended
                // here before it is moved from below.
                map += text + std::string(1 + random.Next(2), ' ');
                texts.push_back(std::move(text));
            }
            for (const TMapDialect dialect : {TMapDialect::Classic, TMapDialect::Modern}) {
                TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, map, dialect,
                                       IndexBlocksOf(kernel));
                testing::TTokenWalk walk(lexer);
                for (const std::string& text : texts) {
                    // Stops the test at the first mismatch, since every later text would be
                    // compared with the wrong token.
                    ASSERT_EQ(text, walk.Token());
                    // Handed over as callables, so that IsNumber itself decides whether to read
                    // the token's bytes at all.
                    const auto token = [&walk] { return walk.Token(); };
                    const auto first = [&walk] { return walk.Token().front(); };
                    const bool classic = IsNumber<TMapDialect::Classic>(walk.Class(), first, token);
                    const bool modern = IsNumber<TMapDialect::Modern>(walk.Class(), first, token);
                    EXPECT_EQ(IsIntegerText(text), classic) << ::testing::PrintToString(text);
                    // A modern map takes both kinds: "$1F" counts through the integer test alone,
                    // "0.5" through the decimal one alone.
                    EXPECT_EQ(IsIntegerText(text) || IsDecimalText(text), modern)
                        << ::testing::PrintToString(text);
                    walk.NextToken();
                }
            }
        }
    }
}

constexpr double Infinity = std::numeric_limits<double>::infinity();

TEST(NumberValue, ReadsEveryKindOfNumberText) {
    struct Case {
        std::string Text;
        double Expected;
    };
    // The edge cases sit next to the limits of a double. 9007199254740993 is 2^53 + 1, halfway
    // between two doubles, and goes to the even one, 2^53. "0.001e311" has an exponent beyond the
    // range but is 1e308, while "0.01e311" is 1e309 and overflows. 2.4703282292062328e-324 lies
    // just above half the smallest nonzero value and rounds up to it; 2e-324 lies below that half
    // and becomes zero.
    const std::vector<Case> cases = {
        // Integer text.
        {"0", 0.0},
        {"-0", -0.0},
        {"+7", 7.0},
        {"007", 7.0},
        {"-12", -12.0},
        {"  12", 12.0},
        {"  -3", -3.0},
        {"2147483647", 2147483647.0},
        {"-2147483647", -2147483647.0},
        {"000000000002147483647", 2147483647.0},
        // Hexadecimal text.
        {"$0", 0.0},
        {"$1F", 31.0},
        {"$1f", 31.0},
        {"$ffffffff", 4294967295.0},
        {"$00000000FFFFFFFF", 4294967295.0},
        {"  $10", 16.0},
        // Decimal text, rounded to the nearest value.
        {"-0.5", -0.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.5", -0.5},
        {"+.25", 0.25},
        {"0.1", 0.1},
        {"-188.1081", -188.1081},
        {"1e3", 1000.0},
        {"1E+3", 1000.0},
        {"5.e1", 50.0},
        {".5E7", 5e6},
        {"-2.5e-10", -2.5e-10},
        {"-0.00000000000000006123233995736766", -6.123233995736766e-17},
        {"2147483648", 2147483648.0},
        {"-2147483648", -2147483648.0},
        {"9007199254740993", 9007199254740992.0},
        {"99999999999999999999", 1e20},
        {"123456789012345678901234567890.5", 1.2345678901234568e29},
        {"0e99999", 0.0},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"0.001e311", 1e308},
        {"4.9e-324", std::numeric_limits<double>::denorm_min()},
        {"2.4703282292062328e-324", std::numeric_limits<double>::denorm_min()},
        // Beyond the largest finite value, and below the smallest nonzero one.
        {"1e400", Infinity},
        {"-1e400", -Infinity},
        {"1.7976931348623159e308", Infinity},
        {"0.01e311", Infinity},
        {std::string(400, '9'), Infinity},
        {"-" + std::string(400, '9') + ".5", -Infinity},
        {"1e99999999999999999999", Infinity},
        {"1e-400", 0.0},
        {"-1e-400", -0.0},
        {"2e-324", 0.0},
        {"100000e-330", 0.0},
        {"-0.0001e-321", -0.0},
        {"1e-99999999999999999999", 0.0},
    };
    for (const Case& c : cases) {
        const double value = NumberValue(c.Text);
        EXPECT_EQ(c.Expected, value) << c.Text;
        // 0.0 and -0.0 compare equal, so the sign of a zero needs a check of its own.
        EXPECT_EQ(std::signbit(c.Expected), std::signbit(value)) << c.Text;
    }
}

// Short decimals take a quicker way than long ones: both must give the
// value that from_chars reads, on both sides of zero.
TEST(NumberValue, AgreesWithFromCharsForDecimalsOfEveryLength) {
    // A fixed seed makes a failure repeatable with the same standard library.
    std::mt19937 random(22);
    std::uniform_int_distribution<int> digit(0, 9);
    // Twenty digits can exceed what 64 bits hold, so the lengths cover both short and long
    // decimals.
    std::uniform_int_distribution<std::size_t> length(1, 20);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const std::size_t digits = length(random);
        for (std::size_t i = 0; i < digits; ++i) {
            text += static_cast<char>('0' + digit(random));
        }
        // The point may land before the first digit or after the last: "1234" can become ".1234"
        // or "1234.". With at least one digit present, the result is a decimal text in each case.
        text.insert(std::uniform_int_distribution<std::size_t>(0, digits)(random), 1, '.');
        double expected = 0;
        // from_chars takes no leading plus, so it reads the unsigned text, and the signs are added
        // for NumberValue afterwards. Rounding to nearest is symmetric, so the negated value is
        // exact for the negative text.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        EXPECT_EQ(expected, NumberValue(text)) << text;
        EXPECT_EQ(-expected, NumberValue("-" + text)) << text;
        EXPECT_EQ(expected, NumberValue("+" + text)) << text;
    }
}

// The value is given to exactly the texts that one of the dialects takes for
// a number (a modern map takes every run of digits, of any length, as
// decimal text), and to no other: every text of up to five bytes from an
// alphabet of the bytes that number texts are made of.
TEST(NumberValue, HasAValueForExactlyTheNumberTexts) {
    const std::string alphabet = "07+-.eE$f ";
    constexpr std::size_t LongestText = 5;
    std::vector<std::string> texts = {""};
    // The list is also the work queue: each text shorter than five bytes appends its ten
    // extensions, which the loop reaches later. It ends after 1 + 10 + 100 + 1000 + 10000 + 100000
    // = 111111 texts.
    for (std::size_t first = 0; first < texts.size(); ++first) {
        // Has to be a copy, because push_back below may move the list's storage and leave a
        // reference dangling.
        const std::string text = texts[first];
        const bool isNumber = IsIntegerText(text) || IsDecimalText(text);
        EXPECT_EQ(isNumber, !std::isnan(NumberValue(text))) << '"' << text << '"';
        if (text.size() < LongestText) {
            for (const char c : alphabet) {
                texts.push_back(text + c);
            }
        }
    }
    // Words that from_chars would read as infinity or NaN, and hexadecimal forms outside the rule,
    // most of them beyond the reach of the alphabet above.
    for (const std::string text :
         {"inf", "-inf", "nan", "+nan", "infinity", "0x10", "$100000000"}) {
        EXPECT_TRUE(std::isnan(NumberValue(text))) << text;
    }
}

// The word reading gives NumberValue's value, the sign of zero included, to
// every text it takes; the bytes after the text in the word do not count.
TEST(NumberValue, DigitsReadAsAWordHaveTheirValue) {
    for (const std::string text :
         {"0", "-0", "+0", "7", "-7", "-12", "123", "-123", "+999", "9999", "-1728", "+42", "00012",
          "12345678", "-1234567", "+9999999", "-0000001"}) {
        ASSERT_TRUE(FitsDigitsWord(text.size())) << text;
        // A "9" after the text would change the value if the length were ignored: "7" would read
        // as 79999999.
        for (const char after : {' ', '9', '\xff'}) {
            std::string bytes = text + std::string(8, after);
            std::uint64_t word = 0;
            // Runs from byte 7 down to byte 0, so the first character ends up in the lowest byte
            // on any machine: "-12" followed by blanks gives 0x202020202032312D. Without the cast,
            // \xff could be sign-extended and overwrite the bytes already gathered.
            for (std::size_t at = 8; at-- > 0;) {
                word = word << 8 | static_cast<unsigned char>(bytes[at]);
            }
            const double value = DigitsValue(word, text.size());
            EXPECT_EQ(NumberValue(text), value) << text;
            EXPECT_EQ(std::signbit(NumberValue(text)), std::signbit(value)) << text;
        }
    }
    // Eight bytes is the limit, and a sign uses up one of them, so "-1234567" is as long as a
    // signed text can be.
    EXPECT_FALSE(FitsDigitsWord(9));
}

} // namespace
} // namespace kestrelx
