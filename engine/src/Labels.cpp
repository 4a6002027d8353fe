#include "engine/Labels.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {

bool overlap(const Rect& a, const Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// Moves r inside screen where it fits (a label larger than the screen keeps its corner).
Rect clampInto(Rect r, const Rect& screen) {
    r.origin.x =
        std::clamp(r.origin.x, screen.origin.x, std::max(screen.origin.x, screen.maxX() - r.size.width));
    r.origin.y =
        std::clamp(r.origin.y, screen.origin.y, std::max(screen.origin.y, screen.maxY() - r.size.height));
    return r;
}

// A label's places, best first: where its role puts it, then, for a worn
// item, above, below, left and right of its picture.
std::vector<Rect> candidates(const LabelSpot& s) {
    const Rect& b = s.box;
    const float cx = b.origin.x + b.size.width / 2.0f - s.width / 2.0f;
    const float cy = b.origin.y + b.size.height / 2.0f - s.height / 2.0f;
    constexpr float kGap = 2.0f;
    switch (s.role) {
    case LabelRole::Control:
    case LabelRole::Title:
        return {{cx, cy, s.width, s.height}};
    case LabelRole::Thumbnail:
        return {{cx, std::max(b.origin.y, b.maxY() - s.height - kGap), s.width, s.height}};
    case LabelRole::Worn:
        break;
    }
    return {{cx, cy, s.width, s.height},
            {cx, b.origin.y - s.height - kGap, s.width, s.height},
            {cx, b.maxY() + kGap, s.width, s.height},
            {b.origin.x - s.width - kGap, cy, s.width, s.height},
            {b.maxX() + kGap, cy, s.width, s.height}};
}

Vec2 centre(const Rect& r) {
    return {r.origin.x + r.size.width / 2.0f, r.origin.y + r.size.height / 2.0f};
}

bool contains(const Rect& r, Vec2 p) {
    return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

// The part of a that lies in b (empty when none).
Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.minX(), b.minX()), x1 = std::min(a.maxX(), b.maxX());
    const float y0 = std::max(a.minY(), b.minY()), y1 = std::min(a.maxY(), b.maxY());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Worn labels never crowd: a place within kCrowd pixels, across and down, of
// kMaxCrowd worn labels already placed is not taken. Six labels whose middles
// share a square of kCrowd pixels would each have five such neighbours, so
// no such square ever holds six.
constexpr float kCrowd = 100.0f;
constexpr int kMaxCrowd = 5;

bool breaksAfter(char c) {
    return c == '_' || c == '-' || c == ' ';
}

} // namespace

std::vector<std::optional<Vec2>> placeLabels(const std::vector<LabelSpot>& spots, const Rect& screen) {
    std::vector<std::optional<Vec2>> at(spots.size());
    std::vector<Rect> taken;
    // Worn labels also keep off the pictures a player taps.
    std::vector<Rect> controls;
    for (const LabelSpot& s : spots) {
        if (s.role != LabelRole::Worn) {
            controls.push_back(s.box);
        }
    }
    // And off every other worn picture: a face wearing many things shows
    // them by shape and colour, and an item's label goes only where it
    // covers nothing else that is worn.
    auto onOtherWorn = [&spots, &screen](const Rect& r, std::size_t self) {
        for (std::size_t k = 0; k < spots.size(); ++k) {
            if (k != self && spots[k].role == LabelRole::Worn && overlap(spots[k].box, screen) &&
                overlap(r, spots[k].box)) {
                return true;
            }
        }
        return false;
    };
    std::vector<Vec2> wornPlaced;
    auto crowded = [&wornPlaced](const Rect& r) {
        const Vec2 c = centre(r);
        return std::count_if(wornPlaced.begin(), wornPlaced.end(), [c](Vec2 o) {
                   return std::abs(o.x - c.x) <= kCrowd && std::abs(o.y - c.y) <= kCrowd;
               }) >= kMaxCrowd;
    };
    auto place = [&](bool worn) {
        // Topmost (drawn last) first.
        for (std::size_t i = spots.size(); i-- > 0;) {
            const LabelSpot& s = spots[i];
            if ((s.role == LabelRole::Worn) != worn || !(s.width > 0.0f && s.height > 0.0f) ||
                !overlap(s.box, screen)) {
                continue;
            }
            for (const Rect& c : candidates(s)) {
                // A label cut by the screen's edge moves inward. The label of
                // something tapped stays on its picture: it is left out when
                // its middle would leave what the screen shows of the picture.
                const Rect r = clampInto(c, screen);
                if (!worn && !(r == c) && !contains(intersection(s.box, screen), centre(r))) {
                    break;
                }
                auto hits = [&r](const Rect& o) { return overlap(r, o); };
                if (std::any_of(taken.begin(), taken.end(), hits) ||
                    (worn && (std::any_of(controls.begin(), controls.end(), hits) || onOtherWorn(r, i) ||
                              crowded(r)))) {
                    continue;
                }
                taken.push_back(r);
                if (worn) {
                    wornPlaced.push_back(centre(r));
                }
                at[i] = r.origin;
                break;
            }
        }
    };
    place(false);
    place(true);
    return at;
}

