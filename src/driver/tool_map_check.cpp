/*
 * Checks one map from opening to tally, turning trouble with the map into diagnostics of that map.
 * CheckToolMap puts a counting sink in front of the rendering and passes it down: CheckSource
 * picks the case, OpenMap opens the input, CheckOpenedMap builds the lexer, and CheckLexedMap runs
 * the syntax check with its optional catalogue and lint. Failures are caught at the level that
 * knows their meaning: opening in OpenMap, reading in CheckOpenedMap, exhausted memory in
 * CheckToolMap.
 */
#include "driver/tool_map_check.h"

#include "catalogue/wad_entry_checker.h"
#include "checker/map_syntax_checker.h"
#include "common/failures.h"
#include "diagnostics/tool_message.h"
#include "driver/map_paths.h"
#include "lexer/lexical_analyser.h"
#include "reading/map_input.h"

#include <cerrno>
#include <new>
#include <optional>

namespace kestrelx {

namespace {

// Counts what passes to the rendering.
class TTallySink : public TDiagnosticSink {
public:
    explicit TTallySink(TDiagnosticSink& rendering) : Rendering(rendering) {}
    // This question and the next go on to the rendering, so code that asks the tally sink learns
    // what the rendering wants.
    TExcerptKind ExcerptWanted() const override { return Rendering.ExcerptWanted(); }
    bool LinesOfWarningsWanted() const override { return Rendering.LinesOfWarningsWanted(); }
    void Report(const TDiagnostic& diagnostic) override {
        if (diagnostic.Kind == TDiagnosticKind::WadAdded) {
            return;
        }
        // What the rendering could not write is not counted.
        Rendering.Report(diagnostic);
        if (diagnostic.Severity == TSeverity::Error) {
            ++Tally.Errors;
        } else if (diagnostic.Severity == TSeverity::Warning) {
            ++Tally.Warnings;
        }
        // Set beside the counts, since a number of errors cannot tell a faulty map from one that
        // was not fully checked.
        if (diagnostic.Kind == TDiagnosticKind::CannotOpen ||
            diagnostic.Kind == TDiagnosticKind::CannotRead ||
            diagnostic.Kind == TDiagnosticKind::OutOfMemory) {
            Tally.Failed = true;
        }
        // Stays true once set. The same kind sets Failed above, so OutOfMemory implies Failed.
        Tally.OutOfMemory = Tally.OutOfMemory || diagnostic.Kind == TDiagnosticKind::OutOfMemory;
    }

