// Screenshots for the end-to-end tests, of the whole X screen or of one window (by id):
//   xshot FILE [WINDOW-ID]                  saves it as a PNG
//   xshot --stats X Y W H [WINDOW-ID]       describes a rectangle of it, in screen pixels:
//     "colours N dark N bluish N ink X Y W H" — how many distinct colours, how many dark pixels
//     (grey level below 128), how many blue ones (a selection's highlight), and the bounding
//     box of every pixel that differs from the rectangle's commonest colour (its background).
//   xshot --frame X Y W H [WINDOW-ID]       "gaps T B L R grey N" of a frame that should lie
//     on the rectangle's edges, give or take two pixels: for each side, how many of its pixels
//     the darkest line along it lacks; and how many pixels of mid grey lie in the band of two
//     pixels either side of the edges, where only the frame's black and its neighbours' light
//     colours belong.
//   xshot --contrast X Y W H [WINDOW-ID]    "contrast R background RRGGBB ink RRGGBB": the
//     rectangle's commonest colour, the colour in it that stands out most against that, and
//     their contrast as WCAG reckons it from relative luminance (1 to 21).
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "../ui/contrast.h"

namespace {

QImage grab(int argc, char** argv, int idArg) {
    const WId id = argc > idArg ? static_cast<WId>(std::strtoull(argv[idArg], nullptr, 0)) : 0;
    return QGuiApplication::primaryScreen()->grabWindow(id).toImage().convertToFormat(
        QImage::Format_RGB32);
}

int stats(const QImage& image, QRect rect) {
    rect &= image.rect();
    if (rect.isEmpty()) return 1;
    QHash<QRgb, int> counts;
    int dark = 0, bluish = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QRgb c = image.pixel(x, y) & 0xFFFFFF;
            ++counts[c];
            dark += qGray(c) < 128;
            bluish += qBlue(c) > qRed(c) + 60;
        }
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    QRect ink;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) != background) ink |= QRect(x, y, 1, 1);
    std::printf("colours %d dark %d bluish %d ink %d %d %d %d\n", int(counts.size()), dark, bluish,
                ink.x() - rect.x(), ink.y() - rect.y(), ink.width(), ink.height());
    return 0;
}

int contrastOf(const QImage& image, QRect rect) {
    rect &= image.rect();
    if (rect.isEmpty()) return 1;
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) ++counts[image.pixel(x, y) & 0xFFFFFF];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    QRgb ink = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (contrast::ratio(it.key(), background) > contrast::ratio(ink, background))
            ink = it.key();
    std::printf("contrast %.2f background %06X ink %06X\n", contrast::ratio(ink, background),
                background, ink);
    return 0;
}

int frameOf(const QImage& image, QRect rect) {
    if (!image.rect().contains(rect.adjusted(-2, -2, 2, 2))) return 1;
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 64; };
    // The fewest pixels missing from a line along a side, over the lines within two pixels of
    // it; the side's ends, where the other sides cross it, are left out.
    const auto gap = [&](bool across, int at) {
        const int from = across ? rect.left() + 2 : rect.top() + 2;
        const int to = across ? rect.right() - 2 : rect.bottom() - 2;
        int fewest = to - from + 1;
        for (int line = at - 2; line <= at + 2; ++line) {
            int missing = 0;
            for (int k = from; k <= to; ++k) missing += across ? !dark(k, line) : !dark(line, k);
            fewest = std::min(fewest, missing);
        }
        return fewest;
    };
    int grey = 0;
    for (int y = rect.top() - 2; y <= rect.bottom() + 2; ++y)
        for (int x = rect.left() - 2; x <= rect.right() + 2; ++x) {
            const bool band = x <= rect.left() + 2 || x >= rect.right() - 2 ||
                              y <= rect.top() + 2 || y >= rect.bottom() - 2;
            const int g = qGray(image.pixel(x, y));
            grey += band && g >= 40 && g <= 215;
        }
    std::printf("gaps %d %d %d %d grey %d\n", gap(true, rect.top()), gap(true, rect.bottom()),
                gap(false, rect.left()), gap(false, rect.right()), grey);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc >= 6 && std::strcmp(argv[1], "--stats") == 0)
        return stats(grab(argc, argv, 6), QRect(std::atoi(argv[2]), std::atoi(argv[3]),
                                                std::atoi(argv[4]), std::atoi(argv[5])));
    if (argc >= 6 && std::strcmp(argv[1], "--frame") == 0)
        return frameOf(grab(argc, argv, 6), QRect(std::atoi(argv[2]), std::atoi(argv[3]),
                                                  std::atoi(argv[4]), std::atoi(argv[5])));
    if (argc >= 6 && std::strcmp(argv[1], "--contrast") == 0)
        return contrastOf(grab(argc, argv, 6), QRect(std::atoi(argv[2]), std::atoi(argv[3]),
                                                     std::atoi(argv[4]), std::atoi(argv[5])));
    if (argc < 2 || argv[1][0] == '-') {
        std::fputs(
            "usage: xshot FILE [WINDOW-ID] | xshot --stats|--frame|--contrast X Y W H "
            "[WINDOW-ID]\n",
            stderr);
        return 2;
    }
    return grab(argc, argv, 2).save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
