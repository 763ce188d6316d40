#include "lexer/lexical_analyser.h"
#include "lexer/token_walk.h"

#include "common/failures.h"
#include "reading/map_input.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kestrelx {
namespace {

struct TLexed {
    std::string Token;
    std::int64_t LineNumber;
    std::int64_t Column;
    bool operator==(const TLexed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TLexed& lexed) {
    return out << "{\"" << lexed.Token << "\", " << lexed.LineNumber << ", " << lexed.Column << "}";
}

// The column of the line held after a token where the reading goes on: 1
// after a token that ended its line.
std::int64_t ColumnAfter(const TLexicalAnalyser::TTokenPlace& place) {
    return place.NextLineBegun ? 1 : place.Column + place.Consumed;
}

// Every token up to and including the end-of-input token, which consumes
// nothing.
std::vector<TLexed> LexAll(TLexicalAnalyser& lexer) {
    testing::TTokenWalk walk(lexer);
    std::vector<TLexed> tokens;
    for (;; walk.NextToken()) {
        const TLexicalAnalyser::TTokenPlace place = walk.Place();
        tokens.push_back({std::string(walk.Token()), place.Line, ColumnAfter(place)});
        if (walk.Token().empty() && place.Consumed == 0) {
            return tokens;
        }
        if (tokens.size() > 10000) {
            ADD_FAILURE() << "no end of input";
            return tokens;
        }
    }
}

std::vector<TLexed> Lex(std::string_view text, TMapDialect dialect = TMapDialect::Classic) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, text, dialect);
    return LexAll(lexer);
}

std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    for (const TLexed& lexed : Lex(text)) {
        tokens.push_back(lexed.Token);
    }
    return tokens;
}

// The start column that positions show: derived from Column and the length
// of the token.
std::int64_t StartColumn(const TLexed& lexed) {
    const auto start = lexed.Column - 1 - static_cast<std::int64_t>(lexed.Token.size());
    return start < 0 ? lexed.Column - 1 : start;
}

TEST(LexicalAnalyser, CountsLinesAndNumbersTokens) {
    struct TCase {
        std::string Input;
        std::vector<std::pair<std::string, std::int64_t>> Tokens; // the last one is empty
    };
    const std::vector<TCase> cases = {
        {"", {{"", 1}}},
        {"\r\n", {{"", 1}}},
        {"a", {{"a", 1}, {"", 1}}},
        {"a\r\n", {{"a", 1}, {"", 1}}},
        {"a\r\nb", {{"a", 1}, {"b", 2}, {"", 2}}},
        {"a\r\nb\r\n", {{"a", 1}, {"b", 2}, {"", 2}}},
        {"a\r\nb\r\n\r\n", {{"a", 1}, {"b", 2}, {"", 3}}},
        {"a\r\rb", {{"a", 1}, {"b", 3}, {"", 3}}},
        {"a\nb\n", {{"a", 1}, {"b", 1}, {"", 1}}},
        {"a\n\rb", {{"a", 1}, {"b", 2}, {"", 2}}},
        {"a\r\n\x1a\r\nb", {{"a", 1}, {"", 1}}},
        {"x\ry", {{"x", 1}, {"y", 2}, {"", 2}}},
        {" \t \r\n\r\n  \r\n", {{"", 3}}},
        {"{ // comment\r\nfoo\r\n", {{"{", 1}, {"foo", 2}, {"", 2}}},
        {"a\r\n// one\r\n// two\r\nb // three", {{"a", 1}, {"b", 4}, {"", 4}}},
        {"a\r\n// last", {{"a", 1}, {"", 2}}},
        {"/\r\nfoo", {{"/", 1}, {"foo", 2}, {"", 2}}},
    };
    for (const TCase& c : cases) {
        std::vector<std::pair<std::string, std::int64_t>> got;
        for (const TLexed& lexed : Lex(c.Input)) {
            got.emplace_back(lexed.Token, lexed.LineNumber);
        }
        EXPECT_EQ(c.Tokens, got) << "input: " << ::testing::PrintToString(c.Input);
    }
}

