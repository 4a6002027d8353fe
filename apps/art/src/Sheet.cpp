/*
 * Writes a folder holding an HTML page that sets the art of a report beside its placeholders,
 * screen by screen, with the faults found. writeSheet numbers the pictures first, because those
 * numbers tie the files under pictures/ to the links in the page. It then writes the placeholder
 * PNGs and copies the art, copies the screenshots while it composes the markup, and writes
 * index.html last. Placeholders pass through shrunk and writePng, which builds the PNG itself from
 * chunk, put32 and zlib. The page's height is summed along the way from constants that must agree
 * with kStyle.
 */
#include "art/Sheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <engine/Log.h>
#include <engine/Placeholder.h>
#include <engine/Runtime.h>
#include <engine/Texture.h>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace art {
namespace {

// Appends the highest byte first, the order PNG uses for its numbers: 258 becomes the bytes 0, 0,
// 1, 2.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

// The length counts the data alone, while the checksum covers the type and the data but not the
// length. That is why the two are joined in body first. type must have at least four characters,
// since four are read from it.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// The image shrunk (nearest pixel) so that its longer side is at most side.
eng::Image shrunk(const eng::Image& in, int side) {
    // Only shrinks: an image that already fits comes back at its own size.
    const int longer = std::max(in.width, in.height);
    if (longer <= side) {
        return in;
    }
    // With side 192, an image of 400x100 gives f = 0.48 and a result of 192x48. One of 1000x2
    // would get a height of 0.384, cut to 0, so the size is held at 1 or more.
    const double f = static_cast<double>(side) / longer;
    eng::Image out(std::max(1, static_cast<int>(in.width * f)), std::max(1, static_cast<int>(in.height * f)));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            // Dividing by f leads back to the source pixel; the min keeps a rounded-up quotient
            // from stepping past the last column or row.
            const std::uint8_t* p = in.at(std::min(in.width - 1, static_cast<int>(x / f)),
                                          std::min(in.height - 1, static_cast<int>(y / f)));
            std::copy(p, p + 4, out.at(x, y));
        }
    }
    return out;
}

// Cells of the picture grid: a box for the art and one for the placeholder,
// each kBox pixels square, the name and the faults below.
constexpr int kBox = 96;
// Has to equal the column count of .grid in the style, or the row count in writeSheet gives a
// wrong page height.
constexpr int kColumns = 6;
constexpr int kCellHeight = 176;
// Heights in CSS pixels, as the style below fixes them: the page's height
// is known before a browser draws it.
constexpr int kHeaderHeight = 30 + 8 + 96;
// The h2 height in the style, the line above the screenshots and above the closing list of faults.
constexpr int kScreenHead = 40;
// The height of .shots: it has room for the 384 pixel image with its border and the 24 pixel
// caption.
constexpr int kShotsHeight = 416;
constexpr int kFaultLine = 20;

// Rounds to a whole pixel, halves away from zero, so 24.5 becomes "25px".
std::string px(double v) {
    std::ostringstream s;
    s << std::lround(v) << "px";
    return s.str();
}

// The heights here are fixed, and what might grow is cut by overflow:hidden, so that long names or
// many faults cannot change the height writeSheet computes. Change a height together with its
// constant above. Six columns of 236 and five gaps of 6 take 1446 of the body's 1448 pixels.
const char* kStyle =
    R"(body{margin:0;padding:16px;width:1448px;font:13px sans-serif;background:#f4f2f7;color:#222}