    TMapTally Tally;

private:
    TDiagnosticSink& Rendering;
};

// Code 0 means no error to the system, so a failure that carries it is worded as a general
// input/output error.
std::string SystemErrorText(int errorCode) {
    return ErrorCodeText(errorCode != 0 ? errorCode : EIO);
}

void ReportPathFailure(TDiagnosticSink& sink, TDiagnosticKind kind, std::string reason) {
    sink.Report(kind == TDiagnosticKind::CannotOpen ? CannotOpenDiagnostic(std::move(reason))
                                                    : CannotReadDiagnostic(std::move(reason)));
}

// The input of the map, or none when it cannot be opened (reported).
std::optional<std::unique_ptr<TMapInput>> OpenMap(const TMapSource& source, TDiagnosticSink& sink) {
    // Covers the construction of the input only; an EInOutError thrown once the lexer has it is
    // caught in CheckOpenedMap and reported as CannotRead.
    try {
        return std::make_unique<TMapInput>(
            source.Kind == TMapSource::TKind::StandardInput ? std::string() : source.OpenName);
    } catch (const EInOutError& failure) {
        ReportPathFailure(sink, TDiagnosticKind::CannotOpen, SystemErrorText(failure.ErrorCode()));
        return std::nullopt;
    }
}

void CheckLexedMap(TLexicalAnalyser& lexer, const TMapSource& source, const TToolSettings& settings,
                   TDiagnosticSink& sink) {
    std::unique_ptr<TWadEntryChecker> catalogue;
    if (settings.CheckTextures) {
        catalogue = std::make_unique<TWadEntryChecker>(true, sink, settings.Dialect);
        // WadSearchPath is dereferenced here, so it must not be null when CheckTextures is set.
        catalogue->UseToolRun(source.OpenName, *settings.WadSearchPath, settings.KnownTextures);
    }
    std::optional<TMapLint> lint;
    if (settings.Lint) {
        lint.emplace(lexer, sink, settings.LintSettings);
    }
    // Declared after the catalogue and the lint, whose addresses it is given, so that it is
    // destroyed before them. A null pointer stands for a check that is turned off.
    TMapSyntaxChecker checker(lexer, catalogue.get(), sink,
                              {settings.Dialect, true, lint ? &*lint : nullptr});
    checker.Check();
    lexer.Close();
}

void CheckOpenedMap(std::unique_ptr<TMapInput> input, const TMapSource& source,
                    const TToolSettings& settings, TDiagnosticSink& sink,
                    TLexicalAnalyser::TReusedMemory& memory) {
    try {
        // A null input comes from the EmptyInput case. Its lexer is built from text and is not
        // given the reused memory.
        if (!input) {
            TLexicalAnalyser lexer(TLexicalAnalyser::FromText{}, {}, settings.Dialect);
            CheckLexedMap(lexer, source, settings, sink);
        } else {
            TLexicalAnalyser lexer(std::move(input), settings.Dialect, &memory);
            CheckLexedMap(lexer, source, settings, sink);
        }
    } catch (const EInOutError& failure) {
        // The diagnostics found before the failure stay.
        ReportPathFailure(sink, TDiagnosticKind::CannotRead, SystemErrorText(failure.ErrorCode()));
    }
}

// What the map holds, or why it cannot be checked.
void CheckSource(const TMapSource& source, const TToolSettings& settings, TDiagnosticSink& sink,
                 TLexicalAnalyser::TReusedMemory& memory) {
    switch (source.Kind) {
    case TMapSource::TKind::CannotOpen:
        // The reason was found before this check began and is passed on as it stands, without
        // SystemErrorText.
        ReportPathFailure(sink, TDiagnosticKind::CannotOpen, source.Reason);
        break;
    case TMapSource::TKind::EmptyInput:
        CheckOpenedMap(nullptr, source, settings, sink, memory);
        break;
    case TMapSource::TKind::File:
    case TMapSource::TKind::StandardInput:
        if (std::optional<std::unique_ptr<TMapInput>> input = OpenMap(source, sink)) {
            CheckOpenedMap(std::move(*input), source, settings, sink, memory);
        }
        break;
    }
}

// The memory that the thread kept for its maps goes back first: the map that
// needed too much may have left it large, and the report needs a little.
void ReportOutOfMemory(TDiagnosticSink& sink, TLexicalAnalyser::TReusedMemory& memory) {
    // Unwinding has already destroyed the lexer that was given this memory, so nothing in the
    // check still uses it when it is replaced.
    memory = TLexicalAnalyser::TReusedMemory{};
    TDiagnostic diagnostic;
    diagnostic.Kind = TDiagnosticKind::OutOfMemory;
    diagnostic.Severity = DiagnosticRowOf(diagnostic.Kind).Severity;
    diagnostic.Message = MessageOf(diagnostic.Kind);
    sink.Report(diagnostic);
}

} // namespace

TMapTally CheckToolMap(const TMapSource& source, const TToolSettings& settings, TTextOutput& output,
                       TLexicalAnalyser::TReusedMemory& memory) {
    // Made outside the try, so a failure here, even for want of memory, goes to the caller: there
    // is no sink yet to report it to. It is declared before the tally sink, which keeps a
    // reference to it.
    const std::unique_ptr<TDiagnosticSink> rendering = settings.MakeRendering(source.Name, output);
    TTallySink sink(*rendering);
    // The diagnostics found before the memory ran out stay.
    try {
        CheckSource(source, settings, sink, memory);
    } catch (const std::bad_alloc&) {
        // The report goes through the same sink, which sets Failed and OutOfMemory in the tally
        // returned below. An exception thrown by the report itself leaves this function.
        ReportOutOfMemory(sink, memory);
    } catch (const EOutOfMemory&) {
        ReportOutOfMemory(sink, memory);
    }
    return sink.Tally;
}

} // namespace kestrelx