// In modern maps a line feed alone ends a line too; everything else about
// lines is as in the classic ones.
TEST(LexicalAnalyser, LineFeedAloneEndsALineInModernMaps) {
    using namespace std::string_literals;
    struct TCase {
        std::string Input;
        std::vector<TLexed> Tokens;     // the last one is empty
        std::vector<std::string> Lines; // the line held after each token
    };
    const std::vector<TCase> cases = {
        {"a\nb\n", {{"a", 1, 1}, {"b", 2, 2}, {"", 2, 2}}, {"b", "b", "b"}},
        {"a\rb", {{"a", 1, 1}, {"b", 2, 2}, {"", 2, 2}}, {"b", "b", "b"}},
        {"a\r\nb\r\n", {{"a", 1, 1}, {"b", 2, 2}, {"", 2, 2}}, {"b", "b", "b"}},
        {"a\n\rb", {{"a", 1, 1}, {"b", 3, 2}, {"", 3, 2}}, {"", "b", "b"}},
        {"a\n\r\nb\r\rc\n\n",
         {{"a", 1, 1}, {"b", 3, 1}, {"c", 5, 1}, {"", 6, 1}},
         {"", "", "", ""}},
        {"\n", {{"", 1, 1}}, {""}},
        {"\n\n", {{"", 2, 1}}, {""}},
        {"x y\nz", {{"x", 1, 3}, {"y", 1, 1}, {"z", 2, 2}, {"", 2, 2}}, {"x y", "z", "z", "z"}},
        {"\"ab\ncd\"\n", {{"\"ab", 1, 1}, {"cd\"", 2, 4}, {"", 2, 4}}, {"cd\"", "cd\"", "cd\""}},
        {"a // c\nb", {{"a", 1, 3}, {"b", 2, 2}, {"", 2, 2}}, {"a // c", "b", "b"}},
        {"/\nb", {{"/", 1, 1}, {"b", 2, 2}, {"", 2, 2}}, {"b", "b", "b"}},
        {"a\n\x1a\nb", {{"a", 1, 2}, {"", 1, 2}}, {"a", "a"}},
        {"a\0b\nc"s, {{"a", 1, 3}, {"b", 1, 1}, {"c", 2, 2}, {"", 2, 2}}, {"a\0b"s, "c", "c", "c"}},
    };
    for (const TCase& c : cases) {
        TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, c.Input, TMapDialect::Modern);
        testing::TTokenWalk walk(lexer);
        std::vector<TLexed> tokens;
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < c.Tokens.size(); ++i, walk.NextToken()) {
            const TLexicalAnalyser::TTokenPlace place = walk.Place();
            tokens.push_back({std::string(walk.Token()), place.Line, ColumnAfter(place)});
            // After a token that ended its line the next line is held, whose
            // bytes no message shows.
            lines.push_back(place.NextLineBegun ? c.Lines[i] : walk.LineBytes(0, 100));
        }
        EXPECT_EQ(c.Tokens, tokens) << "input: " << ::testing::PrintToString(c.Input);
        EXPECT_EQ(c.Lines, lines) << "input: " << ::testing::PrintToString(c.Input);
        EXPECT_EQ("", walk.Token()) << "input: " << ::testing::PrintToString(c.Input);
    }
}

TEST(LexicalAnalyser, SplitsTokens) {
    struct TCase {
        std::string Input;
        std::vector<std::string> Tokens; // without the end-of-input token
    };
    const std::vector<TCase> cases = {
        {"a\tb  c", {"a", "b", "c"}},
        {"{abc} (1", {"{abc}", "(1"}},
        {"\"abc\r\nd", {"\"abc", "d"}},
        {"\"abc", {"\"abc"}},
        {"x \"\r\ny", {"x", "\"", "y"}},
        {"\"\" x", {"\"\"", "x"}},
        {"\"ab\"cd e", {"\"ab\"", "cd", "e"}},
        {"\"ab\ncd\"\r\n", {"\"ab\n", "cd\""}},
        {"\"a // b\" c", {"\"a // b\"", "c"}},
        {"/", {"/"}},
        {"/ abc def", {"/", "abc", "def"}},
        {"/x y", {"/x", "y"}},
        {"a/b abc//def", {"a/b", "abc//def"}},
        {"ab\"c d", {"ab\"c", "d"}},
        {"\v\f", {"\v\f"}},
        {"\xff\x80 \x01", {"\xff\x80", "\x01"}},
    };
    for (const TCase& c : cases) {
        std::vector<std::string> expected = c.Tokens;
        expected.emplace_back();
        EXPECT_EQ(expected, Tokens(c.Input)) << "input: " << ::testing::PrintToString(c.Input);
    }
}

