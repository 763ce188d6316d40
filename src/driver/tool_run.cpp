/*
 * Turns a parsed command line into one run over many maps and its exit status. RunTool settles
 * usage errors, the help and version screens and the entity definitions, then hands over to
 * CheckMaps, which builds the settings once and shares them read-only with the jobs. The jobs draw
 * map numbers from one atomic counter, write their text through a TOrderedOutput and leave a tally
 * per map. Once every job has ended, the tallies give the summary and the status, unless an
 * interruption or a run failure decides the status first.
 */
#include "driver/tool_run.h"

#include "common/failures.h"
#include "common/platform.h"
#include "common/text_format.h"
#include "diagnostics/gnu_rendering.h"
#include "diagnostics/json_rendering.h"
#include "diagnostics/sarif_rendering.h"
#include "diagnostics/tool_message.h"
#include "driver/map_paths.h"
#include "driver/ordered_output.h"
#include "driver/tool_command_line.h"
#include "driver/tool_map_check.h"
#include "lint/definitions_error.h"
#include "lint/entity_definitions.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <optional>
#include <system_error>
#include <thread>

namespace kestrelx {

namespace {

constexpr std::string_view ProgramName = "kestrelx";
constexpr std::string_view Version = KESTRELX_VERSION;
constexpr const char* WadPathVariable = "KESTRELX_WAD_PATH";
constexpr const char* NoColourVariable = "NO_COLOR";
// The most text of later maps that waits for the maps before them: with N
// jobs the run's memory is at most N maps' own and this.
constexpr std::size_t HeldTextLimit = std::size_t{64} * 1024 * 1024;
constexpr std::string_view InterruptedMessage = "interrupted";

// Tool textures, which today's compilers handle without a WAD file.
constexpr std::string_view ToolTextures[] = {"clip",   "skip",       "hint",       "hintskip",
                                             "origin", "*waterskip", "*slimeskip", "*lavaskip"};

// Standard error is written a line at a time, in the platform's text mode.
void WriteErrorLine(std::FILE* errors, std::string_view text) {
    // Text and line end go out in one write. Its result is ignored, since there is no further
    // stream on which to report a failure of this one.
    std::string line(text);
    line.push_back('\n');
    static_cast<void>(std::fwrite(line.data(), 1, line.size(), errors));
    static_cast<void>(std::fflush(errors));
}

// Standard output is in binary mode: its lines end as the platform's do.
std::string WithNativeLineEnds(std::string_view text) {
    // Expects lines that end in a bare line feed: a carriage return already in the text is copied
    // as it stands, before the platform's own line end.
    std::string result;
    for (const char c : text) {
        if (c == '\n') {
            result.append(ToolLineEnd);
        } else {
            result.push_back(c);
        }
    }
    return result;
}

// A screen that cannot be written ends the run as any failed write does.
int WriteScreen(std::FILE* output, std::FILE* errors, std::string_view text) {
    const std::string screen = WithNativeLineEnds(text);
    // Cleared so that a code left by an earlier call is not reported as the reason for this
    // write's failure.
    errno = 0;
    // The flush is part of the test because the stream may buffer: a full disk can let fwrite
    // succeed and show only when the bytes leave the buffer.
    if (std::fwrite(screen.data(), 1, screen.size(), output) != screen.size() ||
        std::fflush(output) != 0) {
        WriteErrorLine(errors,
                       std::string(ProgramName) + ": " + InOutErrorMessage(LastErrorCode()) + ".");
        return ToolTrouble;
    }
    return ToolClean;
}

bool UsesColour(TColorWhen when) {
    switch (when) {
    case TColorWhen::Always:
        return true;
    case TColorWhen::Never:
        return false;
    case TColorWhen::Auto:
        break;
    }
    // Only the presence of the variable counts, so an empty value turns colour off too. Always has
    // returned above and overrides both the variable and a redirected output.
    return StandardOutputIsTerminal() && std::getenv(NoColourVariable) == nullptr;
}

TRenderingMaker RenderingMakerOf(const TToolOptions& options) {
    switch (options.Format) {
    case TOutputFormat::Json:
        return [](const std::string& name, TTextOutput& output) {
            return std::unique_ptr<TDiagnosticSink>(std::make_unique<TJsonRendering>(name, output));
        };
    case TOutputFormat::Sarif:
        return [](const std::string& name, TTextOutput& output) {
            return std::unique_ptr<TDiagnosticSink>(
                std::make_unique<TSarifRendering>(name, output));
        };
    case TOutputFormat::Gnu:
        break;
    }
    // The style is worked out once here and captured by value, because the returned maker outlives
    // this function and its locals.
    const TGnuStyle style{UsesColour(options.Color), options.Excerpts};
    return [style](const std::string& name, TTextOutput& output) {
        return std::unique_ptr<TDiagnosticSink>(
            std::make_unique<TGnuRendering>(name, style, output));
    };
}

TToolSettings SettingsOf(const TToolOptions& options) {
    TToolSettings settings;
    settings.Dialect = options.Classic ? TMapDialect::Classic : TMapDialect::Modern;
    settings.CheckTextures = options.CheckTextures;
    std::vector<std::string> wadFolders = options.WadFolders;
    // Folders from the environment go behind those of the command line, so the given ones stand
    // first in the search path.
    if (const char* value = std::getenv(WadPathVariable)) {
        for (std::string& folder : WadPathFolders(value)) {
            wadFolders.push_back(std::move(folder));
        }
    }
    settings.WadSearchPath = std::make_shared<const TWadSearchPath>(wadFolders);
    for (const std::string_view name : ToolTextures) {
        settings.KnownTextures.emplace_back(name);
    }
    for (const std::string& name : options.IgnoredTextures) {
        std::string lowered;
        // The built-in names above are written in lower case, and given names are brought to the
        // same form: SKY1 is kept as sky1.
        AssignLowered(lowered, name);
        settings.KnownTextures.push_back(std::move(lowered));
    }
    settings.MakeRendering = RenderingMakerOf(options);
    settings.Lint = !options.NoLint;
    for (const std::string& id : options.DisabledRules) {
        // An id that names no lint rule is passed over here without a message.
        if (const std::optional<TDiagnosticKind> kind = LintRuleOf(id)) {
            settings.LintSettings.Disabled.push_back(*kind);
        }
    }
    return settings;
}

// The jobs of a run: each takes the next map not yet taken until none is
// left, or until a failure has ended the run.
class TJobs {
public:
    TJobs(const std::vector<TMapSource>& sources, const TToolSettings& settings,
          TOrderedOutput& output)
        : Tallies(sources.size()), Sources(sources), Settings(settings), Output(output) {}

