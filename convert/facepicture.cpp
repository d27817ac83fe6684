// Pictures of a line in a desktop font: the line drawn on a raster as the panel's pictures are
// drawn, and planned as theirs, so that the same walk writes them (a cluster is a block as wide
// as its advance).

#include "convert/facepicture.h"

#include <cstddef>
#include <cstdint>

namespace convert {

std::size_t FacePictures::horizontalCells(const font::ShapedLine& line) const {
    return static_cast<std::size_t>(m_font.rows()) * static_cast<std::size_t>(line.width);
}

void FacePictures::writeHorizontal(const font::ShapedLine& line, bool trim,
                                   const PictureStyle& style, std::string& out) {
    const int rows = m_font.rows();
    m_raster.reset(line.width + 1, rows + 1);
    m_font.draw(line, 0, line.clusters.size(), 1, m_raster, {1, 1});
    m_plan.layout = Layout::Horizontal;
    m_plan.rows = rows;
    m_plan.columns = static_cast<std::size_t>(line.width);
    m_plan.trim = trim;
    writePicture(m_plan, m_raster, style, out);
}

FacePictures::Size FacePictures::verticalSize(const font::ShapedLine& line,
                                              const std::vector<bool>& wide) const {
    const auto rows = static_cast<std::size_t>(m_font.rows());
    Size size;
    for (std::size_t k = 0; k < line.clusters.size(); ++k) {
        size.lines += rows + (k < wide.size() && wide[k]);
        size.cells += rows * static_cast<std::size_t>(line.clusters[k].advance);
    }
    return size;
}

void FacePictures::writeVertical(const font::ShapedLine& line, const std::vector<bool>& wide,
                                 bool trim, const PictureStyle& style, std::string& out) {
    const int rows = m_font.rows();
    const auto& clusters = line.clusters;
    // The blocks side by side, each cluster drawn within its own so that no ink reaches the
    // next. A picture within the size limit is far narrower than an int.
    int width = 0;
    for (const font::Cluster& c : clusters) width += c.advance;
    m_raster.reset(width + 1, rows + 1);
    m_plan.layout = Layout::Vertical;
    m_plan.rows = rows;
    m_plan.trim = trim;
    m_plan.widths.clear();
    m_plan.blockColumns.clear();
    int x0 = 1;
    for (std::size_t k = 0; k < clusters.size(); ++k) {
        const font::Cluster& c = clusters[k];
        m_font.draw(line, k, k + 1, x0 - c.x, m_raster, {1, x0, x0 + c.advance});
        m_plan.widths.push_back(k < wide.size() && wide[k] ? 2 : 1);
        m_plan.blockColumns.push_back(c.advance);
        x0 += c.advance;
    }
    writePicture(m_plan, m_raster, style, out);
}

}  // namespace convert
