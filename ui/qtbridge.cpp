#include "qtbridge.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <zlib.h>

#include "font/fontfiles.h"
#include "text/codepage.h"

namespace ui {

QString toQString(const text::Text& text) {
    QString s = QString::fromStdString(text::fromCp936(text));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

text::Text fromQString(const QString& string, bool crlf) {
    if (!crlf) return text::toCp936(string.toStdString());
    QString s = string;
    s.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    s.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return text::toCp936(s.toStdString());
}

namespace {

// At a device pixel ratio other than 1 Qt cannot scale the bitmap faces: it keeps their
// 12-pixel glyphs and spaces them out. This scalable face (fonts-wqy-zenhei) draws a double-byte
// character exactly twice as wide as a single-byte one, so the output box keeps its columns.
constexpr const char* kScalableFace = "WenQuanYi Zen Hei Mono";

bool screenIsScaled() {
    const auto* app = qobject_cast<const QGuiApplication*>(QCoreApplication::instance());
    return app && !qFuzzyCompare(app->devicePixelRatio(), 1.0);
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

// Registers a font file with Qt; its families, or none when Qt takes no face from it.
QStringList addFontFile(const std::string& path) {
    const bool gzipped = path.size() > 3 && path.compare(path.size() - 3, 3, ".gz") == 0;
    const QByteArray inflated = gzipped ? inflatedFile(path) : QByteArray();
    const int id = inflated.isEmpty()
                       ? QFontDatabase::addApplicationFont(QString::fromStdString(path))
                       : QFontDatabase::addApplicationFontFromData(inflated);
    return id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
}

// Made by the toolkit's start and released by its stop, so that no QFont outlives QApplication.
QFont* g_defaultGuiFont = nullptr;

}  // namespace

const QFont& defaultGuiFont() {
    if (g_defaultGuiFont) return *g_defaultGuiFont;
    g_defaultGuiFont = new QFont([] {
        if (screenIsScaled() && QFontDatabase::hasFamily(QString::fromLatin1(kScalableFace))) {
            QFont f(QString::fromLatin1(kScalableFace));
            f.setPixelSize(12);
            f.setStyleStrategy(QFont::PreferNoShaping);
            f.setKerning(false);
            return f;
        }
        QStringList families;
        for (const std::string& path : {font::findSingleByteFile(), font::findDoubleByteFile()}) {
            if (!path.empty()) families += addFontFile(path);
        }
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
    delete g_defaultGuiFont;
    g_defaultGuiFont = nullptr;
}

QFont fontFrom(const FontDescription& d) {
    QFont f(QString::fromStdString(d.face));
    f.setPixelSize(d.pixelHeight);
    return f;
}

}  // namespace ui
