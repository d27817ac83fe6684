// The families of the desktop that --font draws: listed one a line, or each drawing the text
// after a line that names it, written out family by family with one face open at a time.

#include "fontlist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converter.h"
#include "desktop.h"
#include "font/desktopfont.h"
#include "font/fontlist.h"
#include "openstatus.h"
#include "output.h"
#include "shown.h"
#include "text/text.h"

namespace cli {
namespace {

// The most characters that a heading names as lacking.
constexpr std::size_t kLackedNamed = 16;

// The family's line of the list: its name, and for a bitmap family a tab and its sizes.
std::string familyLine(const font::Family& family) {
    std::string line = shown(family.name);
    if (family.bitmapSizes.empty()) return line;
    line += "\tbitmap: ";
    for (std::size_t k = 0; k < family.bitmapSizes.size(); ++k)
        line += (k ? ", " : "") + std::to_string(family.bitmapSizes[k]);
    return line + " px";
}

// The clusters of `text` that the face asked for lacks, each once, in the order they come.
std::vector<std::string> lackedClusters(font::DesktopFont& font, std::string_view text,
                                        bool& missing) {
    std::vector<std::string> lacked;
    font::ShapedLine line;
    text::forEachLine(text, [&](std::string_view part) {
        font.shape(part, line);
        missing = missing || line.missing > 0;
        for (const font::Cluster& c : line.clusters) {
            if (!c.lacked) continue;
            const std::string cluster(part.substr(c.offset, c.length));
            bool known = false;
            for (const std::string& l : lacked) known = known || l == cluster;
            if (!known) lacked.push_back(cluster);
        }
    });
    return lacked;
}

std::string lackedNote(const std::vector<std::string>& lacked, bool missing) {
    std::string note = ": lacks";
    for (std::size_t k = 0; k < lacked.size() && k < kLackedNamed; ++k) note += " " + lacked[k];
    if (lacked.size() > kLackedNamed)
        note += " and " + std::to_string(lacked.size() - kLackedNamed) + " more";
    return note + (missing ? " (drawn from other faces, or as boxes where none has them)"
                           : " (drawn from other faces)");
}

// What `pattern` asks of a face beyond its families (":bold" of "DejaVu Sans:bold"), for the
// preview to draw each family so.
std::string_view beyondFamilies(std::string_view pattern) {
    for (std::size_t at = 0; at < pattern.size(); ++at) {
        if (pattern[at] == '\\')
            ++at;
        else if (pattern[at] == ':')
            return pattern.substr(at);
    }
    return {};
}

class Preview {
public:
    Preview(const Options& options, int columns) : m_options(options), m_columns(columns) {}

    // Writes the heading and the pictures of one family; false once the output fails.
    bool family(const font::Family& family) {
        std::string& out = m_output.buffer();
        if (m_families++) out += '\n';
        const std::string text = m_options.text ? *m_options.text : family.name;
        // Each size of a bitmap family may be a file of its own: the sizes are the family's.
        const std::vector<int>& sizes = family.bitmapSizes;
        if (m_options.size && !sizes.empty() &&
            std::find(sizes.begin(), sizes.end(), *m_options.size) == sizes.end()) {
            out += familyLine(family) + ": not drawn: it has no strike of " +
                   std::to_string(*m_options.size) + " px\n";
            return m_output.flush();
        }
        font::OpenError error;
        std::string notice;
        std::unique_ptr<font::DesktopFont> font =
            font::DesktopFont::open(font::familyPattern(family.name) +
                                        std::string(beyondFamilies(m_options.font.value_or(""))),
                                    m_options.size, error, notice);
        if (!font) {
            out += familyLine(family) + ": not drawn: " + shown(error.message) + "\n";
            return m_output.flush();
        }
        bool missing = false;
        const std::vector<std::string> lacked = lackedClusters(*font, text, missing);
        out +=
            familyLine(family) + (lacked.empty() ? "" : shown(lackedNote(lacked, missing))) + "\n";
        // The face is closed with the converter, once its pictures are written.
        Converter converter(m_options, desktopDrawer(std::move(font)), m_columns);
        converter.drainTo({kFlushSize, [this](std::string&) { m_output.flush(); }});
        converter.begin(out);
        text::forEachLine(text, [&](std::string_view line) {
            if (m_output.error()) return;
            const LineReport report = converter.appendPictures(line, out);
            if (report.refused) out += "(a picture larger than the size limit is left out)\n";
            if (report.fontFailure)
                out += "(a font file could not be read: " + shown(report.fontFailure->path) + ")\n";
            if (out.size() >= kFlushSize) m_output.flush();
        });
        converter.end(out);
        return m_output.flush();
    }

    int error() const { return m_output.error(); }

private:
    const Options& m_options;
    const int m_columns;
    Output m_output;
    std::size_t m_families = 0;
};

}  // namespace

int showFonts(const Options& options, int columns, char**) {
    const bool listing = options.fonts == FontsAction::List;
    if (listing && options.font && options.text) {
        std::fprintf(stderr,
                     "%s: --list-fonts takes one pattern, as TEXT or as --font, not both\n"
                     "Try '%s --help' for more information.\n",
                     kProgram, kProgram);
        return 2;
    }
    const std::string pattern = options.font              ? *options.font
                                : listing && options.text ? *options.text
                                                          : std::string();
    if (pattern.find('/') != std::string::npos) {
        std::fprintf(stderr,
                     "%s: %s takes a fontconfig pattern, not a font file's path as '%s'; e.g. "
                     "'DejaVu Sans' or :spacing=mono\nTry '%s --help' for more information.\n",
                     kProgram, listing ? "--list-fonts" : "--preview", shown(pattern).c_str(),
                     kProgram);
        return 2;
    }
    const font::FamilyList list = font::listFamilies(pattern);
    if (list.error) {
        std::fprintf(stderr, "%s: %s\n", kProgram, shown(list.error->message).c_str());
        return exitStatusOf(list.error->kind);
    }
    if (list.families.empty()) {
        std::fprintf(stderr, "%s: no installed family that --font draws matches %s\n", kProgram,
                     pattern.empty() ? "any pattern" : ("'" + shown(pattern) + "'").c_str());
        return 1;
    }
    int error = 0;
    if (listing) {
        Output output;
        for (const font::Family& family : list.families) {
            output.buffer() += familyLine(family) + "\n";
            if (output.buffer().size() >= kFlushSize) output.flush();
        }
        output.flush();
        error = output.error();
    } else {
        Preview preview(options, columns);
        for (const font::Family& family : list.families)
            if (!preview.family(family)) break;
        error = preview.error();
    }
    if (!error) return 0;
    std::fprintf(stderr, "%s: cannot write the output: %s\n", kProgram, std::strerror(error));
    return 1;
}

}  // namespace cli