TEST(LexicalAnalyser, NulEndsTheTokenBeingRead) {
    using namespace std::string_literals;
    struct TCase {
        std::string Input;
        std::vector<std::string> Tokens; // every token until the real end of input
    };
    const std::vector<TCase> cases = {
        {"\0ab"s, {"", "ab", ""}},
        {"ab\0cd e"s, {"ab", "cd", "e", ""}},
        {"\"ab\0cd\" e"s, {"\"ab", "cd\"", "e", ""}},
        {"/\0ab c"s, {"/ab", "c", ""}},
        {"/\0"s, {"/", ""}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(c.Tokens, Tokens(c.Input)) << "input: " << ::testing::PrintToString(c.Input);
    }
}

TEST(LexicalAnalyser, QuotedTokenEndsAtItsFirstStopWhereverItStands) {
    using namespace std::string_literals;
    // Bytes that a quoted token runs over, high and control ones among them.
    const std::string filler = "a\x80\xff\x01!#\t \x7f\x0b\xa2\x8a"s;
    struct TStop {
        std::string After;             // what follows the token's bytes
        std::string Ending;            // what of it ends the token
        std::vector<std::string> Rest; // the tokens after it
    };
    const std::vector<TStop> stops = {
        {"\" x", "\"", {"x", ""}},
        {"\ny\r\n", "\n", {"y", ""}},
        {"\0z"s, "", {"z", ""}},
        {"\r\nw", "", {"w", ""}},
        {"", "", {""}},
    };
    for (std::size_t length = 0; length <= 3 * filler.size(); ++length) {
        std::string body;
        for (std::size_t i = 0; i < length; ++i) {
            body += filler[i % filler.size()];
        }
        for (const TStop& stop : stops) {
            std::vector<std::string> expected = {"\"" + body + stop.Ending};
            expected.insert(expected.end(), stop.Rest.begin(), stop.Rest.end());
            const std::string input = "\"" + body + stop.After;
            EXPECT_EQ(expected, Tokens(input)) << "input: " << ::testing::PrintToString(input);
        }
    }
}

TEST(LexicalAnalyser, StartColumnFollowsHowTheTokenEnded) {
    struct TCase {
        std::string Input;
        std::size_t TokenIndex;
        std::int64_t StartColumn;
    };
    const std::string longToken(300, 'x');
    const std::vector<TCase> cases = {
        {"  abc def", 0, 3},         // plain, ended by a blank
        {"  abc\r\nz", 0, 0},        // plain, ended by its line's end
        {"  abc", 0, 2},             // plain, ended by the end of input
        {"  \"ab\" x", 0, 2},        // quoted, closed
        {"  \"ab\"\r\nx", 0, 2},     // quoted, closed as the line's last character
        {"  \"ab\ncd\r\n", 0, 2},    // quoted, closed by a line feed
        {"  \"ab\r\nx", 0, 0},       // quoted, cut off by its line's end
        {"  \"ab", 0, 2},            // quoted, cut off by the end of input
        {"ab cd", 2, 5},             // the end-of-input token
        {longToken + " y ", 1, 302}, // after a long token
    };
    for (const TCase& c : cases) {
        const std::vector<TLexed> lexed = Lex(c.Input);
        ASSERT_LT(c.TokenIndex, lexed.size());
        EXPECT_EQ(c.StartColumn, StartColumn(lexed[c.TokenIndex]))
            << "input: " << ::testing::PrintToString(c.Input);
    }
}

TEST(LexicalAnalyser, KeepsReturningTheEmptyTokenAtTheEnd) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, "a\r\n\r\n");
    testing::TTokenWalk walk(lexer);
    EXPECT_EQ("a", walk.Token());
    for (int i = 0; i < 3; ++i) {
        walk.NextToken();
        EXPECT_EQ("", walk.Token());
        EXPECT_EQ(2, walk.LineNumber());
    }
}

