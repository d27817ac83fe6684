#pragma once

// The sections of charpic-cli's --help and manual page beyond its options, written once: its
// exit statuses, its files and its examples. options.cpp writes them into --help, and
// tools/optiondocs into the manual page in place of the template's @EXIT-STATUS@, @FILES@ and
// @EXAMPLES@ lines. Their texts are whole sentences and may hold the names of optionText().

#include <string_view>

namespace cli {

/// A term and what it means: an exit status, or a file.
struct HelpEntry {
    /// The status or the path; empty for a paragraph of the section's own.
    std::string_view term;
    std::string_view text;
};

/// A command line and what it makes.
struct HelpExample {
    /// What the command makes, as a sentence that ends in ":" or ".".
    std::string_view about;
    /// The command, as typed after the shell's prompt.
    std::string_view command;
    /// Its output, or an excerpt of it, one line each, trailing spaces cut; may be empty.
    std::string_view output = {};
};

inline constexpr HelpEntry kExitStatuses[] = {
    {"0", "Every picture was made (warnings aside)."},
    {"1",
     "A picture would have been larger than {size-limit-mib} MiB and was left out whole, "
     "while the other pictures were made; or a line of standard input was longer than any "
     "picture within that limit can come of (it is read past, not held; a line that -w "
     "cuts into pieces that each fit is drawn however long); or standard input could not "
     "be read; or the output could not be written (a file size limit that it would exceed "
     "is told, not a kill by SIGXFSZ); or the --font is no font, or cannot be opened; or "
     "--list-fonts or --preview found no family; or the run failed otherwise, with a "
     "message. Messages show the control characters, and the bytes that are no UTF-8, of "
     "what was given as \"\\x1b\"."},
    {"2",
     "The command line is wrong (an unknown option, a wrong value, or options that do not "
     "go together), and nothing was drawn; also a --size that a bitmap face has no strike "
     "of. The message on standard error says how to mend it."},
};

inline constexpr HelpEntry kFiles[] = {
    {"$XDG_CACHE_HOME/charpic/glyphs.bin, by default ~/.cache/charpic/glyphs.bin",
     "The glyphs of the two font files as placed in their cells, so that a run need not open "
     "the fonts. The first run makes it; a run that finds it missing, damaged or stale (a font "
     "file has changed, or another build of charpic made it) draws with the fonts and makes it "
     "anew. It is safe to delete at any time. A folder or file of it that another user owns, "
     "or that its group or others may write, is not read (a warning says so once) and the "
     "fonts are read instead."},
    {"/usr/libexec/charpic/charpic-cli-desktop",
     "The program that draws in the fonts of the desktop, which charpic-cli runs with the same "
     "arguments for --font, --size, --list-fonts and --preview, found beside charpic-cli by its "
     "own path (/proc/self/exe; where that cannot be read, as in a chroot without /proc, the "
     "run exits 1)."},
    {"/usr/share/charpic/web/charpic.html",
     "The same pictures in a web browser, by the rules of this program's default mode: a page "
     "that opens from the file system and needs no network (see charpic(1))."},
    {"/usr/share/fonts/X11/misc/{single-byte-font}",
     "The \"Fixed\" 6x12 face for single-byte characters, from the Debian package "
     "{single-byte-package}."},
    {"/usr/share/fonts/X11/misc/{double-byte-font}",
     "The \"WenQuanYi Bitmap Song\" {glyph-rows}-pixel face for double-byte characters, from "
     "the Debian package {double-byte-package}."},
    {"",
     "Each font is looked for first where the build found it (normally the X11 font folder "
     "above), then under the fonts folders of $XDG_DATA_HOME and $XDG_DATA_DIRS. A font that "
     "cannot be found is named in a message on standard error, with the package to install."},
};

inline constexpr HelpExample kExamples[] = {
    {"A horizontal picture of \"你好\" made of \"{default-chars}\", {glyph-rows} lines of 96 "
     "columns.",
     "charpic-cli 你好"},
    {"\"Hi\" made of \"#\", without its blank margins:", "charpic-cli -c '#' --trim Hi",
     "#   #   #\n"
     "#   #\n"
     "#   #  ##\n"
     "#####   #\n"
     "#   #   #\n"
     "#   #   #\n"
     "#   #  ###"},
    {"\"Hi\" and \"you\" as two pictures, each at most 24 columns wide:",
     "charpic-cli -c '#' --trim -w 24 'Hi you'",
     "#   #   #\n"
     "...\n"
     "#   #  ###\n"
     "\n"
     "#   #  ###  #   #\n"
     "#   # #   # #   #\n"
     "#   # #   # #   #\n"
     " # #  #   # #  ##\n"
     "  #    ###   ## #\n"
     " #\n"
     "#"},
    {"The same, cut to the terminal's width (as without -t on a terminal).",
     "charpic-cli -t -c '#' 'a long line of text'"},
    {"One block per character, trimmed as a whole:", "charpic-cli -v -c '#' --trim ab",
     " ###\n"
     "    #\n"
     " ####\n"
     "#   #\n"
     " ####\n"
     "(five blank lines)\n"
     "#\n"
     "#\n"
     "####\n"
     "#   #\n"
     "#   #\n"
     "#   #\n"
     "####"},
    {"Full-width spaces for white cells, so that the columns hold in a proportional font:",
     "charpic-cli -c 田 --blank '　' --trim 田",
     "田田田田田田田田田\n"
     "田　　　田　　　田\n"
     "田　　　田　　　田\n"
     "..."},
    {"A page whose picture keeps its columns in any browser:",
     "charpic-cli --format=html -c 田 中文 > picture.html",
     "<!DOCTYPE html> ... <pre class=\"charpic\"><span><span>  </span><span>田</span>"},
    {"Only the <pre>, each cell styled inline, to paste into a page or a rich-text editor:",
     "charpic-cli --fragment -c '#' --trim I",
     "<pre style=\"font-family:monospace;line-height:1.2;\"><span><span style=\"display:\n"
     "inline-block;...;width:1ch;\">#</span>...</pre>"},
    {"\"A\" and, from column 8 on, ink, as past the window panel's edge.",
     "charpic-cli -c '#' --trim --panel-width=8 AB"},
    {"Two pictures made of \"#\", one for each line of standard input.",
     "printf 'line one\\n第二行\\n' | charpic-cli -c '#'"},
    {"The 320 bytes that the window appends for \"A\".",
     "charpic-cli --exact -c {default-chars} A > a.txt"},
    {"A Chinese banner at 24 pixels, in a scalable face of the desktop.",
     "charpic-cli --font 'WenQuanYi Zen Hei' --size 24 -c 田 --trim 字符图"},
    {"Japanese in GNU Unifont at its 16 pixels, which code page 936 could not hold whole.",
     "charpic-cli --font Unifont -c '#' こんにちは"},
    {"Arabic, its letters joined and right to left.",
     "charpic-cli --font 'DejaVu Sans' --size 20 -c '#' --trim 'مرحبا'"},
    {"The families that draw Korean, one a line.", "charpic-cli --list-fonts :lang=ko"},
    {"\"Hi\" in every monospaced family, each after a line naming it.",
     "charpic-cli --preview --font :spacing=mono -c '#' --trim Hi"},
    {"The picture in code page 936, as the window makes it but with LF line ends.",
     "charpic-cli --gbk -c 田 中 > zh.txt"},
    {"A text that begins with \"-\".", "charpic-cli -c '*' -- -1"},
};

}  // namespace cli
