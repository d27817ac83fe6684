// Faces found with fontconfig: the first face by pattern (or a font file's path), and the
// fallback faces fontconfig sorts after it for the characters it lacks; both answers kept in
// the cache folder (fcanswers.h).

#include <fontconfig/fontconfig.h>

#include <cstring>
#include <string>
#include <vector>

#include "faces.h"
#include "fcanswers.h"
#include "fcfacekind.h"
#include "font/desktopfont.h"
#include "impl.h"

namespace font {
namespace {

// Family names as fontconfig compares them: blanks and ASCII case left out.
bool sameFamily(std::string_view a, std::string_view b) {
    std::size_t i = 0, k = 0;
    while (true) {
        while (i < a.size() && a[i] == ' ') ++i;
        while (k < b.size() && b[k] == ' ') ++k;
        // Blanks are skipped in both by now, so trailing ones don't count: "DejaVu Sans" equals
        // "dejavusans ", while "DejaVu" ends first and differs.
        if (i == a.size() || k == b.size()) return i == a.size() && k == b.size();
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i++]) != lower(b[k++])) return false;
    }
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The n-th value of a string property, copied so that it outlives the pattern; empty when the
// property is missing or no string.
std::string stringOf(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

bool startFontconfig() {
    // A static local, so FcInit runs once in the process, and a failure is remembered rather than
    // tried again.
    static const bool started = FcInit() == FcTrue;
    return started;
}

// The characters a face has, as fontconfig lists them: pages of 256, each a bit a character.
class Coverage {
public:
    explicit Coverage(std::string words = {}) : m_words(std::move(words)) {}
    static Coverage of(const FcCharSet* charset) {
        std::string words;
        FcChar32 map[FC_CHARSET_MAP_SIZE];
        FcChar32 next = 0;
        for (FcChar32 base = FcCharSetFirstPage(charset, map, &next); base != FC_CHARSET_DONE;
             base = FcCharSetNextPage(charset, map, &next)) {
            // One record per page, the base and then its map, in the machine's own byte order. The
            // same bytes go into the cached answer and come back through the constructor.
            words.append(reinterpret_cast<const char*>(&base), sizeof base);
            words.append(reinterpret_cast<const char*>(map), sizeof map);
        }
        return Coverage(std::move(words));
    }
    // Binary search over fixed-size records. U+0141 has base 0x100 and low byte 65: its bit is in
    // map word 65 / 32 = 2, which lies 4 · (1 + 2) = 12 bytes into the record, at bit 65 mod 32 =
    // 1. A page that isn't listed has no characters.
    bool has(char32_t c) const {
        // Pages in rising order, each its base and then its map.
        std::size_t lo = 0, hi = m_words.size() / kPageBytes;
        const FcChar32 base = static_cast<FcChar32>(c) & ~FcChar32{0xFF};
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            FcChar32 at = 0;
            // Copied out with memcpy, since the string holds plain bytes and no FcChar32 objects
            // to point at.
            std::memcpy(&at, m_words.data() + mid * kPageBytes, sizeof at);
            if (at == base) {
                FcChar32 word = 0;
                std::memcpy(&word, m_words.data() + mid * kPageBytes + 4 * (1 + (c & 0xFF) / 32),
                            sizeof word);
                return (word >> (c & 31)) & 1;
            }
            if (at < base)
                lo = mid + 1;
            else
                hi = mid;
        }
        return false;
    }
    const std::string& words() const { return m_words; }

private:
    // A base and a map of 32-bit words. The search relies on the words being whole records of this
    // size.
    static constexpr std::size_t kPageBytes = 4 * (1 + FC_CHARSET_MAP_SIZE);
    std::string m_words;
};

// The pattern asked for with `size` in place of its own; null when it is no pattern.
FcPattern* parsed(const std::string& pattern, std::optional<int> size) {
    FcPattern* asked = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (asked && size) {
        // Adding a value appends it after those already there, and the first one counts most, so a
        // size written in the pattern has to go first. The caller destroys the returned pattern.
        FcPatternDel(asked, FC_PIXEL_SIZE);
        FcPatternAddDouble(asked, FC_PIXEL_SIZE, *size);
    }
    return asked;
}

