// corvane_icongen: draws the named images of the icon table
// (resources/icons/icons.txt) from the Material Design icons font with pango
// and cairo, one PNG per row, into the generated images folder the named
// image look-up reads after the committed images. The build runs it when the
// table, the font or this program changes; it rewrites only the pictures whose
// bytes differ and removes pictures of rows that left the table, so a rerun
// leaves unchanged files alone.
//
// Usage: corvane_icongen TABLE FONT OUTPUT_DIR STAMP
//
// A bad table (an unknown style, a glyph the font does not have, a size or
// colour that does not read) stops it with the line and the reason, so a
// typo fails the build rather than shipping letters in place of an icon.

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

enum class Shape { None, Circle, Rounded, Square };

// How a row is drawn: the glyph's colour and share of the picture's
// shorter side, and what lies behind it.
struct Style {
    Rgba glyph;
    Shape shape = Shape::None;
    Rgba background;
    double scale = 0.8;
    Rgba ring;  // an outline around the background shape, when visible
};

struct Row {
    std::string name;
    int width = 0;
    int height = 0;
    std::string glyph;
    std::string style;
    int line = 0;
};

bool parseColour(const std::string& text, Rgba& out)
{
    if (text == "-") {
        out = {};
        return true;
    }
    if (text.size() != 7 && text.size() != 9)
        return false;
    if (text[0] != '#')
        return false;
    unsigned value = 0;
    for (size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + unsigned(digit);
    }
    if (text.size() == 7)
        value = value << 8 | 0xFF;
    out = {double(value >> 24 & 0xFF) / 255.0, double(value >> 16 & 0xFF) / 255.0, double(value >> 8 & 0xFF) / 255.0,
           double(value & 0xFF) / 255.0};
    return true;
}

bool parseShape(const std::string& text, Shape& out)
{
    static const std::map<std::string, Shape> kShapes = {
        {"none", Shape::None}, {"circle", Shape::Circle}, {"rounded", Shape::Rounded}, {"square", Shape::Square}};
    auto it = kShapes.find(text);
    if (it == kShapes.end())
        return false;
    out = it->second;
    return true;
}

bool parseSize(const std::string& text, int& width, int& height)
{
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return false;
    try {
        size_t used = 0;
        width = std::stoi(text.substr(0, x), &used);
        if (used != x)
            return false;
        height = std::stoi(text.substr(x + 1), &used);
        if (used != text.size() - x - 1)
            return false;
    } catch (...) {
        return false;
    }
    return width > 0 && height > 0 && width <= 1024 && height <= 1024;
}

bool parseScale(const std::string& text, double& scale)
{
    try {
        size_t used = 0;
        scale = std::stod(text, &used);
        return used == text.size() && scale > 0 && scale <= 1.5;
    } catch (...) {
        return false;
    }
}

