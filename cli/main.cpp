// charpic-cli: pictures of its arguments or of standard input, line by line.

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/limits.h"
#include "converter.h"
#include "descriptors.h"
#include "desktop.h"
#include "font/fontfiles.h"
#include "font/panelfont.h"
#include "fontlist.h"
#include "input.h"
#include "options.h"
#include "output.h"
#include "shown.h"
#include "terminal.h"
#include "text/codepage.h"
#include "text/utf8.h"

namespace cli {
namespace {

// The most characters that code page 936 lacks that the warning names.
constexpr std::size_t kLackedNamed = 8;

// What the run has to say about the characters it replaced, once, at the end.
struct Tally {
    std::size_t count = 0;
    std::size_t firstLine = 0;
    void add(std::size_t n, std::size_t line) {
        if (n && !count) firstLine = line;
        count += n;
    }
};

class Run {
public:
    /// `font`: the panel's font, or the drawer of a desktop font.
    template <class Font>
    Run(const Options& options, Font&& font, int columns)
        : m_options(options),
          m_columns(columns),
          m_converter(options, std::forward<Font>(font), columns) {}

    int operator()() {
        warnAboutChars();
        // A picture larger than a buffer's worth goes out as it is written.
        m_converter.drainTo({kFlushSize, [this](std::string&) { m_output.flush(); }});
        m_converter.begin(m_output.buffer());
        if (m_options.text) {
            text::forEachLine(*m_options.text,
                              [this](std::string_view line) { convertLine(line); });
        } else {
            // A line that is cut into pieces that each fit a picture is not too long, however
            // long: it is read and drawn in parts.
            const bool inParts = m_converter.cutsInBoundedPieces();
            // What is made is shown before a read that may wait (a terminal, a slow pipe).
            LineReader input(
                STDIN_FILENO, inParts ? kLinePartBytes : kLineByteLimit,
                [this] { m_output.flush(); }, inParts ? LongLines::InParts : LongLines::Refuse);
            Line line;
            while (!m_output.error() && !m_fontFailed && input.next(line)) {
                if (line.kind == Line::Kind::Held || line.kind == Line::Kind::Part)
                    convertLine(line.text, line.kind == Line::Kind::Part);
                else
                    refuseLine(line);
            }
            if (input.error()) {
                std::fprintf(stderr, "%s: cannot read the standard input after line %zu: %s\n",
                             kProgram, m_line, std::strerror(input.error()));
                m_status = 1;
            }
        }
        m_converter.end(m_output.buffer());
        m_output.flush();
        warnAboutReplacements();
        if (m_output.error()) {
            std::fprintf(stderr, "%s: cannot write the output: %s\n", kProgram,
                         std::strerror(m_output.error()));
            return 1;
        }
        return m_status;
    }

private:
    // One line in, its pictures out; or a part of a line that `goesOn` in the next call.
    void convertLine(std::string_view line, bool goesOn = false) {
        if (m_output.error() || m_fontFailed) return;
        if (!std::exchange(m_lineGoesOn, goesOn)) {
            ++m_line;
            m_refusalTold = false;
        }
        std::string& out = m_output.buffer();
        const LineReport report = m_converter.appendPictures(line, out, goesOn);
        if (const std::optional<font::FontFailure>& failure = report.fontFailure) {
            // Every later glyph of that face would come out blank as well: the run ends here.
            if (failure->freeTypeMissing)
                std::fprintf(stderr,
                             "%s: line %zu: cannot load FreeType (%s) to draw it; install the "
                             "Debian package %s\n",
                             kProgram, m_line, font::kFreeTypeLibrary.fileName,
                             font::kFreeTypeLibrary.package);
            else
                std::fprintf(stderr,
                             "%s: line %zu: cannot open the font file %s%s%s; no picture of it "
                             "or of the lines after it is made\n",
                             kProgram, m_line, shown(failure->path).c_str(),
                             failure->error ? ": " : "",
                             failure->error ? std::strerror(failure->error) : "");
            m_fontFailed = true;
            m_status = 1;
            return;
        }
        m_notInCodePage.add(report.replaced - report.invalid, m_line);
        if (report.replaced > report.invalid && m_lacked.size() < kLackedNamed)
            for (const char32_t c : text::lackedCharacters(line, kLackedNamed))
                if (m_lacked.size() < kLackedNamed &&
                    std::find(m_lacked.begin(), m_lacked.end(), c) == m_lacked.end())
                    m_lacked.push_back(c);
        m_invalid.add(report.invalid, m_line);
        m_tooWide.add(report.tooWide, m_line);
        m_missing.add(report.missing, m_line);
        if (report.refused) m_status = 1;
        if (report.refused && !std::exchange(m_refusalTold, true)) {
            std::fprintf(stderr,
                         "%s: line %zu: its picture would take %zu bytes, more than the limit of "
                         "%zu (%zu MiB), and is left out; split the line, or choose shorter "
                         "display characters with -c\n",
                         kProgram, m_line, report.refusedSize, convert::kPictureSizeLimit,
                         convert::kPictureSizeLimit >> 20);
        }
        if (report.cut)
            std::fprintf(stderr,
                         "%s: warning: line %zu has %zu characters, but the window's vertical "
                         "picture holds %d; this is the picture of the first %d, as the window "
                         "makes it (leave out --exact for all of them)\n",
                         kProgram, m_line, report.characters, convert::kCharWidthCapacity,
                         convert::kCharWidthCapacity);
        if (out.size() >= kFlushSize) m_output.flush();
    }