// An unset size gets a text of its own, so that its cache key differs from that of every number.
std::string sizeText(std::optional<int> size) { return size ? std::to_string(*size) : "-"; }

// The faces fontconfig sorts after the request, tried in that order; the sorted list is kept as
// an answer in the cache folder.
class FontconfigFallbacks : public Fallbacks {
public:
    // `pattern` and `size`: the request as asked for; none for a face opened by path, whose
    // family and size are asked for instead.
    FontconfigFallbacks(std::optional<std::string> pattern, std::optional<int> size)
        : m_pattern(std::move(pattern)), m_size(size) {}

    std::optional<std::uint32_t> faceFor(Faces& faces, const char32_t* chars,
                                         std::size_t count) override;

private:
    // A fallback face as fontconfig sorted it: unopened, open, or of no use here.
    struct Candidate {
        std::string file;
        int index = 0;
        bool ink = false;  // drawn in ink at all (see facerule.h)
        Coverage coverage;
        // Unopened moves to Open or to Unusable at the first attempt to open the face, and neither
        // of those changes again.
        enum class State { Unopened, Open, Unusable } state = State::Unopened;
        // The index within Faces, meaningful only in state Open.
        std::uint32_t face = 0;
    };
    void sort(const Faces& faces);
    bool fromAnswer(const std::string& answer);

    std::optional<std::string> m_pattern;
    std::optional<int> m_size;
    // Set even when sorting fails, so that a missing fontconfig isn't asked again for each
    // character.
    bool m_sortTried = false;
    std::vector<Candidate> m_candidates;
};

// Reads the fields in the order in which sort() writes them. On false, candidates read before the
// bad field are still in m_candidates, and the caller has to clear them.
bool FontconfigFallbacks::fromAnswer(const std::string& answer) {
    AnswerReader in(answer);
    std::uint64_t count = 0;
    if (!in.get(count)) return false;
    for (std::uint64_t i = 0; i < count; ++i) {
        Candidate c;
        std::uint64_t index = 0, ink = 0;
        std::string words;
        if (!in.get(c.file) || !in.get(index) || !in.get(ink) || !in.get(words)) return false;
        c.index = static_cast<int>(index);
        c.ink = ink != 0;
        c.coverage = Coverage(std::move(words));
        m_candidates.push_back(std::move(c));
    }
    // Bytes left over mean that the answer has another layout, so it is refused as a whole.
    return in.atEnd();
}

void FontconfigFallbacks::sort(const Faces& faces) {
    m_sortTried = true;
    // The first line keeps the two kinds of sort apart from each other and from the "match"
    // answers. For a face opened by path the key holds the family and size actually opened,
    // because those are what the sort asks for.
    const std::string request =
        m_pattern ? "sort\n" + *m_pattern + "\n" + sizeText(m_size)
                  : "sort by file\n" + faces.familyName() + "\n" + std::to_string(faces.size());
    const std::string key = answerKey(request);
    if (const std::optional<std::string> answer = loadAnswer(key)) {
        if (fromAnswer(*answer)) return;
        // Drops what a malformed answer left behind, or those faces would stand ahead of the
        // freshly sorted ones.
        m_candidates.clear();
    }
    if (!startFontconfig()) return;
    FcPattern* asked = m_pattern ? parsed(*m_pattern, m_size) : FcPatternCreate();
    if (!asked) return;
    if (!m_pattern) {
        const std::string family = faces.familyName();
        if (!family.empty())
            FcPatternAddString(asked, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddDouble(asked, FC_PIXEL_SIZE, faces.size());
    }
    // Both substitutions must come before the sort: the configuration's rules first, then defaults
    // for whatever is still unset.
    FcConfigSubstitute(nullptr, asked, FcMatchPattern);
    FcDefaultSubstitute(asked);
    FcResult result = FcResultNoMatch;
    // FcTrue trims the list: faces that add no characters to those before them are left out.
    FcFontSet* sorted = FcFontSort(nullptr, asked, FcTrue, nullptr, &result);
    FcPatternDestroy(asked);
    if (!sorted) return;
    AnswerWriter out;
    // The count comes first because the reader loops by it. Every sorted face is therefore
    // written, even one that isn't drawn in ink.
    out.put(static_cast<std::uint64_t>(sorted->nfont));
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        Candidate c;
        FcCharSet* charset = nullptr;
        // A face without a character set has none of the characters.
        if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) == FcResultMatch)
            c.coverage = Coverage::of(charset);
        c.file = stringOf(font, FC_FILE);
        FcPatternGetInteger(font, FC_INDEX, 0, &c.index);
        c.ink = drawsInInk(kindOf(font));
        out.put(c.file);
        out.put(static_cast<std::uint64_t>(c.index));
        out.put(std::uint64_t{c.ink});
        out.put(c.coverage.words());
        m_candidates.push_back(std::move(c));
    }
    // Names and coverage were copied above, so nothing in m_candidates points into the set.
    FcFontSetDestroy(sorted);
    // No font files are named, so the answer isn't tied to the state of any single face's file. A
    // face that no longer opens is found out in faceFor and marked Unusable.
    storeAnswer(key, out.bytes(), {});
}

