// The controls' default font: the two bitmap faces, registered with Qt where fontconfig does not
// list them already, or at a screen scale other than 1 a scalable face.

#include "guifont.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "font/fontfiles.h"

namespace ui {

namespace {

// At a device pixel ratio other than 1 Qt cannot scale the bitmap faces: it keeps their
// 12-pixel glyphs and spaces them out. This scalable face (fonts-wqy-zenhei) draws a double-byte
// character exactly twice as wide as a single-byte one, so the output box keeps its columns.
constexpr const char* kScalableFace = "WenQuanYi Zen Hei Mono";

bool screenIsScaled() {
    const auto* app = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    return app && !qFuzzyCompare(app->devicePixelRatio(), 1.0);
}

bool gzipped(const std::string& path) {
    return path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
}

// A gzip-compressed font file, inflated. Registered from the file, Qt would have FreeType read
// and inflate it once to register it and again to draw its first glyphs; from memory Qt keeps
// these bytes for both. Empty when the file cannot be read whole.
QByteArray inflatedFile(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file) return {};
    QByteArray bytes;
    char buffer[1 << 16];
    int n;
    while ((n = gzread(file, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    const bool whole = n == 0;
    gzclose(file);
    return whole ? bytes : QByteArray();
}

// Registers a font file with Qt, from `inflated` where that holds its bytes; its families, or
// none when Qt takes no face from it.
QStringList addFontFile(const std::string& path, const QByteArray& inflated) {
    const int id = inflated.isEmpty()
                       ? QFontDatabase::addApplicationFont(QString::fromStdString(path))
                       : QFontDatabase::addApplicationFontFromData(inflated);
    return id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
}

// The families of a font file that fontconfig lists among the system's fonts, which Qt's font
// database takes in as it fills itself; none when fontconfig passes the file over (as Debian's
// 70-no-bitmaps.conf does the 6x12 face, where 85-xfonts-wqy-1.conf lets the double-byte one in).
QStringList listedFamilies(const std::string& path) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    QStringList families;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* family = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            families << QString::fromUtf8(reinterpret_cast<const char*>(family));
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return families;
}

// Registers the font files with Qt; their families, in the files' order. Registering a file has
// FreeType read the whole of it to learn its faces (3 ms for the 2 MB double-byte file) before
// Qt opens it again for its glyphs, so a file that Qt has among the system's fonts already is
// not registered again. A gzip-compressed one is, from memory: from the file Qt would read its
// glyphs through FreeType's inflating stream, which starts again from the top of the file for
// each glyph it reads backwards (2 ms for the start window's characters of 6x12.pcf.gz).
QStringList registerFontFiles(const std::vector<std::string>& paths,
                              const std::vector<QByteArray>& inflated) {
    QStringList families;
    // Qt's families, asked once and only for a file that fontconfig lists: where Qt's font
    // database is not fontconfig's, it has the file's families only once registered.
    QStringList known;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        const QStringList listed = gzipped(path) ? QStringList() : listedFamilies(path);
        if (!listed.isEmpty() && known.isEmpty()) known = QFontDatabase::families();
        const bool inQt = !listed.isEmpty() &&
                          std::all_of(listed.begin(), listed.end(), [&](const QString& family) {
                              return known.contains(family);
                          });
        families += inQt ? listed : addFontFile(path, inflated[i]);
    }
    return families;
}

// What the font needs of no Qt: the font files found, and the gzip-compressed ones inflated.
struct FontFiles {
    std::vector<std::string> paths;
    std::vector<QByteArray> inflated;
};
FontFiles g_files;
std::thread g_preparing;

FontFiles preparedFiles() {
    if (!g_preparing.joinable()) prepareDefaultGuiFont();
    g_preparing.join();
    return std::move(g_files);
}

// Made by the toolkit's start and released by its stop, so that no QFont outlives QApplication.
QFont* g_defaultGuiFont = nullptr;

}  // namespace

void prepareDefaultGuiFont() {
    if (g_preparing.joinable()) return;
    // The files are found here, before the thread starts; the thread runs fontconfig, which
    // may start on any thread, and zlib.
    g_files = {};
    for (std::string path : {font::findSingleByteFile(), font::findDoubleByteFile()})
        if (!path.empty()) g_files.paths.push_back(std::move(path));
    g_files.inflated.resize(g_files.paths.size());
    g_preparing = std::thread([] {
        FcInit();
        for (std::size_t i = 0; i < g_files.paths.size(); ++i)
            if (gzipped(g_files.paths[i])) g_files.inflated[i] = inflatedFile(g_files.paths[i]);
    });
}

const QFont& defaultGuiFont() {
    if (g_defaultGuiFont) return *g_defaultGuiFont;
    g_defaultGuiFont = new QFont([] {
        const FontFiles files = preparedFiles();
        if (screenIsScaled() && QFontDatabase::hasFamily(QString::fromLatin1(kScalableFace))) {
            QFont f(QString::fromLatin1(kScalableFace));
            f.setPixelSize(12);
            f.setStyleStrategy(QFont::PreferNoShaping);
            f.setKerning(false);
            return f;
        }
        QStringList families = registerFontFiles(files.paths, files.inflated);
        families.removeDuplicates();
        QFont f;
        if (families.isEmpty()) {
            f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        } else {
            f.setFamilies(families);
        }
        f.setPixelSize(12);
        f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferNoShaping));
        f.setKerning(false);
        return f;
    }());
    return *g_defaultGuiFont;
}

void releaseDefaultGuiFont() {
    if (g_preparing.joinable()) g_preparing.join();
    delete g_defaultGuiFont;
    g_defaultGuiFont = nullptr;
}

}  // namespace ui