namespace labels {

// Greedy lines: whole pieces (a piece ends after a break character) while
// they fit; a piece wider than a line on its own is cut by characters.
std::vector<std::string> wrap(std::string_view text, int maxWidth,
                              const std::function<int(const std::string&)>& width, bool* cut) {
    bool wasCut = false;
    std::vector<std::string> pieces;
    std::string piece;
    for (char c : text) {
        piece += c;
        if (breaksAfter(c)) {
            pieces.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) {
        pieces.push_back(std::move(piece));
    }
    // A piece too wide for a line may still break after a dot (the extension).
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const auto dot = pieces[k].find('.');
        if (dot != std::string::npos && dot + 1 < pieces[k].size() && width(pieces[k]) > maxWidth) {
            std::string rest = pieces[k].substr(dot + 1);
            pieces[k].resize(dot + 1);
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(k) + 1, std::move(rest));
        }
    }
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& p : pieces) {
        if (width(line + p) <= maxWidth) {
            line += p;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (width(p) <= maxWidth) {
            line = p;
            continue;
        }
        wasCut = true;
        for (std::size_t i = 0; i < p.size();) {
            // UTF-8: never cut inside a character.
            std::size_t n = 1;
            while (i + n < p.size() && (static_cast<unsigned char>(p[i + n]) & 0xC0) == 0x80) {
                ++n;
            }
            const std::string ch = p.substr(i, n);
            if (!line.empty() && width(line + ch) > maxWidth) {
                lines.push_back(std::move(line));
                line.clear();
            }
            line += ch;
            i += n;
        }
    }
    if (!line.empty()) {
        lines.push_back(std::move(line));
    }
    if (cut) {
        *cut = wasCut;
    }
    return lines;
}

int padding(int points) {
    return std::max(2, points / 4);
}

Image plate(int inkWidth, int inkHeight, int points) {
    const int pad = padding(points);
    Image out(inkWidth + 2 * pad, inkHeight + pad);
    const float r = std::min(static_cast<float>(out.height) / 2.0f, static_cast<float>(points) / 2.0f);
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            const float qx = std::clamp(px, r, static_cast<float>(out.width) - r);
            const float qy = std::clamp(py, r, static_cast<float>(out.height) - r);
            const float cover = std::clamp(r + 0.5f - std::hypot(px - qx, py - qy), 0.0f, 1.0f);
            std::uint8_t* p = out.at(x, y);
            p[0] = 25;
            p[1] = 20;
            p[2] = 35;
            p[3] = static_cast<std::uint8_t>(std::lround(cover * 185.0f));
        }
    }
    return out;
}

} // namespace labels
} // namespace eng
