/*
 * Keeps the splitter bars of a view in place and derives its five areas from them. Fit adapts the
 * bars to a new size, the drag methods move one bar within limits set by its neighbours, and
 * PanesBetween turns the result into rectangles. EncodeBar and DecodeBar convert one bar to and
 * from its stored bytes.
 */
#include "manual/pane_layout.h"

#include "platform/archive.h"

#include <algorithm>

std::string EncodeBar(const BarRect& bar) {
    ArchiveWriter writer;
    // DecodeBar reads the edges in this same order. Negative values survive the unsigned cast and
    // come back unchanged.
    for (int value : {bar.left, bar.top, bar.right, bar.bottom})
        writer.U32(static_cast<std::uint32_t>(value));
    return writer.Bytes();
}

bool DecodeBar(const std::string& bytes, BarRect& bar) {
    if (bytes.size() != 16)
        return false;
    ArchiveReader reader(bytes);
    std::uint32_t values[4];
    for (std::uint32_t& value : values)
        reader.U32(value);
    bar = {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
           static_cast<int>(values[3])};
    return true;
}

// The lower bar is settled first because the upper one is measured against it. With height 300, a
// lower bar ending at 400 moves to 277-280, and an upper bar at 350-353 then moves to 254-257. The
// second half of each condition leaves a bar alone when it is already close to its neighbour or to
// the edge.
void PaneBars::Fit(int width, int height) {
    lower.left = 0;
    lower.right = width;
    if (height - kMargin < lower.bottom && upper.bottom + kMargin < lower.top) {
        lower.top = height - kMargin - kThickness;
        lower.bottom = height - kMargin;
    }
    upper.left = 0;
    upper.right = width;
    if (lower.top - kMargin < upper.bottom && upper.top > kMargin) {
        upper.top = lower.top - kMargin - kThickness;
        upper.bottom = lower.top - kMargin;
    }
    vertical.top = 0;
    vertical.bottom = height;
    if (width - kMargin < vertical.left && vertical.left > kMargin) {
        vertical.left = width - kMargin - kThickness;
        vertical.right = width - kMargin;
    }
}

namespace {

// The bar's new start: `at`, kept between `low` and `high` (a space too small keeps `low`).
int Clamp(int at, int low, int high) {
    return std::max(low, std::min(at, high));
}

} // namespace

void PaneBars::DragUpperTo(int y) {
    // With the lower bar at 203 the highest start is 180, so the bar ends at 183 and 20 pixels
    // remain.
    upper.top = Clamp(y, kMargin, lower.top - kMargin - kThickness);
    upper.bottom = upper.top + kThickness;
}

void PaneBars::DragLowerTo(int y, int height) {
    lower.top = Clamp(y, upper.bottom + kMargin, height - kMargin - kThickness);
    lower.bottom = lower.top + kThickness;
}

void PaneBars::DragVerticalTo(int x, int width) {
    vertical.left = Clamp(x, kMargin, width - kMargin - kThickness);
    vertical.right = vertical.left + kThickness;
}

PaneRects PanesBetween(const PaneBars& bars, int width, int height) {
    const auto span = [](int left, int top, int right, int bottom) {
        // Edges are exclusive, so their difference is the exact size; overlapping bars give an
        // empty area, not a negative one.
        return QRect(left, top, std::max(0, right - left), std::max(0, bottom - top));
    };
    const BarRect &up = bars.upper, &low = bars.lower, &v = bars.vertical;
    return {span(0, 0, v.left, up.top), span(v.right, 0, width, up.top),
            span(0, up.bottom, v.left, low.top), span(v.right, up.bottom, width, low.top),
            span(0, low.bottom, width, height)};
}