    void Run(std::size_t jobCount) {
        // A count of 0 or 1 starts no thread: the calling thread does all the work.
        if (jobCount <= 1) {
            Work();
            return;
        }
        std::vector<std::thread> threads;
        for (std::size_t job = 0; job < jobCount; ++job) {
            try {
                threads.emplace_back([this] { Work(); });
            } catch (const std::system_error&) {
                // The system gives no more threads: the jobs started share
                // the maps, and this thread takes its part.
                break;
            }
        }
        // With not even one thread started, the maps would otherwise stay unchecked.
        if (threads.empty()) {
            Work();
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
    }

    // One slot per map, in the order of the sources. The vector is sized before the jobs start and
    // not resized by them, so each job writes its own slot without a lock. A map that was not
    // taken, or whose check threw, keeps its default tally.
    std::vector<TMapTally> Tallies;
    // Holds the first failure that ended the run. Jobs write it under FailureLock; it may be read
    // without the lock once Run has joined the threads.
    std::optional<std::string> RunFailure;

private:
    void Work() {
        // One per job, never shared: an analyser moves the storage out while it reads a map and
        // its destructor gives it back for the next one.
        TLexicalAnalyser::TReusedMemory memory;
        for (;;) {
            // The counter hands out each number once, so no two jobs check the same map. Jobs that
            // find nothing left still raise it: with 3 maps and 2 jobs it ends at 5.
            const std::size_t map = Next.fetch_add(1);
            if (map >= Sources.size() || Failed.load() || InterruptionStatus() != 0) {
                return;
            }
            try {
                // No exception may leave this loop, as one escaping a thread's function terminates
                // the process. bad_alloc is caught ahead of std::exception, its base, to get the
                // tool's own message.
                Tallies[map] = CheckToolMap(Sources[map], Settings, Output.MapText(map), memory);
            } catch (const std::bad_alloc&) {
                Fail(EOutOfMemory().Message());
                return;
            } catch (const Exception& failure) {
                Fail(failure.Message());
                return;
            } catch (const std::exception& failure) {
                Fail(failure.what());
                return;
            }
            // Reached only when the check returned. A job that fails leaves its map incomplete,
            // which is why Fail must also call StopWaiting.
            Output.Complete(map);
        }
    }
    void Fail(std::string message) {
        const std::lock_guard<std::mutex> guard(FailureLock);
        if (!RunFailure) {
            RunFailure = std::move(message);
        }
        // Set before StopWaiting, so that a job which goes on after that call sees the flag before
        // it takes up another map.
        Failed.store(true);
        Output.StopWaiting();
    }

    const std::vector<TMapSource>& Sources;
    const TToolSettings& Settings;
    TOrderedOutput& Output;
    std::atomic<std::size_t> Next{0};
    std::atomic<bool> Failed{false};
    std::mutex FailureLock;
};

std::string Counted(std::int64_t count, std::string_view word) {
    std::string text = std::to_string(count) + " " + std::string(word);
    if (count != 1) {
        text.push_back('s');
    }
    return text;
}

// Two maps, one with 2 errors and 1 warning and one with none, give "kestrelx: 2 maps checked: 2
// errors, 1 warning in 1 map".
std::string SummaryLine(const std::vector<TMapTally>& tallies) {
    std::int64_t errors = 0;
    std::int64_t warnings = 0;
    std::int64_t troubled = 0;
    for (const TMapTally& tally : tallies) {
        errors += tally.Errors;
        warnings += tally.Warnings;
        troubled += tally.Errors + tally.Warnings > 0 ? 1 : 0;
    }
    std::string line = std::string(ProgramName) + ": " +
                       Counted(static_cast<std::int64_t>(tallies.size()), "map") + " checked: ";
    if (troubled == 0) {
        return line + "no problems found";
    }
    return line + Counted(errors, "error") + ", " + Counted(warnings, "warning") + " in " +
           Counted(troubled, "map");
}

// The worst map decides. Tallies with warnings, errors, warnings go from 1 to 2 and stay there,
// since a warning raises only a clean status; a failed map returns 4 at once.
int StatusOf(const std::vector<TMapTally>& tallies) {
    int status = ToolClean;
    for (const TMapTally& tally : tallies) {
        if (tally.Failed) {
            return ToolTrouble;
        }
        if (tally.Errors > 0) {
            status = ToolErrors;
        } else if (tally.Warnings > 0 && status == ToolClean) {
            status = ToolWarnings;
        }
    }
    return status;
}

std::size_t JobCountOf(const TToolOptions& options, std::size_t mapCount) {
    // hardware_concurrency may return 0 when the number is unknown, which counts as one processor
    // here.
    const std::size_t processors = std::max(1U, std::thread::hardware_concurrency());
    const std::size_t wanted = options.Jobs ? *options.Jobs : processors;
    // No more jobs than maps: 8 processors and 3 maps give 3 jobs, and no maps at all give at most
    // 1.
    return std::min(wanted, std::max<std::size_t>(mapCount, 1));
}

bool RunInterrupted() {
    return InterruptionStatus() != 0;
}

int CheckMaps(const TToolOptions& options, const TEntityDefinitions* definitions, std::FILE* output,
              std::FILE* errors) {
    const std::vector<TMapSource> sources = MapSources(options.Paths);
    TToolSettings settings = SettingsOf(options);
    settings.LintSettings.Definitions = definitions;
    CatchInterruptions();
    // Declared ahead of the jobs, which hold references to it, to the settings and to the sources.
    TOrderedOutput ordered(output, sources.size(), HeldTextLimit, RunInterrupted);
    const bool sarif = options.Format == TOutputFormat::Sarif;
    if (sarif) {
        // Must precede the jobs, whose results belong inside the log.
        WriteSarifLogBeginning(ordered.RunText());
    }
    TJobs jobs(sources, settings, ordered);
    jobs.Run(JobCountOf(options, sources.size()));
    // A request to stop that comes later finds the run at its end.
    const int interruption = InterruptionStatus();
    if (sarif) {
        TSarifRunEnd end;
        end.Interrupted = interruption != 0;
        end.CitesOutOfMemory =
            std::any_of(jobs.Tallies.begin(), jobs.Tallies.end(),
                        [](const TMapTally& tally) { return tally.OutOfMemory; });
        // Written after a failure or an interruption too, so that the log begun above also gets
        // its end.
        WriteSarifLogEnd(ordered.RunText(), Version, end);
    }
    try {
        ordered.Flush();
    } catch (const Exception& failure) {
        // A failure from the jobs came first and is kept; the flush's own is told only when there
        // was none.
        if (!jobs.RunFailure) {
            jobs.RunFailure = failure.Message();
        }
    }
    if (interruption != 0) {
        WriteErrorLine(errors, std::string(ProgramName) + ": " + std::string(InterruptedMessage));
        return interruption;
    }
    if (jobs.RunFailure) {
        std::string text = *jobs.RunFailure;
        // The empty test comes first because back() must not be called on an empty string.
        if (text.empty() || text.back() != '.') {
            text.push_back('.');
        }
        WriteErrorLine(errors, std::string(ProgramName) + ": " + text);
        return ToolTrouble;
    }
    if (!options.Quiet) {
        WriteErrorLine(errors, SummaryLine(jobs.Tallies));
    }
    return StatusOf(jobs.Tallies);
}

} // namespace

int RunTool(const std::vector<std::string>& parameters, std::FILE* output, std::FILE* errors) {
    const TToolParse parse = ParseToolCommandLine(parameters);
    if (!parse.Options) {
        WriteErrorLine(errors, parse.UsageError);
        WriteErrorLine(errors, ToolTryHelpLine);
        return ToolUsage;
    }
    const TToolOptions& options = *parse.Options;
    // Help is looked at before the version, so a command line that asks for both gets the help.
    if (options.ShowHelp) {
        return WriteScreen(output, errors, ToolHelpText());
    }
    if (options.ShowVersion) {
        return WriteScreen(output, errors,
                           std::string(ProgramName) + " " + std::string(Version) + "\n");
    }
    try {
        // Read after the whole command line, so that its usage errors come
        // first, and with --no-lint too, so that a broken file is told.
        std::optional<TEntityDefinitions> definitions;
        if (!options.DefinitionFiles.empty()) {
            try {
                definitions = TEntityDefinitions::Read(options.DefinitionFiles);
            } catch (const EDefinitionsError& failure) {
                WriteErrorLine(errors, std::string(ProgramName) + ": " + failure.Message());
                return ToolUsage;
            }
        }
        // The pointer refers to the optional above, which lives until CheckMaps has returned and
        // its jobs are joined; it is null when no definition file was given.
        return CheckMaps(options, definitions ? &*definitions : nullptr, output, errors);
    } catch (const std::bad_alloc&) {
        WriteErrorLine(errors, std::string(ProgramName) + ": " + EOutOfMemory().Message() + ".");
        return ToolTrouble;
    }
}

} // namespace kestrelx