// The table: "style NAME GLYPH_COLOUR SHAPE BACKGROUND SCALE [RING]" and
// "NAME SIZE GLYPH STYLE" rows; a line starting with '#' is a comment.
bool readTable(const fs::path& path, std::map<std::string, Style>& styles, std::vector<Row>& rows)
{
    std::ifstream in(path);
    if (!in) {
        std::cerr << path.string() << ": cannot be read\n";
        return false;
    }
    std::set<std::string> names;
    int number = 0;
    bool ok = true;
    for (std::string line; std::getline(in, line);) {
        ++number;
        if (const size_t first = line.find_first_not_of(" \t"); first != std::string::npos && line[first] == '#')
            continue;
        std::vector<std::string> w;
        bool quoteOpen = false;
        for (size_t i = 0; i < line.size();) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
                continue;
            }
            // "double quotes" keep a name's spaces in one word.
            if (line[i] == '"') {
                const size_t end = line.find('"', i + 1);
                quoteOpen = end == std::string::npos;
                w.push_back(line.substr(i + 1, (quoteOpen ? line.size() : end) - i - 1));
                i = quoteOpen ? line.size() : end + 1;
                continue;
            }
            const size_t end = line.find_first_of(" \t", i);
            w.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
            i = end == std::string::npos ? line.size() : end;
        }
        if (w.empty())
            continue;
        const auto fail = [&](const std::string& reason) {
            std::cerr << path.string() << ":" << number << ": " << reason << "\n";
            ok = false;
        };
        if (quoteOpen) {
            fail("a quote is not closed");
            continue;
        }
        if (w[0] == "style") {
            Style style;
            if (w.size() != 6 && w.size() != 7)
                fail("a style has a name, a glyph colour, a shape, a background colour, a scale and maybe a ring colour");
            else if (!parseColour(w[2], style.glyph) || !parseColour(w[4], style.background) ||
                     (w.size() == 7 && !parseColour(w[6], style.ring)))
                fail("a colour is #RRGGBB, #RRGGBBAA or -");
            else if (!parseShape(w[3], style.shape))
                fail("the shape is none, circle, rounded or square");
            else if (!parseScale(w[5], style.scale))
                fail("the scale is a number above 0 and at most 1.5");
            else if (!styles.emplace(w[1], style).second)
                fail("style " + w[1] + " is defined twice");
            continue;
        }
        Row row;
        row.line = number;
        if (w.size() != 4) {
            fail("a row is NAME SIZE GLYPH STYLE");
            continue;
        }
        row.name = w[0];
        row.glyph = w[2];
        row.style = w[3];
        if (row.name.empty() || row.name.find('/') != std::string::npos || row.name.front() == '.')
            fail("an image name stays in its folder");
        else if (!parseSize(w[1], row.width, row.height))
            fail("the size is WIDTHxHEIGHT in pixels");
        else if (!styles.count(row.style))
            fail("no style " + row.style + " above this row");
        else if (!names.insert(row.name).second)
            fail(row.name + " is drawn twice");
        else
            rows.push_back(row);
    }
    return ok;
}

void setColour(cairo_t* cr, const Rgba& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -kPi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, kPi / 2);
    cairo_arc(cr, x + r, y + h - r, r, kPi / 2, kPi);
    cairo_arc(cr, x + r, y + r, r, kPi, 3 * kPi / 2);
    cairo_close_path(cr);
}

// The shape `inset` pixels inside the picture's edges.
void backgroundPath(cairo_t* cr, Shape shape, double w, double h, double inset)
{
    const double side = std::min(w, h);
    switch (shape) {
    case Shape::None:
        break;
    case Shape::Circle:
        cairo_arc(cr, w / 2, h / 2, side / 2 - inset, 0, 2 * kPi);
        break;
    case Shape::Rounded:
        roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, std::max(2.0, side * 0.22 - inset));
        break;
    case Shape::Square:
        cairo_rectangle(cr, inset, inset, w - 2 * inset, h - 2 * inset);
        break;
    }
}

