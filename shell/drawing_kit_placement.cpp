// The drawing kit's placement rules for tooltips: how wide a tooltip wraps,
// where it goes and which controls around its item it keeps free. Pure
// functions of boxes and sizes, so the table tests pin them without a frame.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "shell/drawing_kit.h"

namespace setup {

namespace {

bool overlaps(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool same_box(const Box& a, const Box& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

// The first of the places tried that stays inside the view and covers
// neither the item nor any of `boxes`.
std::optional<ImVec2> first_free_place(const Box& item, ImVec2 size, ImVec2 view_min, ImVec2 view_max, float gap,
                                       std::span<const Box> boxes) {
    const auto clamp = [](float value, float low, float high) { return std::max(low, std::min(value, high)); };
    const float left_aligned = clamp(item.min.x, view_min.x, view_max.x - size.x);
    const float top_aligned = clamp(item.min.y, view_min.y, view_max.y - size.y);
    const auto fits = [&](ImVec2 at) {
        if (at.x < view_min.x || at.y < view_min.y || at.x + size.x > view_max.x || at.y + size.y > view_max.y) {
            return false;
        }
        const Box tip{at, ImVec2(at.x + size.x, at.y + size.y)};
        if (overlaps(tip, item)) return false;
        return std::none_of(boxes.begin(), boxes.end(), [&](const Box& box) { return overlaps(tip, box); });
    };
    const ImVec2 beside[] = {
        ImVec2(left_aligned, item.min.y - gap - size.y),
        ImVec2(item.max.x + gap, top_aligned),
        ImVec2(item.min.x - gap - size.x, top_aligned),
        ImVec2(left_aligned, item.max.y + gap),
    };
    for (const ImVec2 at : beside) {
        if (fits(at)) return at;
    }
    // Past a box that is in the way: the nearest first, so the tooltip stays
    // close to its item.
    std::vector<float> below;
    std::vector<float> above;
    for (const Box& box : boxes) {
        if (box.max.y > item.max.y) below.push_back(box.max.y + gap);
        if (box.min.y < item.min.y) above.push_back(box.min.y - gap - size.y);
    }
    std::sort(below.begin(), below.end());
    std::sort(above.begin(), above.end(), std::greater<>());
    for (const float y : below) {
        if (fits(ImVec2(left_aligned, y))) return ImVec2(left_aligned, y);
    }
    for (const float y : above) {
        if (fits(ImVec2(left_aligned, y))) return ImVec2(left_aligned, y);
    }
    return std::nullopt;
}

enum Direction { left, right, up, down };

// The toolkit's distance from a source span to the candidate along one axis:
// 0 where they overlap, negative when the candidate lies before.
float interval_distance(float cand_min, float cand_max, float curr_min, float curr_max) {
    if (cand_max < curr_min) return cand_max - curr_min;
    if (curr_max < cand_min) return cand_min - curr_max;
    return 0.0f;
}

struct Score {
    float box = FLT_MAX;
    float centre = FLT_MAX;
};

// The direction in which `cand` lies from the source `curr` and how far, as
// the toolkit's navigation scores an item; none when they share a centre.
std::optional<std::pair<Direction, Score>> score(const Box& curr, const Box& cand) {
    const auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    float dbx = interval_distance(cand.min.x, cand.max.x, curr.min.x, curr.max.x);
    // Heights count from a fifth to four fifths, so rows that touch still
    // lie above or below one another.
    const float dby = interval_distance(lerp(cand.min.y, cand.max.y, 0.2f), lerp(cand.min.y, cand.max.y, 0.8f),
                                        lerp(curr.min.y, curr.max.y, 0.2f), lerp(curr.min.y, curr.max.y, 0.8f));
    if (dby != 0.0f && dbx != 0.0f) dbx = dbx / 1000.0f + (dbx > 0.0f ? 1.0f : -1.0f);
    const float dcx = (cand.min.x + cand.max.x) - (curr.min.x + curr.max.x);
    const float dcy = (cand.min.y + cand.max.y) - (curr.min.y + curr.max.y);
    float dx = dcx, dy = dcy;
    if (dbx != 0.0f || dby != 0.0f) {
        dx = dbx;
        dy = dby;
    } else if (dcx == 0.0f && dcy == 0.0f) {
        return std::nullopt;
    }
    const Direction quadrant = std::abs(dx) > std::abs(dy) ? (dx > 0.0f ? right : left) : (dy > 0.0f ? down : up);
    return std::pair{quadrant, Score{std::abs(dbx) + std::abs(dby), std::abs(dcx) + std::abs(dcy)}};
}

}  // namespace

ImVec2 tooltip_position(ImVec2 item_min, ImVec2 item_max, ImVec2 size, ImVec2 view_min, ImVec2 view_max, float gap,
                        std::span<const Box> keep_free, std::span<const Box> neighbours) {
    const Box item{item_min, item_max};
    if (!neighbours.empty()) {
        std::vector<Box> all(keep_free.begin(), keep_free.end());
        all.insert(all.end(), neighbours.begin(), neighbours.end());
        if (const auto at = first_free_place(item, size, view_min, view_max, gap, all)) return *at;
    }
    if (const auto at = first_free_place(item, size, view_min, view_max, gap, keep_free)) return *at;
    const float x = std::max(view_min.x, std::min(item_min.x, view_max.x - size.x));
    return ImVec2(x, std::max(view_min.y, std::min(item_max.y + gap, view_max.y - size.y)));
}

TooltipPlan plan_tooltip(const WrappedTextSize& text_size, float wanted_wrap, std::span<const ImVec2> paddings,
                         float border, ImVec2 item_min, ImVec2 item_max, ImVec2 view_min, ImVec2 view_max, float gap,
                         std::span<const Box> keep_free, std::span<const Box> neighbours) {
    const auto plan_with = [&](ImVec2 padding) {
        TooltipPlan plan;
        plan.padding = padding;
        const float room = view_max.x - view_min.x - 2.0f * (padding.x + border);
        plan.wrap_width = std::max(1.0f, wanted_wrap > 0.0f ? std::min(wanted_wrap, room) : room);
        const ImVec2 text = text_size(plan.wrap_width);
        plan.size = ImVec2(text.x + 2.0f * (padding.x + border), text.y + 2.0f * (padding.y + border));
        plan.at = tooltip_position(item_min, item_max, plan.size, view_min, view_max, gap, keep_free, neighbours);
        return plan;
    };
    const auto clear = [&](const TooltipPlan& plan) {
        const Box tip{plan.at, ImVec2(plan.at.x + plan.size.x, plan.at.y + plan.size.y)};
        const auto free = [&](const Box& box) { return !overlaps(tip, box); };
        return free(Box{item_min, item_max}) && std::all_of(keep_free.begin(), keep_free.end(), free) &&
               std::all_of(neighbours.begin(), neighbours.end(), free);
    };
    std::optional<TooltipPlan> first;
    for (const ImVec2 padding : paddings) {
        const TooltipPlan plan = plan_with(padding);
        if (clear(plan)) return plan;
        if (!first) first = plan;
    }
    return first ? *first : plan_with(ImVec2(0.0f, 0.0f));
}

std::vector<Box> nearest_neighbours(const Box& item, std::span<const Box> controls) {
    // The toolkit scores from a line through the item rather than its whole
    // box: across the item for a vertical move, along its middle for a
    // sideways one.
    const float middle = (item.min.y + item.max.y) / 2.0f;
    const float left_edge = std::min(item.min.x + 1.0f, item.max.x);
    const float centre = (item.min.x + item.max.x) / 2.0f;
    struct Source {
        Box line;
        Direction direction;
    };
    const std::array<Source, 6> sources = {{
        {{{item.min.x, middle}, {item.max.x, middle}}, left},
        {{{item.min.x, middle}, {item.max.x, middle}}, right},
        {{{left_edge, item.min.y}, {left_edge, item.max.y}}, up},
        {{{centre, item.min.y}, {centre, item.max.y}}, up},
        {{{left_edge, item.min.y}, {left_edge, item.max.y}}, down},
        {{{centre, item.min.y}, {centre, item.max.y}}, down},
    }};
    std::vector<Box> found;
    for (const Source& source : sources) {
        const Box* best = nullptr;
        Score best_score;
        for (const Box& cand : controls) {
            if (same_box(cand, item)) continue;
            const auto scored = score(source.line, cand);
            if (!scored || scored->first != source.direction) continue;
            const Score s = scored->second;
            if (s.box < best_score.box || (s.box == best_score.box && s.centre < best_score.centre)) {
                best = &cand;
                best_score = s;
            }
        }
        if (best != nullptr &&
            std::none_of(found.begin(), found.end(), [&](const Box& box) { return same_box(box, *best); })) {
            found.push_back(*best);
        }
    }
    return found;
}

}  // namespace setup