    // A line of standard input that was not held: told, counted, and left out.
    void refuseLine(const Line& line) {
        if (!std::exchange(m_lineGoesOn, false)) ++m_line;
        if (line.kind == Line::Kind::TooLong)
            std::fprintf(stderr,
                         "%s: line %zu has more than %zu bytes, too long for any picture within "
                         "the limit of %zu bytes (%zu MiB), and is left out; split the line\n",
                         kProgram, m_line, kLineByteLimit, convert::kPictureSizeLimit,
                         convert::kPictureSizeLimit >> 20);
        else
            std::fprintf(stderr,
                         "%s: line %zu cannot be held: out of memory after %zu bytes; it is "
                         "left out\n",
                         kProgram, m_line, line.bytes);
        m_status = 1;
    }

    void warnAboutChars() const {
        const std::size_t invalid = m_converter.charsInvalid();
        const std::size_t lacking = m_converter.charsReplaced() - invalid;
        if (lacking)
            std::fprintf(stderr,
                         "%s: warning: the display characters hold %zu character(s) that code "
                         "page 936 lacks; each is drawn as \"?\"\n",
                         kProgram, lacking);
        if (invalid)
            std::fprintf(stderr,
                         "%s: warning: the display characters hold %zu byte(s) that are not "
                         "UTF-8; each is drawn as \"?\"\n",
                         kProgram, invalid);
    }

    void warnAboutReplacements() const {
        if (m_notInCodePage.count) {
            std::string named;
            for (const char32_t c : m_lacked) named += (named.empty() ? "" : " ") + text::utf8Of(c);
            if (m_lacked.size() == kLackedNamed) named += " …";
            // A desktop font draws any character, but not in the window's code page 936 bytes.
            const char* hint =
                m_options.codePage936()
                    ? ""
                    : "; --font draws them in a font of the desktop, e.g. charpic-cli --font "
                      "Unifont (charpic-cli --list-fonts lists those fonts)";
            std::fprintf(stderr,
                         "%s: warning: %zu character(s) that code page 936 lacks (%s) were drawn "
                         "as \"?\", the first on line %zu%s\n",
                         kProgram, m_notInCodePage.count, shown(named).c_str(),
                         m_notInCodePage.firstLine, hint);
        }
        if (m_invalid.count)
            std::fprintf(stderr,
                         "%s: warning: %zu byte(s) that are not UTF-8 were drawn as \"?\", the "
                         "first on line %zu; the input must be UTF-8 (convert it with iconv)\n",
                         kProgram, m_invalid.count, m_invalid.firstLine);
        if (m_missing.count)
            std::fprintf(stderr,
                         "%s: warning: %zu character(s) that no installed face has were drawn as "
                         "the face's missing-glyph box, the first on line %zu\n",
                         kProgram, m_missing.count, m_missing.firstLine);
        if (m_tooWide.count && m_options.desktopFont())
            std::fprintf(stderr,
                         "%s: warning: %zu character(s) are wider on their own than the width "
                         "of %d columns and were drawn alone, the first on line %zu\n",
                         kProgram, m_tooWide.count, m_columns, m_tooWide.firstLine);
        else if (m_tooWide.count)
            std::fprintf(stderr,
                         "%s: warning: %zu character(s) are wider on their own than the width "
                         "of %d columns (with -c %s a half-width character takes %d, a "
                         "full-width one %d) and were drawn alone, the first on line %zu\n",
                         kProgram, m_tooWide.count, m_columns, shown(m_options.chars).c_str(),
                         6 * m_converter.cellColumns(), 12 * m_converter.cellColumns(),
                         m_tooWide.firstLine);
    }