// Goes through the candidates in sorted order and opens one only when its listed coverage has all
// the characters. The list is made at the first call, so text that the first face covers never
// costs a sort.
std::optional<std::uint32_t> FontconfigFallbacks::faceFor(Faces& faces, const char32_t* chars,
                                                          std::size_t count) {
    if (!m_sortTried) sort(faces);
    for (Candidate& c : m_candidates) {
        if (c.state == Candidate::State::Unusable) continue;
        if (c.state == Candidate::State::Unopened) {
            bool covers = true;
            for (std::size_t i = 0; i < count && covers; ++i)
                covers = ignorable(chars[i]) || c.coverage.has(chars[i]);
            // It stays Unopened, not Unusable: it may still have the characters of a later call.
            if (!covers) continue;
            // A face not drawn in ink is given up without being opened, but only once its coverage
            // would have made it the choice.
            const std::optional<std::uint32_t> face =
                c.ink ? faces.addFace(c.file, c.index) : std::nullopt;
            if (!face) {
                c.state = Candidate::State::Unusable;
                continue;
            }
            c.state = Candidate::State::Open;
            c.face = *face;
        }
        // The opened face has the last word, as its own character map may differ from fontconfig's
        // list. If it lacks one of the characters, the search goes on with the next candidate.
        if (faces.hasChars(c.face, chars, count)) return c.face;
    }
    return std::nullopt;
}

}  // namespace

