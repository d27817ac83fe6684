/*
 * Holds constant text only, in arrays of string views over literals, so several programs can
 * include it and nothing is built or freed at run time. Plain paragraphs are bare strings; exit
 * statuses and files pair a term with its text, and examples join a sentence, a command and
 * perhaps some output. Names in braces, such as {glyph-rows}, have to be replaced before the text
 * is shown. Adjacent literals join with nothing between them, so a fragment that breaks off in
 * mid-sentence carries its own space, and a comma left out between two paragraphs silently makes
 * them one.
 */
#pragma once

// The prose of charpic-cli's --help and manual page beyond its options, written once: what it
// does, the forms of the command, how options are given, its exit statuses, its files and its
// examples. options.cpp writes them into --help, and tools/optiondocs into the manual page in
// place of the template's @SYNOPSIS@, @DESCRIPTION@, @OPTION-NOTES@, @EXIT-STATUS@, @FILES@
// and @EXAMPLES@ lines. Their texts are whole sentences and may hold the names of
// optionText().

#include <string_view>

namespace cli {

/// The forms of the command, after its name: --help's usage, the manual page's SYNOPSIS.
inline constexpr std::string_view kUsages[] = {
    "[OPTION]... [--] [TEXT]...",
    "--list-fonts [PATTERN]",
    "--preview [OPTION]... [--font PATTERN] [TEXT]...",
};

/// What charpic-cli does: --help's text after its usage, the manual page's DESCRIPTION.
inline constexpr std::string_view kDescription[] = {
    "charpic-cli draws TEXT in a {glyph-rows}-pixel bitmap font and writes the drawing to "
    "standard output as text: every inked pixel becomes the display characters "
    "(\"{default-chars}\" unless -c says otherwise) and every white pixel as many spaces as the "
    "display characters are wide on the screen. So Latin and Chinese text make pictures alike, "
    "and display characters such as \"#\", \"田\" or an emoji keep their columns in a terminal. "
    "It makes the same pictures as the window program charpic(1), with the same font, raster "
    "and picture code, but needs no display and no Qt.",
    "TEXT is the arguments joined by single spaces. Without TEXT, every line of standard input "
    "makes its pictures; the lines are converted and written one by one, so a long input needs "
    "no more memory than its longest line. Input is UTF-8, and every line break (LF, CR LF or "
    "CR) starts a new picture.",
    "A horizontal picture (the default) is one banner of {glyph-rows} lines, 6 cells wide for "
    "every byte of the line in code page 936 (GBK): a Latin letter takes one byte, a Chinese "
    "character two. On a terminal a line too wide for it is cut into several pictures (see -w). "
    "A vertical picture (-v) stacks one block of {glyph-rows} lines per character, top to "
    "bottom, with an empty line after each full-width character.",
    "Without --exact, the output is UTF-8 (code page 936 with --gbk) with LF line ends, and one "
    "empty line stands between two pictures (--format=html makes an HTML page instead). White "
    "cells are written as spaces (or as --blank says) and are not trimmed (unless --trim), so "
    "the columns stay aligned. An empty line of input makes {glyph-rows} empty lines, or nothing "
    "in the vertical layout, as in the window.",
    "A character of TEXT that code page 936 lacks, and each byte of the input that is not "
    "UTF-8, is drawn as \"?\", as the window does; one warning on standard error says how many "
    "there were, names the first of those characters, on which line the first was, and that "
    "--font draws them (--list-fonts lists the fonts it takes). With --font or --size any "
    "character is drawn; one that no installed face has is drawn as the face's missing-glyph "
    "box, with one warning at the end. The display characters are never drawn, so they need no "
    "code page but with --exact and --gbk, where they are code page 936 too.",
    "A picture that would take more than {size-limit-mib} MiB is not made: it is left out "
    "whole, with a message naming its line, and the other pictures are made. Its size is that "
    "of the window's picture in code page 936, or that of the output when this is larger "
    "(display characters of more bytes in UTF-8, or HTML), and it is reckoned before anything "
    "is drawn.",
};

/// How options are given and what goes together: after --help's options, and before the
/// manual page's.
inline constexpr std::string_view kOptionNotes[] = {
    "Long options may be shortened as long as they stay unambiguous (--vert, "
    "--panel={panel-width}). A long option's value follows it as the next argument or after "
    "\"=\"; a short option's value may also be joined to it (-c#, -w80). Short options without "
    "a value may be bundled (-vc#).",
    "--exact and --gbk keep the window's bytes, the display characters in code page 936 with "
    "one space a byte for a white cell: they refuse {refused-by:exact} (exit status 2). The "
    "manual page says, at each option, what it does not go with.",
};

/// A term and what it means: an exit status, or a file.
struct HelpEntry {
    /// The status or the path; empty for a paragraph of the section's own.
    std::string_view term;
    // The meaning, as one paragraph however many literals it is written in. Names in braces may
    // stand here and in the term alike, as {size-limit-mib} does in an exit status and
    // {single-byte-font} in a path, so both members need the replacement. Neither member has a
    // default of its own: an entry written with a term alone still compiles and has an empty text.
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

// These texts describe statuses that the code returns on its own, so a change on either side has
// to be carried to the other by hand. For desktop fonts exitStatusOf() chooses: a size without a
// strike or a bad pattern gives 2, a font not found or refused gives 1. showFonts() likewise
// returns 2 for a pattern that holds a slash and 1 when no family matches or the output cannot be
// written. The doubled backslash in the text on messages prints as the four characters \x1b; a
// single one would put the escape character itself into the help.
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

// The order matters to the last entry: it has an empty term, so it is a paragraph of the section,
// and it speaks of the X11 font folder "above", which the two font entries before it name. Moved
// ahead of them, it would point at nothing. The name of the desktop program is spelled out here
// and also held in kDesktopProgram, so renaming it means changing both. The font file and package
// names are placeholders, while the folders around them are fixed text.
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
     "arguments for --font, --size, --list-fonts and --preview where it does not link their "
     "libraries itself (as in the Debian package), found beside charpic-cli by its own path "
     "(/proc/self/exe; where that cannot be read, as in a chroot without /proc, the run exits "
     "1)."},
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

// A sentence ends in ":" where output follows and in "." where none does. Lines such as "..." and
// "(five blank lines)" shorten an output and are not printed by the command. The numbers depend on
// the layout rules: 你好 is 4 bytes, so 4 x 6 = 24 cells, and 96 columns hold only while the default
// display characters take 4. With -w 24 and "#", 4 bytes fit, so "Hi you" is cut at its space.
// "Hi" trimmed is 10 by 7 pixels: 10 by 4 characters in half blocks, 5 by 4 in quadrants, 5 by 2
// in braille.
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
    {"Two pixel rows a line, in \"█\", \"▀\", \"▄\" and spaces:",
     "charpic-cli --style=half --trim Hi",
     "█   █   ▀\n"
     "█▄▄▄█  ▀█\n"
     "█   █   █\n"
     "▀   ▀  ▀▀▀"},
    {"Two by two pixels a character, in the block elements:",
     "charpic-cli --style=quadrant --trim Hi",
     "▌ ▌ ▘\n"
     "▙▄▌▝▌\n"
     "▌ ▌ ▌\n"
     "▘ ▘▝▀"},
    {"Two by four pixels a character, in braille patterns:",
     "charpic-cli --style=braille --trim Hi",
     "⣇⣀⡇⠠⡅\n"
     "⠇⠀⠇⠠⠧"},
    {"A picture in the middle of the terminal, coloured from red at its left to blue at its "
     "right where the output is a terminal and NO_COLOR is not set.",
     "charpic-cli --style=half --align=center -t --gradient=red,blue 你好"},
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
