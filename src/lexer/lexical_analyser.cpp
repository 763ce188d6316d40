#include "lexer/lexical_analyser.h"

#include "common/failures.h"
#include "common/platform.h"
#include "lexer/read_ahead.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

namespace kestrelx {

namespace {

using lexer_detail::LineFeed;

constexpr char CtrlZ = '\x1a';

// A block smaller than this is read when it is needed: handing it to the
// reading thread and back would cost more than its read. Only the tests read
// in blocks so small.
constexpr std::size_t ReadAheadFrom = 64 * 1024;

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
    // Each storage holds a block behind a block's room for the bytes kept
    // from the block before, which are put just before it.
    StorageSize = 2 * BlockSize;
    SpareSize = StorageSize;
    Storage = NewStorage(StorageSize);
    Spare = NewStorage(SpareSize);
    Buffer = Storage.get() + BlockSize;
    ReadAhead = std::make_unique<TReadAhead>(InputFile, CtrlZ, BlockSize >= ReadAheadFrom);
    ReadAhead->Start(Spare.get() + BlockSize, BlockSize);
    ReadNextLine();
}

TLexicalAnalyser::TLexicalAnalyser(FromText, std::string_view text, TLineEnds lineEnds)
    : BlockSize(1), LineEnds(lineEnds) {
    // Nothing after a Ctrl-Z belongs to the input.
    text = text.substr(0, std::min(text.size(), text.find(CtrlZ)));
    Storage = NewStorage(text.size());
    Buffer = Storage.get();
    // An empty view may hold no pointer at all, which memcpy must never get.
    text.copy(Buffer, text.size());
    DataEnd = text.size();
    InputExhausted = true;
    ReadNextLine();
}

std::unique_ptr<char[]> TLexicalAnalyser::NewStorage(std::size_t capacity) {
    // Every byte starts as zero, so that a scan past the data never reads an
    // undefined one.
    return std::make_unique<char[]>(capacity + ReadablePadding);
}

TLexicalAnalyser::~TLexicalAnalyser() {
    // A read under way ends before its file is closed.
    ReadAhead.reset();
    if (OwnsInputFile && InputFile != nullptr) {
        std::fclose(InputFile);
    }
}

void TLexicalAnalyser::Close() {
    ReadAhead.reset();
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
    const TReadAhead::TRead read = ReadAhead->Take();
    if (read.Failed) {
        RaiseInOutError(read.ErrorCode);
    }
    if (read.Got == 0) {
        InputExhausted = true;
        return 0;
    }
    // The bytes still needed go just before the block read, in its storage,
    // and the storage they leave takes the next block.
    const std::size_t kept = DataEnd - keepFrom;
    char* const block = Spare.get() + BlockSize;
    if (kept <= BlockSize) {
        std::memcpy(block - kept, Buffer + keepFrom, kept);
        std::swap(Storage, Spare);
        std::swap(StorageSize, SpareSize);
        Buffer = block - kept;
    } else {
        // A line (or token) longer than a block stays at the start of its
        // storage, which grows by doubling, and the block is copied behind
        // it. Every storage is as large as the spare at least, which it may
        // become.
        if (kept + read.Got > StorageSize) {
            const std::size_t size = std::max({2 * StorageSize, kept + read.Got, 2 * BlockSize});
            std::unique_ptr<char[]> grown = NewStorage(size);
            std::memcpy(grown.get(), Buffer + keepFrom, kept);
            Storage = std::move(grown);
            StorageSize = size;
        } else {
            std::memmove(Storage.get(), Buffer + keepFrom, kept);
        }
        Buffer = Storage.get();
        std::memcpy(Buffer + kept, block, read.Got);
    }
    DataEnd = kept + read.BeforeMark;
    InputExhausted = read.BeforeMark < read.Got;
    const std::size_t shift = keepFrom;
    LineBegin -= std::min(LineBegin, shift);
    LineEnd -= std::min(LineEnd, shift);
    Pos -= std::min(Pos, shift);
    NextLineBegin -= std::min(NextLineBegin, shift);
    if (ReadingToken && !TokenInStore) {
        TokenBegin -= shift;
    }
    if (!InputExhausted) {
        ReadAhead->Start(Spare.get() + BlockSize, BlockSize);
    }
    return shift;
}

void TLexicalAnalyser::ReadNextLine() {
    if (AtEnd) {
        return;
    }
    std::size_t begin = NextLineBegin;
    std::size_t scan = begin;
    for (;;) {
        scan = lexer_detail::FindLineEnd(Buffer, scan, DataEnd, LineEnds);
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
        next += lexer_detail::LineEndSize(Buffer, next, DataEnd);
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
    const std::size_t stop = FindQuotedTokenEnd(Buffer, Pos, LineEnd);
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
