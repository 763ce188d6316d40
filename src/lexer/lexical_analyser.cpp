#include "lexer/lexical_analyser.h"

#include "common/failures.h"
#include "common/platform.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace kestrelx {

namespace {

using lexer_detail::LineFeed;

constexpr char CtrlZ = '\x1a';

static_assert(SearchOverrun <= TLexicalAnalyser::ReadablePadding,
              "the searches for line ends and Ctrl-Z read behind the data no further than the "
              "buffer allows");
constexpr unsigned char DoubleQuote = '"';
constexpr unsigned char Slash = '/';

bool IsBlank(unsigned char c) {
    return lexer_detail::BlankTable[c];
}

} // namespace

TLexicalAnalyser::TLexicalAnalyser(std::string_view fileName, std::size_t blockSize,
                                   TLineEnds lineEnds)
    : BlockSize(std::max<std::size_t>(blockSize, 1)), LineEnds(lineEnds) {
    OpenInput(fileName);
    AllocateBuffer(BlockSize);
    ReadNextLine();
}

TLexicalAnalyser::TLexicalAnalyser(FromText, std::string_view text, TLineEnds lineEnds)
    : BlockSize(1), LineEnds(lineEnds) {
    // Nothing after a Ctrl-Z belongs to the input.
    text = text.substr(0, std::min(text.size(), text.find(CtrlZ)));
    AllocateBuffer(text.size());
    // An empty view may hold no pointer at all, which memcpy must never get.
    text.copy(Buffer.get(), text.size());
    DataEnd = text.size();
    InputExhausted = true;
    ReadNextLine();
}

void TLexicalAnalyser::AllocateBuffer(std::size_t capacity) {
    // Every byte starts as zero, so that a scan past the data never reads an
    // undefined one.
    Buffer = std::make_unique<char[]>(capacity + ReadablePadding);
    Capacity = capacity;
}

TLexicalAnalyser::~TLexicalAnalyser() {
    if (OwnsInputFile && InputFile != nullptr) {
        std::fclose(InputFile);
    }
}

void TLexicalAnalyser::Close() {
    if (OwnsInputFile && InputFile != nullptr) {
        std::FILE* file = InputFile;
        InputFile = nullptr;
        if (std::fclose(file) != 0) {
            RaiseInOutError(errno);
        }
    }
}

void TLexicalAnalyser::OpenInput(std::string_view fileName) {
    if (fileName.empty()) {
        // Standard input must deliver the map's bytes as stored.
        InputFile = stdin;
        UseBinaryMode(InputFile);
    } else {
        const std::string name(fileName);
        errno = 0;
        InputFile = std::fopen(name.c_str(), "rb");
        if (InputFile == nullptr) {
            RaiseInOutError(errno != 0 ? errno : ENOENT);
        }
        OwnsInputFile = true;
    }
    // The lexer reads in blocks of its own; a second buffer in the stream
    // would only copy every byte once more.
    std::setvbuf(InputFile, nullptr, _IONBF, 0);
}

std::size_t TLexicalAnalyser::KeepFrom(std::size_t lineStart) const {
    return ReadingToken && !TokenInStore ? std::min(TokenBegin, lineStart) : lineStart;
}

std::size_t TLexicalAnalyser::ReadBlock(std::size_t keepFrom) {
    // Move the bytes still needed to the front, so that the buffer grows only
    // when one line (or token) is longer than a block.
    const std::size_t shift = keepFrom;
    if (shift > 0) {
        std::memmove(Buffer.get(), Buffer.get() + shift, DataEnd - shift);
        DataEnd -= shift;
        LineBegin -= std::min(LineBegin, shift);
        LineEnd -= std::min(LineEnd, shift);
        Pos -= std::min(Pos, shift);
        NextLineBegin -= std::min(NextLineBegin, shift);
        if (ReadingToken && !TokenInStore) {
            TokenBegin -= shift;
        }
    }
    // The buffer grows only when less than half a block is free: a short map
    // then never costs more than one block.
    if (Capacity - DataEnd < std::max<std::size_t>(BlockSize / 2, 1)) {
        const std::size_t wanted = std::max(Capacity * 2, DataEnd + BlockSize);
        std::unique_ptr<char[]> held = std::move(Buffer);
        AllocateBuffer(wanted);
        std::memcpy(Buffer.get(), held.get(), DataEnd);
    }
    errno = 0;
    const std::size_t room = std::min(BlockSize, Capacity - DataEnd);
    const std::size_t got = std::fread(Buffer.get() + DataEnd, 1, room, InputFile);
    if (got == 0) {
        if (std::ferror(InputFile) != 0) {
            RaiseInOutError(LastErrorCode());
        }
        InputExhausted = true;
        return shift;
    }
    const std::size_t ctrlZ = FindByteFar(Buffer.get(), DataEnd, DataEnd + got, CtrlZ);
    InputExhausted = ctrlZ < DataEnd + got;
    DataEnd = ctrlZ;
    return shift;
}