// An empty view need not point anywhere; it is still the empty text, which
// reads as one empty line.
TEST(LexicalAnalyser, EmptyViewIsTheEmptyText) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, std::string_view());
    testing::TTokenWalk walk(lexer);
    EXPECT_EQ("", walk.Token());
    EXPECT_EQ(1, walk.LineNumber());
}

TEST(LexicalAnalyser, ReadsLongLinesAndTokens) {
    const std::string longToken(1 << 20, 'q');
    const std::string text = "a " + longToken + " b\r\n\"" + longToken + "\r\nc";
    const std::vector<std::string> expected = {"a", longToken, "b", "\"" + longToken, "c", ""};
    EXPECT_EQ(expected, Tokens(text));
}

// A line of a quoted token of the given count of "q" between its quotes,
// then another token. Built by appends: GCC 12 at -O3 warns of an overlap
// that a sum of a literal and a string cannot have.
std::string LongQuotedLine(std::size_t length) {
    std::string line(1, '"');
    line.append(length, 'q');
    line.append("\" x\r\n");
    return line;
}

// Every steps-th token, gone on to without a look for the index's end, as
// the planes of a brush go on: a cursor on a lookahead sentinel reads as no
// byte and no number, and is moved to its token before the token is read.
// At the end of the input the reading stays.
std::vector<TLexed> LexAllSkipping(TLexicalAnalyser& lexer, std::size_t steps) {
    std::vector<TLexed> tokens;
    TTokenCursor cursor = lexer.FirstToken();
    for (;;) {
        if (cursor.PastIndex()) {
            EXPECT_EQ(TTokenClass::Stored, lexer.Class(cursor));
            EXPECT_FALSE(lexer.TokenIsByte(cursor, '('));
            EXPECT_EQ(0U, lexer.FirstEightBytes(cursor));
            cursor = lexer.IndexUpTo(cursor);
        }
        const TLexicalAnalyser::TTokenPlace place = lexer.Place(cursor);
        tokens.push_back({std::string(lexer.Token(cursor)), place.Line, ColumnAfter(place)});
        if (lexer.Token(cursor).empty() && place.Consumed == 0) {
            for (std::size_t step = 0; step < steps; ++step) {
                cursor.Skip();
            }
            cursor = lexer.IndexUpTo(cursor);
            EXPECT_EQ(tokens.back().Token, lexer.Token(cursor));
            EXPECT_EQ(tokens.back().LineNumber, lexer.Place(cursor).Line);
            return tokens;
        }
        for (std::size_t step = 0; step < steps; ++step) {
            cursor.Skip();
        }
        if (tokens.size() > 10000) {
            ADD_FAILURE() << "no end of input";
            return tokens;
        }
    }
}

// The tokens that LexAllSkipping reads of those given: every steps-th, and
// the end-of-input token.
std::vector<TLexed> EveryNth(const std::vector<TLexed>& tokens, std::size_t steps) {
    std::vector<TLexed> chosen;
    for (std::size_t at = 0; at < tokens.size(); at += steps) {
        chosen.push_back(tokens[at]);
    }
    if ((tokens.size() - 1) % steps != 0) {
        chosen.push_back(tokens.back());
    }
    return chosen;
}

