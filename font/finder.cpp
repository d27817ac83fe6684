// Faces found with fontconfig: the first face by pattern (or a font file's path), and the
// fallback faces fontconfig sorts after it for the characters it lacks.

#include <fontconfig/fontconfig.h>

#include <string>
#include <vector>

#include "faces.h"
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
        if (i == a.size() || k == b.size()) return i == a.size() && k == b.size();
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i++]) != lower(b[k++])) return false;
    }
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string stringOf(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

bool startFontconfig() {
    static const bool started = FcInit() == FcTrue;
    return started;
}

// The faces fontconfig sorts after the request, tried in that order.
class FontconfigFallbacks : public Fallbacks {
public:
    // `request`: the pattern asked for, taken; null for a face opened by path, whose family
    // and size are asked for instead.
    explicit FontconfigFallbacks(FcPattern* request) : m_request(request) {}
    ~FontconfigFallbacks() override {
        if (m_sorted) FcFontSetDestroy(m_sorted);
        if (m_request) FcPatternDestroy(m_request);
    }
    FontconfigFallbacks(const FontconfigFallbacks&) = delete;
    FontconfigFallbacks& operator=(const FontconfigFallbacks&) = delete;

    std::optional<std::uint32_t> faceFor(Faces& faces, const char32_t* chars,
                                         std::size_t count) override;

private:
    // A fallback face as fontconfig sorted it: unopened, open, or of no use here.
    struct Candidate {
        FcPattern* pattern = nullptr;
        enum class State { Unopened, Open, Unusable } state = State::Unopened;
        std::uint32_t face = 0;
    };
    void sort(const Faces& faces);

    FcPattern* m_request = nullptr;
    FcFontSet* m_sorted = nullptr;
    bool m_sortTried = false;
    std::vector<Candidate> m_candidates;
};

void FontconfigFallbacks::sort(const Faces& faces) {
    m_sortTried = true;
    if (!startFontconfig()) return;
    FcPattern* request = m_request ? FcPatternDuplicate(m_request) : FcPatternCreate();
    if (!m_request) {
        const std::string family = faces.familyName();
        if (!family.empty())
            FcPatternAddString(request, FC_FAMILY,
                               reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddDouble(request, FC_PIXEL_SIZE, faces.size());
    }
    FcConfigSubstitute(nullptr, request, FcMatchPattern);
    FcDefaultSubstitute(request);
    FcResult result = FcResultNoMatch;
    m_sorted = FcFontSort(nullptr, request, FcTrue, nullptr, &result);
    FcPatternDestroy(request);
    if (!m_sorted) return;
    for (int i = 0; i < m_sorted->nfont; ++i) m_candidates.push_back({m_sorted->fonts[i]});
}

std::optional<std::uint32_t> FontconfigFallbacks::faceFor(Faces& faces, const char32_t* chars,
                                                          std::size_t count) {
    if (!m_sortTried) sort(faces);
    for (Candidate& c : m_candidates) {
        if (c.state == Candidate::State::Unusable) continue;
        if (c.state == Candidate::State::Unopened) {
            FcCharSet* charset = nullptr;
            if (FcPatternGetCharSet(c.pattern, FC_CHARSET, 0, &charset) != FcResultMatch) {
                c.state = Candidate::State::Unusable;
                continue;
            }
            bool covers = true;
            for (std::size_t i = 0; i < count && covers; ++i)
                covers = ignorable(chars[i]) || FcCharSetHasChar(charset, chars[i]);
            if (!covers) continue;
            int index = 0;
            FcPatternGetInteger(c.pattern, FC_INDEX, 0, &index);
            const std::optional<std::uint32_t> face =
                !drawsInInk(kindOf(c.pattern)) ? std::nullopt
                                               : faces.addFace(stringOf(c.pattern, FC_FILE), index);
            if (!face) {
                c.state = Candidate::State::Unusable;
                continue;
            }
            c.state = Candidate::State::Open;
            c.face = *face;
        }
        if (faces.hasChars(c.face, chars, count)) return c.face;
    }
    return std::nullopt;
}

}  // namespace

bool Faces::open(std::string_view pattern, std::optional<int> size, OpenError& error,
                 std::string& notice) {
    std::string file(pattern);
    int index = 0;
    std::optional<int> strikeSize;
    FcPattern* asked = nullptr;
    if (pattern.find('/') == std::string_view::npos) {
        if (!startFontconfig()) {
            error = {"cannot start fontconfig to find " + quoted(pattern),
                     OpenError::Kind::refused};
            return false;
        }
        const std::string text(pattern);
        asked = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
        if (!asked) {
            error = {quoted(pattern) + " is no fontconfig pattern; e.g. --font 'DejaVu Sans:bold'",
                     OpenError::Kind::badPattern};
            return false;
        }
        if (size) {
            FcPatternDel(asked, FC_PIXEL_SIZE);
            FcPatternAddDouble(asked, FC_PIXEL_SIZE, *size);
        }
        FcPattern* request = FcPatternDuplicate(asked);
        FcConfigSubstitute(nullptr, request, FcMatchPattern);
        FcDefaultSubstitute(request);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, request, &result);
        FcPatternDestroy(request);
        if (!match) {
            error = {"fontconfig finds no face for " + quoted(pattern), OpenError::Kind::notFound};
            FcPatternDestroy(asked);
            return false;
        }
        file = stringOf(match, FC_FILE);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        double pixels = 0;
        FcBool scalable = FcTrue;
        FcPatternGetBool(match, FC_SCALABLE, 0, &scalable);
        if (!scalable && FcPatternGetDouble(match, FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch)
            strikeSize = static_cast<int>(pixels + 0.5);
        // Named a family, found another: say which face draws.
        bool named = false, found = false;
        for (int i = 0; !found; ++i) {
            FcChar8* want = nullptr;
            if (FcPatternGetString(asked, FC_FAMILY, i, &want) != FcResultMatch) break;
            named = true;
            FcChar8* have = nullptr;
            for (int k = 0;
                 !found && FcPatternGetString(match, FC_FAMILY, k, &have) == FcResultMatch; ++k)
                found = sameFamily(reinterpret_cast<const char*>(want),
                                   reinterpret_cast<const char*>(have));
        }
        if (named && !found)
            notice = "no face of " + quoted(stringOf(asked, FC_FAMILY)) +
                     " is installed; drawing in " + quoted(stringOf(match, FC_FAMILY)) + " " +
                     stringOf(match, FC_STYLE) + " (" + file + ")";
        FcPatternDestroy(match);
    }
    setFallbacks(std::make_unique<FontconfigFallbacks>(asked));
    return openFile(file, index, size ? size : strikeSize, error);
}

std::unique_ptr<DesktopFont> DesktopFont::open(std::string_view pattern, std::optional<int> size,
                                               OpenError& error, std::string& notice) {
    auto impl = std::make_unique<Impl>();
    if (!impl->faces.open(pattern, size, error, notice)) return nullptr;
    return std::unique_ptr<DesktopFont>(new DesktopFont(std::move(impl)));
}

}  // namespace font