// Draws one row; false (reason filled) when the font has no such glyph.
bool draw(const Row& row, const Style& style, cairo_surface_t*& out, std::string& reason)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, row.width, row.height);
    cairo_t* cr = cairo_create(surface);
    const double w = row.width;
    const double h = row.height;
    // A ring lies wholly inside the picture, the fill under it.
    const double ringWidth = style.ring.a > 0 ? std::max(1.0, std::round(std::min(w, h) / 24)) : 0.0;
    const double inset = style.shape == Shape::Square ? 0.0 : std::max(0.5, ringWidth / 2);
    if (style.shape != Shape::None && style.background.a > 0) {
        backgroundPath(cr, style.shape, w, h, inset);
        setColour(cr, style.background);
        cairo_fill(cr);
    }
    if (style.shape != Shape::None && ringWidth > 0) {
        backgroundPath(cr, style.shape, w, h, inset);
        setColour(cr, style.ring);
        cairo_set_line_width(cr, ringWidth);
        cairo_stroke(cr);
    }
    bool ok = true;
    if (row.glyph != "-") {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* font = pango_font_description_new();
        pango_font_description_set_family(font, "Material Icons");
        const double px = std::max(4.0, std::round(std::min(w, h) * style.scale));
        pango_font_description_set_absolute_size(font, px * PANGO_SCALE);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        pango_layout_set_text(layout, row.glyph.c_str(), -1);
        // The font draws a name as one glyph by ligature; anything else means
        // the name is not in the font.
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        int glyphs = 0;
        bool known = true;
        for (GSList* run = line ? line->runs : nullptr; run; run = run->next) {
            auto* item = static_cast<PangoGlyphItem*>(run->data);
            glyphs += item->glyphs->num_glyphs;
            PangoFontDescription* used = pango_font_describe(item->item->analysis.font);
            known = known && std::string(pango_font_description_get_family(used)) == "Material Icons";
            pango_font_description_free(used);
            for (int i = 0; i < item->glyphs->num_glyphs; ++i)
                known = known && !(item->glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG);
        }
        if (glyphs != 1 || !known) {
            reason = "the icon font has no glyph \"" + row.glyph + "\"";
            ok = false;
        } else {
            PangoRectangle ink;
            pango_layout_get_pixel_extents(layout, &ink, nullptr);
            cairo_move_to(cr, std::round((w - ink.width) / 2 - ink.x), std::round((h - ink.height) / 2 - ink.y));
            setColour(cr, style.glyph);
            pango_cairo_show_layout(cr, layout);
        }
        g_object_unref(layout);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    out = surface;
    return ok;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr << "usage: corvane_icongen TABLE FONT OUTPUT_DIR STAMP\n";
        return 2;
    }
    const fs::path table = argv[1];
    const fs::path fontFile = argv[2];
    const fs::path outDir = argv[3];
    const fs::path stamp = argv[4];

    std::map<std::string, Style> styles;
    std::vector<Row> rows;
    if (!readTable(table, styles, rows))
        return 1;
    // The font comes from its file, not from whatever the machine's font
    // configuration holds under that family name.
    if (!FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(fontFile.c_str()))) {
        std::cerr << fontFile.string() << ": not a font file that can be loaded\n";
        return 1;
    }

    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::cerr << outDir.string() << ": " << ec.message() << "\n";
        return 1;
    }
    int failures = 0;
    int written = 0;
    std::set<std::string> files;
    for (const Row& row : rows) {
        cairo_surface_t* surface = nullptr;
        std::string reason;
        const bool ok = draw(row, styles.at(row.style), surface, reason);
        std::string bytes;
        if (ok)
            cairo_surface_write_to_png_stream(surface, appendBytes, &bytes);
        cairo_surface_destroy(surface);
        if (!ok || bytes.empty()) {
            std::cerr << table.string() << ":" << row.line << ": " << row.name << ": "
                      << (reason.empty() ? "could not be encoded" : reason) << "\n";
            ++failures;
            continue;
        }
        const fs::path file = outDir / (row.name + ".png");
        files.insert(file.filename().string());
        if (fs::exists(file) && readFile(file) == bytes)
            continue;
        const fs::path temporary = outDir / ("." + row.name + ".png.tmp");
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
            if (!out) {
                std::cerr << temporary.string() << ": cannot be written\n";
                return 1;
            }
        }
        fs::rename(temporary, file, ec);
        if (ec) {
            std::cerr << file.string() << ": " << ec.message() << "\n";
            return 1;
        }
        ++written;
    }
    if (failures > 0)
        return 1;
    for (const auto& entry : fs::directory_iterator(outDir, ec)) {
        if (entry.path().extension() == ".png" && !files.count(entry.path().filename().string()))
            fs::remove(entry.path(), ec);
    }
    std::ofstream(stamp) << rows.size() << " images\n";
    std::cout << "icons: " << rows.size() << " images, " << written << " written\n";
    return 0;
}