void TLexicalAnalyser::ReadNextLine() {
    if (AtEnd) {
        return;
    }
    std::size_t begin = NextLineBegin;
    std::size_t scan = begin;
    for (;;) {
        scan = lexer_detail::FindLineEnd(Buffer.get(), scan, DataEnd, LineEnds);
        if (scan < DataEnd || InputExhausted) {
            break;
        }
        const std::size_t shift = ReadBlock(KeepFrom(begin));
        begin -= shift;
        scan -= shift;
    }
    LineBegin = begin;
    LineEnd = scan;
    std::size_t next = scan;
    if (scan < DataEnd) {
        // The byte after the one that ended the line tells how long the line end is.
        if (next + 1 == DataEnd && !InputExhausted) {
            next -= ReadBlock(KeepFrom(LineBegin));
        }
        next += lexer_detail::LineEndSize(Buffer.get(), next, DataEnd);
    }
    if (LinePending) {
        ++FLineNumber;
    } else {
        LinePending = true;
    }
    Pos = LineBegin;
    // Looking one character ahead tells whether this is the last line.
    if (next == DataEnd && !InputExhausted) {
        next -= ReadBlock(KeepFrom(LineBegin));
    }
    NextLineBegin = next;
    AtEnd = next == DataEnd && InputExhausted;
}

unsigned char TLexicalAnalyser::NextChar() {
    if (Pos < LineEnd) {
        CurrentChar = static_cast<unsigned char>(Buffer[Pos++]);
    } else if (AtEnd) {
        CurrentChar = 0;
    } else {
        ReadNextLine();
        CurrentChar = LineFeed;
    }
    return CurrentChar;
}

void TLexicalAnalyser::SkipBlanks() {
    for (;;) {
        while (Pos < LineEnd) {
            const auto c = static_cast<unsigned char>(Buffer[Pos++]);
            if (!IsBlank(c)) {
                CurrentChar = c;
                return;
            }
        }
        if (AtEnd) {
            CurrentChar = 0;
            return;
        }
        // The change of line delivers a line feed, which is a blank too.
        ReadNextLine();
    }
}

std::string_view TLexicalAnalyser::ReadToken() {
    for (;;) {
        ReadingToken = false;
        SkipBlanks();
        if (LinePending) {
            LinePending = false;
            ++FLineNumber;
        }
        TokenInStore = false;
        if (CurrentChar == 0) {
            TokenLength = 0;
            return {};
        }
        TokenBegin = Pos - 1;
        TokenLength = 1;
        ReadingToken = true;
        if (CurrentChar == Slash) {
            if (NextChar() == Slash) {
                // A comment runs to the end of its line; the token is the next one after it.
                SkipRestOfLine();
                continue;
            }
            ReadSlashToken();
        } else if (CurrentChar == DoubleQuote) {
            ReadQuotedToken();
        } else {
            ReadPlainTokenRest();
        }
        break;
    }
    ReadingToken = false;
    return Token();
}

void TLexicalAnalyser::ResumeAtLine(std::size_t lineBegin, std::int64_t lineNumber) {
    // The line is read as any line is, and counted when its first token is.
    NextLineBegin = Pos + lineBegin;
    FLineNumber = lineNumber - 1;
    LinePending = false;
    AtEnd = false;
    ReadNextLine();
}

void TLexicalAnalyser::ReadSlashToken() {
    // CurrentChar is the character after the leading slash, already consumed.
    if (CurrentChar == 0) {
        // Only a NUL or the end of input: the token goes on after it, without it.
        TokenBegin = Pos;
        TokenLength = 0;
        ReadPlainTokenRest();
        TokenStore.assign(1, static_cast<char>(Slash));
        TokenStore.append(Token());
        TokenInStore = true;
        TokenLength = TokenStore.size();
    } else if (!IsBlank(CurrentChar)) {
        ReadPlainTokenRest();
    }
}

void TLexicalAnalyser::ReadPlainTokenRest() {
    while (Pos < LineEnd) {
        const auto c = static_cast<unsigned char>(Buffer[Pos++]);
        if (c == 0 || IsBlank(c)) {
            CurrentChar = c;
            TokenLength = Pos - 1 - TokenBegin;
            return;
        }
    }
    // The end of the line ends the token too; the next line (if any) is read
    // and its line feed delivered, as between any two tokens.
    TokenLength = LineEnd - TokenBegin;
    NextChar();
}

void TLexicalAnalyser::ReadQuotedToken() {
    // The token never spans lines; it ends after its closing quote, or after a
    // line feed inside the line, or before a NUL, or where the line ends.
    const std::size_t stop = FindQuotedTokenEnd(Buffer.get(), Pos, LineEnd);
    if (stop < LineEnd) {
        CurrentChar = static_cast<unsigned char>(Buffer[stop]);
        Pos = stop + 1;
        TokenLength = (CurrentChar == 0 ? stop : Pos) - TokenBegin;
        return;
    }
    Pos = LineEnd;
    TokenLength = LineEnd - TokenBegin;
    NextChar();
}

} // namespace kestrelx