// Reading a file in small pieces puts the end of the data read at every
// place of every line and token, and the kernels' blocks of 64 bytes
// anywhere after it; what the lexer delivers must not change.
TEST(LexicalAnalyser, BlockBoundariesChangeNothing) {
    using namespace std::string_literals;
    const std::vector<std::string> inputs = {
        "{\r\n\"classname\" \"worldspawn\"\r\n// note\r\n( 1 2 3 ) x/y 0.5\r\n}\r\n"s,
        "a\r\rb\n\rc\r\n\r\n"s,
        "a\nb\n\n\rc\r\n\nd"s,
        "\"quoted\r\n\"ab\ncd\" / /x //c\r\nz"s,
        "/\0ab \0 q\r\n\"\0\" r"s,
        "tail\r"s,
        "tail\r\n\x1a ignored"s,
        ""s,
    };
    testing::TTempFolder folder;
    for (const TMapDialect dialect : {TMapDialect::Classic, TMapDialect::Modern}) {
        for (std::string input : inputs) {
            // Long enough for the kernels, which read 64 bytes and the one after.
            for (std::size_t copies = 0; copies < 4; ++copies) {
                input = input + input;
            }
            const std::vector<TLexed> expected = Lex(input, dialect);
            const std::string path = folder.Write("blocks.map", input);
            for (const std::size_t blockSize :
                 {1U, 2U, 3U, 5U, 7U, 9U, 63U, 64U, 65U, 66U, 127U, 130U}) {
                TLexicalAnalyser lexer(path, dialect, blockSize);
                EXPECT_EQ(expected, LexAll(lexer))
                    << "input: " << ::testing::PrintToString(input) << " block size " << blockSize
                    << " modern " << (dialect == TMapDialect::Modern);
                lexer.Close();
                // As a plane goes on: one, two or three tokens at a time,
                // each read only once a test has passed on it.
                for (const std::size_t steps : {1U, 2U, 3U}) {
                    TLexicalAnalyser skipping(path, dialect, blockSize);
                    EXPECT_EQ(EveryNth(expected, steps), LexAllSkipping(skipping, steps))
                        << "input: " << ::testing::PrintToString(input) << " block size "
                        << blockSize << " modern " << (dialect == TMapDialect::Modern) << ", steps "
                        << steps;
                    skipping.Close();
                }
            }
            TLexicalAnalyser fromText(TLexicalAnalyser::FromText{}, input, dialect);
            EXPECT_EQ(EveryNth(expected, 3), LexAllSkipping(fromText, 3))
                << "input: " << ::testing::PrintToString(input) << ", in memory";
        }
    }
}

// The memory that a map leaves for the next one on its thread holds that
// map's bytes, tokens and classes: the next map reads as if it had the
// memory fresh, whether the first was longer or shorter, had tokens kept
// apart or grew the window with a token longer than a read.
TEST(LexicalAnalyser, MemoryLeftByAMapChangesNothingForTheNext) {
    using namespace std::string_literals;
    std::string planes;
    for (int plane = 0; plane < 400; ++plane) {
        planes += "( 1 -2 3.5 ) ( \"q\" /\0x ) tex 0 0 0 1 1\r\n";
    }
    const std::vector<std::string> inputs = {
        planes,
        "{\r\n\"classname\" \"worldspawn\"\r\n// note\r\n( 1 2 3 ) x/y 0.5\r\n}\r\n"s,
        "/\0ab \0 q\r\n\"\0\" r"s,
        LongQuotedLine(3 * TLexicalAnalyser::DefaultBlockSize),
        "tail\r"s,
        ""s,
        planes.substr(0, 1000),
    };
    testing::TTempFolder folder;
    for (const TMapDialect dialect : {TMapDialect::Classic, TMapDialect::Modern}) {
        TLexicalAnalyser::TReusedMemory memory;
        for (const std::string& input : inputs) {
            const std::string path = folder.Write("reused.map", input);
            for (const std::size_t steps : {1U, 3U}) {
                TLexicalAnalyser lexer(std::make_unique<TMapInput>(path), dialect, &memory);
                EXPECT_TRUE(EveryNth(Lex(input, dialect), steps) == LexAllSkipping(lexer, steps))
                    << "input of " << input.size() << " bytes, modern "
                    << (dialect == TMapDialect::Modern) << ", steps " << steps;
                lexer.Close();
            }
        }
    }
}