namespace {

// The face fontconfig matches to a pattern: its file and index, the strike it chose of a bitmap
// face, and what to tell when it is not of the family named.
struct Match {
    std::string file;
    int index = 0;
    // Set only for a face that isn't scalable; it gives the size when the caller asked for none.
    std::optional<int> strikeSize;
    std::string notice;
};

std::string answerOf(const Match& m) {
    AnswerWriter out;
    out.put(m.file);
    out.put(static_cast<std::uint64_t>(m.index));
    // Stored one higher so that 0 can stand for none: a strike of 13 is written as 14 and read
    // back as 13.
    out.put(static_cast<std::uint64_t>(m.strikeSize ? *m.strikeSize + 1 : 0));
    out.put(m.notice);
    return out.bytes();
}

// The inverse of answerOf, with the fields in the same order. A malformed answer gives nullopt,
// and open() then asks fontconfig as if nothing had been kept.
std::optional<Match> matchOf(const std::string& answer) {
    AnswerReader in(answer);
    Match m;
    std::uint64_t index = 0, strike = 0;
    if (!in.get(m.file) || !in.get(index) || !in.get(strike) || !in.get(m.notice) || !in.atEnd())
        return std::nullopt;
    m.index = static_cast<int>(index);
    if (strike) m.strikeSize = static_cast<int>(strike - 1);
    return m;
}

// Asks fontconfig for the face of `pattern`; nullopt with `error` set when there is none.
std::optional<Match> askFontconfig(const std::string& pattern, std::optional<int> size,
                                   OpenError& error) {
    if (!startFontconfig()) {
        error = {"cannot start fontconfig to find " + quoted(pattern), OpenError::Kind::refused};
        return std::nullopt;
    }
    FcPattern* asked = parsed(pattern, size);
    if (!asked) {
        error = {quoted(pattern) + " is no fontconfig pattern; e.g. --font 'DejaVu Sans:bold'",
                 OpenError::Kind::badPattern};
        return std::nullopt;
    }
    // The substitutions add families to the pattern, so they work on a copy. `asked` keeps just
    // the families that were named, which the notice below is judged by.
    FcPattern* request = FcPatternDuplicate(asked);
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, request, &result);
    FcPatternDestroy(request);
    if (!match) {
        error = {"fontconfig finds no face for " + quoted(pattern), OpenError::Kind::notFound};
        FcPatternDestroy(asked);
        return std::nullopt;
    }
    Match m;
    m.file = stringOf(match, FC_FILE);
    FcPatternGetInteger(match, FC_INDEX, 0, &m.index);
    double pixels = 0;
    // Starts as true, so a match that doesn't say whether it is scalable gets no strike size.
    FcBool scalable = FcTrue;
    FcPatternGetBool(match, FC_SCALABLE, 0, &scalable);
    if (!scalable && FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch)
        m.strikeSize = static_cast<int>(pixels + 0.5);
    // Named a family, found another: say which face draws.
    bool named = false, found = false;
    // One agreement between any family asked for and any name of the matched face is enough: a
    // face may list several names, and a pattern several families in order of preference.
    for (int i = 0; !found; ++i) {
        FcChar8* want = nullptr;
        if (FcPatternGetString(asked, FC_FAMILY, i, &want) != FcResultMatch) break;
        named = true;
        FcChar8* have = nullptr;
        for (int k = 0; !found && FcPatternGetString(match, FC_FAMILY, k, &have) == FcResultMatch;
             ++k)
            found = sameFamily(reinterpret_cast<const char*>(want),
                               reinterpret_cast<const char*>(have));
    }
    // A pattern such as ":bold" names no family, so whatever face it gets is no surprise and there
    // is no notice.
    if (named && !found)
        m.notice = "no face of " + quoted(stringOf(asked, FC_FAMILY)) +
                   " is installed; drawing in " + quoted(stringOf(match, FC_FAMILY)) + " " +
                   stringOf(match, FC_STYLE) + " (" + m.file + ")";
    FcPatternDestroy(match);
    FcPatternDestroy(asked);
    return m;
}

}  // namespace

bool Faces::open(std::string_view pattern, std::optional<int> size, OpenError& error,
                 std::string& notice) {
    // A slash anywhere makes it a path, and the file's first face is opened without asking
    // fontconfig.
    if (pattern.find('/') != std::string_view::npos) {
        // This can be set before the face is open, because the family and size are read from
        // `faces` only when a fallback is first needed.
        setFallbacks(std::make_unique<FontconfigFallbacks>(std::nullopt, std::nullopt));
        return openFile(std::string(pattern), 0, size, error);
    }
    const std::string text(pattern);
    const std::string key = answerKey("match\n" + text + "\n" + sizeText(size));
    std::optional<Match> match;
    // An answer that is missing, out of date or malformed leaves `match` empty, and all three lead
    // to asking fontconfig.
    if (const std::optional<std::string> answer = loadAnswer(key)) match = matchOf(*answer);
    if (!match) {
        match = askFontconfig(text, size, error);
        if (!match) return false;
        // The matched file's state is kept with the answer, so replacing or removing that file
        // makes the next run ask again. The notice is part of the answer and is given on cached
        // runs too.
        storeAnswer(key, answerOf(*match), {match->file});
    }
    notice = match->notice;
    // The fallbacks get the size as asked for, not the strike chosen here, so that they are sorted
    // for the original request.
    setFallbacks(std::make_unique<FontconfigFallbacks>(text, size));
    // A size asked for wins over the matched strike; with neither, openFile chooses one.
    return openFile(match->file, match->index, size ? size : match->strikeSize, error);
}

std::unique_ptr<DesktopFont> DesktopFont::open(std::string_view pattern, std::optional<int> size,
                                               OpenError& error, std::string& notice) {
    auto impl = std::make_unique<Impl>();
    if (!impl->faces.open(pattern, size, error, notice)) return nullptr;
    return std::unique_ptr<DesktopFont>(new DesktopFont(std::move(impl)));
}

}  // namespace font
