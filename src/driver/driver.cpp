#include "driver/driver.h"

#include "catalogue/wad_entry_checker.h"
#include "checker/map_syntax_checker.h"
#include "common/failures.h"
#include "common/file_is_readable.h"
#include "common/line_writer.h"
#include "common/text_format.h"
#include "diagnostics/classic_rendering.h"
#include "diagnostics/diagnostic_kinds.h"
#include "driver/screens.h"
#include "lexer/lexical_analyser.h"

#include <memory>
#include <new>
#include <optional>

namespace kestrelx {

namespace {

constexpr std::size_t CountFieldWidth = 6;
// The summary names the one warning that no line of the check gave.
constexpr std::string_view SummaryWarning = "Warning : ";

// The code address of the failure report: the program has no meaningful one
// to show, so the field always reads the same.
constexpr std::string_view FailureAddress = "00000000";

struct TParameterScan {
    TRunOptions Options;
    std::string FileName;
    // Set when a parameter named no readable file: the run ends with status 1.
    std::optional<std::string> MissingFile;
};

// Applies a parameter that is an option; false when it is none.
bool ApplyOption(std::string_view parameter, TRunOptions& options) {
    if (parameter.size() != 2 || parameter[0] != '/') {
        return false;
    }
    switch (parameter[1]) {
    case 's':
    case 'S':
        options.Silent = true;
        return true;
    case 'i':
    case 'I':
        options.ShowCounts = false;
        return true;
    case '?':
        options.ShowHelp = true;
        return true;
    case 'a':
    case 'A':
        options.ShowAbout = true;
        return true;
    case 't':
    case 'T':
        options.CheckTextures = false;
        return true;
    case 'c':
    case 'C':
        options.ListContents = true;
        return true;
    case 'v':
    case 'V':
        options.QuoteLines = false;
        return true;
    case 'm':
    case 'M':
        options.ModernMaps = true;
        return true;
    default:
        return false;
    }
}

TParameterScan ScanParameters(const std::vector<std::string>& parameters) {
    TParameterScan scan;
    for (const std::string& parameter : parameters) {
        if (ApplyOption(parameter, scan.Options) || parameter.empty()) {
            continue;
        }
        if (!FileIsReadable(parameter)) {
            scan.MissingFile = parameter;
            break;
        }
        // The last readable name wins.
        scan.FileName = parameter;
    }
    return scan;
}

// The options of a screen or the contents run may come only with a file name
// and repeats of themselves.
bool IsAlone(const TRunOptions& options, bool TRunOptions::*option) {
    TRunOptions alone;
    alone.*option = true;
    return options == alone;
}

int PrintUsageError(TLineWriter& output) {
    output.WriteLine("Syntax error in input.");
    output.WriteLine(FormatLine);
    return ExitUsage;
}

// The one value that tells the reading, the checker and the catalogue
// which maps they read.
TMapDialect DialectOf(const TRunOptions& options) {
    return options.ModernMaps ? TMapDialect::Modern : TMapDialect::Classic;
}

// The file is listed as named, without a search: only its kind depends on
// the dialect.
int ListContents(const std::string& fileName, TMapDialect dialect, TLineWriter& output) {
    TClassicRendering rendering(output);
    TWadEntryChecker catalogue(true, rendering, dialect);
    catalogue.AddWadFile(fileName);
    output.Write(catalogue.ListTextures());
    output.Flush();
    return ExitClean;
}

void WriteSummary(const TMapSyntaxChecker& checker, const TRunOptions& options,
                  TLineWriter& output) {
    if (options.ShowCounts) {
        output.WriteLine("Checked:");
        output.WriteLine(RightAligned(checker.LineNumber(), CountFieldWidth) + " lines.");
        output.WriteLine(RightAligned(checker.Entities, CountFieldWidth) + " entities.");
        output.WriteLine(RightAligned(checker.Brushes, CountFieldWidth) + " brushes.");
        output.WriteLine(RightAligned(checker.Planes, CountFieldWidth) + " planes.");
    }
    if (checker.MapContinues) {
        output.WriteLine(std::string(SummaryWarning) +
                         std::string(MessageOf(TDiagnosticKind::MapContinues)));
    }
    if (checker.Warnings > 0 || checker.Errors > 0) {
        output.WriteLine("Warnings : " + std::to_string(checker.Warnings));
        output.WriteLine("Errors   : " + std::to_string(checker.Errors));
    } else {
        output.WriteLine("Map seems to be OK.");
    }
}

int CheckMap(const std::string& fileName, TRunOptions options, TLineWriter& output) {
    if (fileName.empty()) {
        // Only the diagnostics may mix with a map read from standard input.
        options.Silent = true;
    }
    const TMapDialect dialect = DialectOf(options);
    TClassicRendering rendering(output, options.QuoteLines);
    // Declared in the order of creation, so they are freed checker first,
    // then the lexer, then the catalogue.
    std::unique_ptr<TWadEntryChecker> catalogue;
    if (options.CheckTextures) {
        catalogue =
            std::make_unique<TWadEntryChecker>(options.Silent, rendering, dialect, fileName);
    }
    TLexicalAnalyser lexer(fileName, dialect);
    int status = ExitClean;
    {
        TMapSyntaxChecker checker(lexer, catalogue.get(), rendering, {dialect, false});
        if (!options.Silent) {
            output.WriteLine("Syntax checking map file.");
        }
        checker.Check();
        if (!options.Silent) {
            WriteSummary(checker, options, output);
        }
        status = checker.Errors > 0 ? ExitErrors : checker.Warnings > 0 ? ExitWarnings : ExitClean;
    }
    lexer.Close();
    return status;
}

int Run(const std::vector<std::string>& parameters, TLineWriter& output) {
    const TParameterScan scan = ScanParameters(parameters);
    if (scan.MissingFile) {
        output.WriteLine("File not found \"" + *scan.MissingFile + "\"");
        return ExitFailure;
    }
    const TRunOptions& options = scan.Options;
    if (options.ShowAbout) {
        if (!IsAlone(options, &TRunOptions::ShowAbout)) {
            return PrintUsageError(output);
        }
        PrintAbout(output);
        return ExitClean;
    }
    if (options.ShowHelp) {
        if (!IsAlone(options, &TRunOptions::ShowHelp)) {
            return PrintUsageError(output);
        }
        PrintHelp(output);
        return ExitClean;
    }
    if (options.ListContents) {
        // The listing may also be asked for with modern maps, which adds the
        // WAD3 files to the files it reads.
        TRunOptions listing = options;
        listing.ModernMaps = false;
        if (!IsAlone(listing, &TRunOptions::ListContents)) {
            return PrintUsageError(output);
        }
        return ListContents(scan.FileName, DialectOf(options), output);
    }
    return CheckMap(scan.FileName, options, output);
}

int ReportFailure(std::string_view className, std::string_view moduleName, std::string_view message,
                  TLineWriter& output) {
    std::string report = "Exception ";
    report.append(className);
    report.append(" in module ");
    report.append(moduleName);
    report.append(" at ");
    report.append(FailureAddress);
    report.append(".\n");
    report.append(message);
    if (!message.empty() && message.back() != '.') {
        report.append(".");
    }
    try {
        output.WriteLine(report);
    } catch (const Exception&) {
        // Standard output itself has failed: there is nowhere left to report to.
    }
    return ExitFailure;
}

} // namespace

int RunKestrelx(const std::vector<std::string>& parameters, std::string_view moduleName,
                TLineWriter& output) {
    try {
        return Run(parameters, output);
    } catch (const EOutOfMemory& failure) {
        return ReportFailure("EOutOfMemory", moduleName, failure.Message(), output);
    } catch (const std::bad_alloc&) {
        return ReportFailure("EOutOfMemory", moduleName, EOutOfMemory().Message(), output);
    } catch (const EInOutError& failure) {
        return ReportFailure("EInOutError", moduleName, failure.Message(), output);
    } catch (const Exception& failure) {
        return ReportFailure("Exception", moduleName, failure.Message(), output);
    }
}

std::string ModuleName(std::string_view programPath) {
    const std::size_t slash = programPath.find_last_of("/\\");
    std::string_view name =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    return name.empty() ? std::string("kestrelx") : std::string(name);
}

} // namespace kestrelx