h1{margin:0 0 8px;font-size:22px;height:30px}
.summary{height:96px;overflow:hidden;margin:0}
section{margin:0}
h2{margin:0;height:40px;line-height:40px;font-size:17px}
.shots{display:flex;gap:16px;height:416px}
.shots figure{margin:0;width:288px}
.shots img{width:288px;height:384px;display:block;border:1px solid #888}
figcaption{height:24px;line-height:24px}
.grid{display:grid;grid-template-columns:repeat(6,236px);gap:0 6px}
.cell{height:176px;overflow:hidden;border-top:1px solid #ccc;padding-top:4px;box-sizing:border-box}
.boxes{display:flex;gap:6px;height:96px}
.box{position:relative;width:96px;height:96px;background:#fff;border:1px solid #bbb;box-sizing:content-box}
.box img{position:absolute;display:block}
.outline{position:absolute;border:1px dashed #1060d0;box-sizing:border-box;pointer-events:none}
.none{position:absolute;inset:0;display:flex;align-items:center;justify-content:center;text-align:center;
color:#c00010;font-weight:bold}
.name{font-weight:bold;word-break:break-all;margin-top:2px}
.fault{color:#c00010}
ul.faults{margin:0 0 16px;padding-left:20px}
ul.faults li{height:20px;line-height:20px;white-space:nowrap;overflow:hidden}
.legend .outline{position:static;display:inline-block;width:24px;height:12px}
)";

} // namespace

// Escapes both kinds of quotes as well, because the result is also put inside title attributes.
// The text is read once, so an ampersand written here is not escaped again; calling this on its
// own output would do that.
std::string htmlEscaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void writePng(const eng::Image& image, const fs::path& file) {
    std::string raw;
    // One byte for the filter and four for each pixel of a row: a 2x2 image takes 2 * (2 * 4 + 1)
    // = 18 bytes. The casts come before the products so that they are not computed in int.
    raw.reserve(static_cast<std::size_t>(image.height) * (static_cast<std::size_t>(image.width) * 4 + 1));
    for (int y = 0; y < image.height; ++y) {
        raw += '\0'; // no filter
        const std::uint8_t* row = image.at(0, y);
        raw.append(reinterpret_cast<const char*>(row), static_cast<std::size_t>(image.width) * 4);
    }
    // packedSize goes into compress2 as the room available and comes out as the bytes used, hence
    // the resize after the call.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()), 9) != Z_OK) {
        throw std::runtime_error("cannot compress " + file.string());
    }
    packed.resize(packedSize);
    std::string header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    // The length is given because the string holds zero bytes and would otherwise end at the first
    // one.
    header += std::string("\x08\x06\x00\x00\x00", 5); // 8-bit RGBA
    std::string png = "\x89PNG\r\n\x1a\n";
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", "");
    // Binary mode keeps the bytes as they are on platforms that translate line ends in text files.
    std::ofstream out(file, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

// Returns the height of the whole page in CSS pixels. Throws when a screenshot is missing or a
// file cannot be written; files written before that stay in the output folder.
int writeSheet(const Report& report, const SheetOptions& opts) {
    fs::create_directories(opts.out / "pictures");
    fs::create_directories(opts.out / "screens");

    // Each picture gets a file name of its own by its place in the list:
    // no name from the art folder becomes part of a path or an address.
    std::map<std::string, std::size_t> number;
    for (const Screen& s : report.screens) {
        for (const std::string& n : s.pictures) {
            // A name seen before keeps its first number, since emplace leaves an existing entry
            // alone. Screens holding a, b and then b, c give a = 0, b = 1, c = 2, so a picture
            // shared by screens is written once.
            number.emplace(n, number.size());
        }
    }
    {
        // Lives for this block, so the textures below are looked up while it exists.
        const ManifestRuntime runtime(opts.gameAssets);
        for (const auto& [name, k] : number) {
            const eng::Texture* t = eng::TextureCache::get().texture(name);
            const std::optional<eng::Image> image = eng::makePlaceholder(*t);
            // Without a placeholder a single pixel is written, so the page's link to this number
            // still finds a file. Otherwise the longer side is at most 192 pixels, twice the box.
            writePng(image ? shrunk(*image, 2 * kBox) : eng::Image(1, 1),
                     opts.out / "pictures" / ("placeholder-" + std::to_string(k) + ".png"));
            const Picture* p = report.picture(name);
            // The page links to an art file only under this same condition, with a known size on
            // top, so a link implies a copy. Keep the two tests in step.
            if (p && p->drawnFromArt()) {
                fs::copy_file(*p->art, opts.out / "pictures" / ("art-" + std::to_string(k) + ".png"),
                              fs::copy_options::overwrite_existing);
            }
        }
    }

    std::ostringstream html;
    // Starts with the body's top padding; the bottom padding is added at the return.
    int height = 16 + kHeaderHeight;
    std::size_t faults = report.findings.size();
    html << "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<link rel=\"icon\" "
            "href=\"data:,\">\n<title>Art sheet: "
         << htmlEscaped(report.folder.filename().string()) << "</title>\n<style>" << kStyle
         << "</style></head>\n<body>\n<h1>Art sheet of " << htmlEscaped(report.folder.string()) << "</h1>\n"
         << "<p class=\"summary\">Every screen of the tour with this art (left) and with placeholders "
            "(right); "
            "below it every picture the screen holds: the art, its placeholder, and the manifest's size as a "
         << "<span class=\"legend\"><span class=\"outline\"></span></span> outline over the art. "
         << "<span class=\"fault\">Faults in red</span>: " << faults
         << " in all (scripts/art-check lists them). "
         << "Decoded pictures: the budget is " << bytesText(report.budgetBytes) << ".</p>\n";

    for (std::size_t i = 0; i < report.screens.size(); ++i) {
        const Screen& s = report.screens[i];
        const std::string shot = s.shot + ".png";
        const std::string artShot = "screens/art-" + std::to_string(i) + ".png";
        const std::string placeholderShot = "screens/placeholders-" + std::to_string(i) + ".png";
        // The two screenshots of a screen have the same file name in two folders; the copies are
        // told apart by prefix and numbered by the screen's index.
        for (const auto& [from, to] : {std::pair{opts.artShots / shot, artShot},
                                       std::pair{opts.placeholderShots / shot, placeholderShot}}) {
            if (!fs::is_regular_file(from)) {
                throw std::runtime_error("no screenshot " + from.string());
            }
            fs::copy_file(from, opts.out / to, fs::copy_options::overwrite_existing);
        }
        // The section ids count from 1 and the screenshot files from 0: screen-1 shows art-0.png.
        html << "<section id=\"screen-" << i + 1 << "\">\n<h2>" << htmlEscaped(s.shot) << ": "
             << htmlEscaped(s.scene) << ", " << s.pictures.size() << " pictures, "
             << bytesText(s.decodedBytes) << " decoded</h2>\n"
             << "<div class=\"shots\"><figure><img src=\"" << artShot << "\" alt=\"with the art\">"
             << "<figcaption>with the art</figcaption></figure><figure><img src=\"" << placeholderShot
             << "\" alt=\"with placeholders\"><figcaption>with placeholders</figcaption></figure></div>\n"
             << "<div class=\"grid\">\n";
        for (const std::string& n : s.pictures) {
            const Picture* p = report.picture(n);
            // Cannot fail, as number was filled from these same lists. The report may have no
            // entry for the name, though, and then the manifest's size is a default one.
            const std::size_t k = number.at(n);
            const eng::Size manifest = p ? p->manifest : eng::Size{};
            html << "<div class=\"cell\"><div class=\"boxes\"><div class=\"box\" title=\"the art\">";
            if (p && p->drawnFromArt() && p->size) {
                const eng::Size art = *p->size;
                // One scale serves both sizes, so the outline shows how the art differs from the
                // manifest. Art of 200x100 with a manifest of 100x50 gives 0.48: the art is 96x48
                // at left 0, top 24, and the outline 48x24 at left 24, top 36. The 1.0f keeps the
                // divisor above zero when the sizes are empty.
                const double scale =
                    kBox / std::max({1.0f, art.width, art.height, manifest.width, manifest.height});
                auto placed = [&](eng::Size sz) {
                    return "left:" + px((kBox - sz.width * scale) / 2) +
                           ";top:" + px((kBox - sz.height * scale) / 2) + ";width:" + px(sz.width * scale) +
                           ";height:" + px(sz.height * scale);
                };
                html << "<img src=\"pictures/art-" << k << ".png\" style=\"" << placed(art) << "\" alt=\"\">"
                     << "<div class=\"outline\" style=\"" << placed(manifest) << "\"></div>";
            } else {
                html << "<div class=\"none\">" << (p && p->art ? "cannot be drawn" : "missing") << "</div>";
            }
            // The placeholder is fitted to its box on its own, so its size on the page does not
            // compare with the art beside it.
            html << "</div><div class=\"box\" title=\"the placeholder\"><img src=\"pictures/placeholder-" << k
                 << ".png\" style=\"left:0;top:0;width:100%;height:100%;object-fit:contain\" "
                    "alt=\"\"></div></div>"
                 << "<div class=\"name\">" << htmlEscaped(n) << "</div><div>" << sizeText(manifest)
                 << " in the manifest";
            if (p && p->size) {
                html << ", " << sizeText(*p->size) << " drawn";
            }
            html << "</div>";
            for (const Finding* f : report.findingsFor(n)) {
                // The title repeats the text because the cell has a fixed height and may cut it
                // off.
                html << "<div class=\"fault\" title=\"" << htmlEscaped(f->text) << "\">"
                     << htmlEscaped(f->text) << "</div>";
            }
            html << "</div>\n";
        }
        html << "</div>\n</section>\n";
        // Rounds up to full rows: 13 pictures give (13 + 5) / 6 = 3 rows, 12 give 2, and none give
        // 0.
        const int rows = static_cast<int>((s.pictures.size() + kColumns - 1) / kColumns);
        height += kScreenHead + kShotsHeight + rows * kCellHeight;
    }
    // What no screen shows: files the game never asks for, sounds, pictures
    // the tour does not reach, and screens over the budget.
    std::vector<const Finding*> elsewhere;
    for (const Finding& f : report.findings) {
        // A finding whose name is a numbered picture belongs to a cell above, so only the others
        // are listed here.
        if (!number.contains(f.name)) {
            elsewhere.push_back(&f);
        }
    }
    if (!elsewhere.empty()) {
        html << "<section id=\"elsewhere\">\n<h2>Faults of files no screen of the tour shows</h2>\n<ul "
                "class=\"faults\">\n";
        for (const Finding* f : elsewhere) {
            html << "<li class=\"fault\"><b>" << htmlEscaped(f->name) << "</b>: " << htmlEscaped(f->text)
                 << "</li>\n";
        }
        html << "</ul>\n</section>\n";
        // The style keeps a fault to one line of 20 pixels, so three of them add 40 + 60 + 32 =
        // 132.
        height += kScreenHead + static_cast<int>(elsewhere.size()) * kFaultLine + 32;
    }
    html << "</body></html>\n";
    std::ofstream out(opts.out / "index.html");
    out << html.str();
    if (!out) {
        throw std::runtime_error("cannot write " + (opts.out / "index.html").string());
    }
    return height + 16;
}

} // namespace art