    const Options& m_options;
    const int m_columns;
    Converter m_converter;
    Output m_output;
    std::size_t m_line = 0;
    Tally m_notInCodePage;
    // The first of those characters, each once, for the warning to name.
    std::vector<char32_t> m_lacked;
    Tally m_invalid;
    Tally m_tooWide;
    Tally m_missing;
    int m_status = 0;
    bool m_fontFailed = false;
    // The last line given was a part of a line that goes on; its first refused picture was told.
    bool m_lineGoesOn = false;
    bool m_refusalTold = false;
};

// The widest an output line may be, in terminal columns; 0 is no limit. By default a terminal
// gets its width, and a pipe or a file today's unlimited pictures, byte for byte.
int outputColumns(const Options& options) {
    if (options.width)
        return options.width->terminal ? terminalWidth(STDOUT_FILENO) : options.width->columns;
    if (options.codePage936() || options.format != Format::Text) return 0;
    return isTerminal(STDOUT_FILENO) ? terminalWidth(STDOUT_FILENO) : 0;
}

// A glyph cache that someone else may have written is not used; said once, with the way out.
void warnAboutUnsafeCache(const font::PanelFont& font) {
    const std::optional<font::UnsafeCache>& unsafe = font.unsafeCache();
    if (!unsafe) return;
    std::fprintf(stderr, "%s: warning: %s\n", kProgram,
                 font::unsafeCacheMessage(*unsafe, shown(unsafe->path)).c_str());
}

int writeText(const std::string& text) {
    Output out;
    out.buffer() = text;
    if (out.flush()) return 0;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", kProgram, std::strerror(out.error()));
    return 1;
}

}  // namespace
}  // namespace cli

// No exception leaves main: running out of memory, or any other exception, is told and is exit
// status 1, like any other failure of the run.
int main(int argc, char** argv) try {
    // A closed standard descriptor would be taken by the next file opened, and the glyph cache
    // read as the input or written over as the output. Without standard errors nothing can
    // be said.
    const cli::ClosedDescriptors closed = cli::fillClosedDescriptors();
    if (closed.errors) return 1;
    if (closed.output) {
        std::fprintf(stderr, "%s: standard output is closed; nothing can be written\n",
                     cli::kProgram);
        return 1;
    }
    // Over the file size limit (ulimit -f) a write fails with EFBIG instead of ending the
    // process: the glyph cache is then left out, and a picture that cannot be written is told.
    std::signal(SIGXFSZ, SIG_IGN);

    const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const cli::Parsed parsed = cli::parseArguments(args);
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", cli::kProgram,
                     parsed.error.c_str(), cli::kProgram);
        return 2;
    }
    if (parsed.options.help) return cli::writeText(cli::helpText());
    if (parsed.options.version) return cli::writeText(cli::versionText());
    if (parsed.options.fonts != cli::FontsAction::None)
        return cli::showFonts(parsed.options, cli::outputColumns(parsed.options), argv);
    if (closed.input && !parsed.options.text) {
        std::fprintf(stderr, "%s: standard input is closed; give the text as arguments\n",
                     cli::kProgram);
        return 1;
    }

    if (parsed.options.desktopFont()) {
        cli::DesktopOpened opened = cli::openDesktopFont(parsed.options, argv);
        // They hold the pattern and paths as given and names read from font files.
        if (!opened.notice.empty())
            std::fprintf(stderr, "%s: %s\n", cli::kProgram, cli::shown(opened.notice).c_str());
        if (!opened.drawer) {
            std::fprintf(stderr, "%s: %s\n", cli::kProgram, cli::shown(opened.error).c_str());
            return opened.status;
        }
        return cli::Run(parsed.options, std::move(opened.drawer),
                        cli::outputColumns(parsed.options))();
    }

    // Without its font files every picture would come out blank.
    const font::FoundFonts files = font::findFontFiles();
    const std::vector<font::NeededFile> missing = files.missing();
    for (const font::NeededFile& file : missing)
        std::fprintf(stderr, "%s: %s\n", cli::kProgram, font::missingFontMessage(file).c_str());
    if (!missing.empty()) return 1;

    const auto font = font::PanelFont::installed(files, font::defaultCacheFile());
    cli::warnAboutUnsafeCache(*font);
    const int status = cli::Run(parsed.options, *font, cli::outputColumns(parsed.options))();
    font->remakeDamagedCache();
    return status;
} catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", cli::kProgram);
    return 1;
} catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", cli::kProgram, e.what());
    return 1;
} catch (...) {
    std::fprintf(stderr, "%s: the run failed\n", cli::kProgram);
    return 1;
}
