// Listing the families of the desktop that a DesktopFont draws.

#include "font/fontlist.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "fcfacekind.h"

namespace font {
namespace {

// Family names as the list sorts them: ASCII case left out, then byte by byte.
bool sortsBefore(const std::string& a, const std::string& b) {
    // The unfolded name breaks ties, so "Arial" and "arial" stay distinct and keep a fixed order,
    // the capital first.
    const auto key = [](const std::string& s) {
        std::string folded = s;
        for (char& c : folded)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return std::pair(folded, s);
    };
    return key(a) < key(b);
}

}  // namespace

FamilyList listFamilies(std::string_view pattern) {
    FamilyList list;
    if (FcInit() != FcTrue) {
        list.error =
            OpenError{"cannot start fontconfig to list the fonts", OpenError::Kind::refused};
        return list;
    }
    // FcNameParse needs a terminating zero, which a string_view does not promise.
    const std::string text(pattern);
    FcPattern* request = FcNameParse(reinterpret_cast<const FcChar8*>(text.c_str()));
    if (!request) {
        list.error = OpenError{
            "\"" + text + "\" is no fontconfig pattern; e.g. :spacing=mono or 'DejaVu Sans'",
            OpenError::Kind::badPattern};
        return list;
    }
    // The listed faces carry just these properties, so whatever is read from a face below, kindOf
    // included, must be named here.
    FcObjectSet* objects =
        FcObjectSetBuild(FC_FAMILY, FC_COLOR, FC_SCALABLE, FC_PIXEL_SIZE, nullptr);
    FcFontSet* faces = FcFontList(nullptr, request, objects);
    // The list does not depend on the request or the object set, so both are freed before the null
    // check and neither return leaks them.
    FcObjectSetDestroy(objects);
    FcPatternDestroy(request);
    if (!faces) {
        list.error = OpenError{"fontconfig cannot list the fonts", OpenError::Kind::refused};
        return list;
    }
    // Per family: whether a face has an outline, and the sizes of the strikes.
    std::map<std::string, std::pair<bool, std::vector<int>>> families;
    for (int i = 0; i < faces->nfont; ++i) {
        FcPattern* face = faces->fonts[i];
        if (!drawsInInk(kindOf(face))) continue;
        FcChar8* name = nullptr;
        // `name` points into the face and lives only as long as `faces`; the map key is a copy.
        if (FcPatternGetString(face, FC_FAMILY, 0, &name) != FcResultMatch || !name) continue;
        auto& [outline, sizes] = families[reinterpret_cast<const char*>(name)];
        // Stays false when the face does not state the property.
        FcBool scalable = FcFalse;
        FcPatternGetBool(face, FC_SCALABLE, 0, &scalable);
        outline = outline || scalable == FcTrue;
        double pixels = 0;
        // A strike face can hold several sizes; the loop ends at the first index without a value.
        for (int n = 0; FcPatternGetDouble(face, FC_PIXEL_SIZE, n, &pixels) == FcResultMatch; ++n)
            sizes.push_back(static_cast<int>(std::lround(pixels)));
    }
    FcFontSetDestroy(faces);
    for (auto& [name, kind] : families) {
        auto& [outline, sizes] = kind;
        // unique drops only neighbouring duplicates, hence the sort: 16, 12, 16 becomes 12, 16.
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        // One outline face is enough to leave the sizes empty, even if other faces of the family
        // have strikes.
        list.families.push_back({name, outline ? std::vector<int>{} : sizes});
    }
    // The map's byte order puts "Zed" before "arial"; this puts "arial" first.
    std::sort(list.families.begin(), list.families.end(),
              [](const Family& a, const Family& b) { return sortsBefore(a.name, b.name); });
    return list;
}

// In a fontconfig pattern these characters end the family name or escape the next one. With the
// backslash, "A-B" becomes "A\-B" and is read back as one name.
std::string familyPattern(std::string_view family) {
    std::string out;
    for (const char c : family) {
        if (c == '-' || c == ':' || c == ',' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

}  // namespace font