// Start gives the line and column of Place without its look ahead, from
// whatever token it was asked of last, across the ends of the reads; the
// first eight bytes begin with the token's own.
TEST(LexicalAnalyser, StartStandsWherePlaceStandsTheToken) {
    using namespace std::string_literals;
    std::string input = "{\r\n\"a\" \"b\"\r\n( 1 2 3 )\n\n\r\n\t( -4 5 6 ) x\r\n}"s;
    for (std::size_t copies = 0; copies < 5; ++copies) {
        input = input + "\r\n" + input;
    }
    testing::TTempFolder folder;
    const std::string path = folder.Write("start.map", input);
    for (const TMapDialect dialect : {TMapDialect::Classic, TMapDialect::Modern}) {
        for (const std::size_t blockSize : {1U, 7U, 64U, 65U, 4096U}) {
            // Asked of every token, and of every third.
            for (const std::size_t every : {1U, 3U}) {
                TLexicalAnalyser lexer(path, dialect, blockSize);
                testing::TTokenWalk walk(lexer);
                for (std::size_t token = 0; !walk.Token().empty(); ++token, walk.NextToken()) {
                    if (token % every != 0) {
                        continue;
                    }
                    const TLexicalAnalyser::TTokenStart start = walk.Start();
                    const std::uint64_t word = walk.FirstEightBytes();
                    const TLexicalAnalyser::TTokenPlace place = walk.Place();
                    EXPECT_EQ(place.Line, start.Line) << token << " block size " << blockSize;
                    EXPECT_EQ(place.Column, start.Column) << token << " block size " << blockSize;
                    EXPECT_EQ(static_cast<unsigned char>(walk.Token().front()), word & 0xFF);
                }
                lexer.Close();
            }
        }
    }
}

// In reads of the usual size: tokens that cross the ends of the reads, a line
// longer than two reads and a Ctrl-Z in a later read read as from the text.
TEST(LexicalAnalyser, ReadsInPiecesAsFromTheText) {
    constexpr std::size_t Tokens = 8;
    constexpr std::size_t TokenSize = 300'001;
    std::string text;
    for (std::size_t i = 0; i < Tokens; ++i) {
        text +=
            std::string(TokenSize + i, static_cast<char>('a' + i)) + (i % 2 == 0 ? " " : "\r\n");
    }
    text += LongQuotedLine(2 * TLexicalAnalyser::DefaultBlockSize + 7);
    text += "end\r\n\x1a after the end";
    testing::TTempFolder folder;
    TLexicalAnalyser lexer(folder.Write("ahead.map", text), TMapDialect::Classic);
    // Compared whole: a difference shown would be megabytes long.
    EXPECT_TRUE(Lex(text) == LexAll(lexer));
    lexer.Close();
}

// An excerpt shows bytes of the current token's line, up to its end.
TEST(LexicalAnalyser, LineBytesAreThoseOfTheTokensLine) {
    TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, "ab cd\r\nef gh");
    testing::TTokenWalk walk(lexer);
    EXPECT_EQ("ab cd", walk.LineBytes(0, 50));
    walk.NextToken();
    EXPECT_EQ("cd", walk.LineBytes(3, 50));
    EXPECT_EQ("b", walk.LineBytes(1, 1));
    EXPECT_EQ("", walk.LineBytes(9, 50));
    walk.NextToken();
    EXPECT_EQ("ef gh", walk.LineBytes(0, 50));
    EXPECT_EQ(2, walk.LineNumber());
}

TEST(LexicalAnalyser, MissingFileIsAnInOutFailure) {
    testing::TTempFolder folder;
    try {
        TLexicalAnalyser lexer((folder.Path() / "absent.map").string(), TMapDialect::Classic);
        testing::TTokenWalk walk(lexer);
        FAIL() << "no failure";
    } catch (const EInOutError& failure) {
        EXPECT_EQ("File not found", failure.Message());
    }
}

} // namespace
} // namespace kestrelx
