/*
 * Fixed tables pin down IsIntegerText and IsDecimalText, text by text. The last test then takes
 * these two as its reference: it fills lines with random tokens, lets the lexer read them with
 * each kernel in both dialects, and compares what IsClassicNumber and IsModernNumber make of a
 * token and its class. A wrong answer in the reference would mislead that comparison, so edge
 * cases belong in the tables first.
 */
#include "checker/integer_text.h"

#include "checker/random_changes.h"
#include "lexer/lexical_analyser.h"
#include "reading/kernel_dispatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

TEST(IntegerText, TellsWholeNumbersFromOtherTexts) {
    // The value is limited, not the count of digits: "$00000000FFFFFFFF" passes with sixteen,
    // while "$100000000" below fails with nine. Blanks may lead but not trail.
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
    // The decimal range is the same on both sides of zero, so "-2147483648" is refused like
    // "2147483648". A "$" number takes no sign.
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
    // No range applies here: "2147483648" passes, though it is no integer text. Digits may be
    // missing on one side of the point, not on both.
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
    // "$1F" and " 1" are refused here although IsIntegerText takes such forms, so neither test
    // covers the other.
    const std::vector<std::string> others = {
        "",    ".",   "+",    "-",    "+.",   "-.e1", "e3",  "1e",     "1e+", "1.2.3",
        "1..", "..5", "1e3.", "1e3e", "+-1",  "1-2",  " 1",  "1 ",     "$1F", "0x10",
        "inf", "nan", "1,5",  "1f",   "1.5f", "1e 3", "1d3", "1.5\x01"};
    for (const std::string& text : decimals) {
        EXPECT_TRUE(IsDecimalText(text)) << text;
    }
    for (const std::string& text : others) {
        // Printed with escapes, as one text holds a control byte.
        EXPECT_FALSE(IsDecimalText(text)) << ::testing::PrintToString(text);
    }
}

// A text of fewer bytes than the longest given, each one of the alphabet.
std::string RandomText(testing::TRandomNumbers& random, std::string_view alphabet,
                       std::uint64_t longest) {
    std::string text;
    // The length is compared before it is lowered, so 2 gives two bytes and 0 gives an empty text.
    for (std::uint64_t length = random.Next(longest); length-- > 0;) {
        text += random.Pick(alphabet);
    }
    return text;
}

// The class that stage 1 gives a token decides a number as the full tests
// do, with every kernel, wherever the token stands in the 64 bytes that a
// kernel reads at once and across them.
TEST(NumberText, TokenClassDecidesAsTheFullTests) {
    // "/" and ":" are the neighbours of "0" and "9" in ASCII, and "\xb0" is "0" with the top bit
    // set. No blank is among them, so a text stays one token.
    const std::string alphabet = std::string("0123456789+-$.eEaF/:") + "\x80\xb0\xff";
    testing::TRandomNumbers random(12345);
    for (const TTokenKernel kernel : TokenKernels()) {
        for (int line = 0; line < 400; ++line) {
            std::vector<std::string> texts;
            std::string map;
            while (map.size() < 300) {
                std::string text = RandomText(random, alphabet, 22);
                // An empty text yields no token and a leading "/" may open a comment; either would
                // put texts and tokens out of step.
                if (text.empty() || text.front() == '/') {
                    continue;
                }
                // One or two blanks vary where the next token starts within a block.
                map += text + std::string(1 + random.Next(2), ' ');
                texts.push_back(std::move(text));
            }
            for (const TMapDialect dialect : {TMapDialect::Classic, TMapDialect::Modern}) {
                TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, map, dialect,
                                       IndexBlocksOf(kernel));
                for (const std::string& text : texts) {
                    // The lexer already stands on the first token, so NextToken comes last. A
                    // mismatch ends the test, as later tokens would be compared with the wrong
                    // texts.
                    ASSERT_EQ(text, lexer.Token());
                    const bool classic = IsClassicNumber(lexer.Token(), lexer.Class());
                    const bool modern = IsModernNumber(lexer.Token(), lexer.Class());
                    EXPECT_EQ(IsIntegerText(text), classic) << ::testing::PrintToString(text);
                    // Both halves are needed: "$1F" is only an integer text, ".5" only a decimal
                    // one.
                    EXPECT_EQ(IsIntegerText(text) || IsDecimalText(text), modern)
                        << ::testing::PrintToString(text);
                    lexer.NextToken();
                }
            }
        }
    }
}

} // namespace
} // namespace kestrelx
