#pragma once

#include <QRect>

#include <string>

// A splitter bar as the view keeps and stores it: right and bottom lie just outside.
struct BarRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const BarRect&) const = default;
};

// 16 bytes: left, top, right, bottom as little-endian 32-bit integers.
std::string EncodeBar(const BarRect& bar);
// False, leaving `bar` alone, unless `bytes` are 16 bytes.
bool DecodeBar(const std::string& bytes, BarRect& bar);

// The three 3-pixel bars of the manual view: between the host row and the local row (upper),
// between the local row and the log (lower), and between the trees and the lists (vertical).
struct PaneBars {
    static constexpr int kThickness = 3;
    // How close to an edge a bar may come, and where a bar pushed off the edge comes back.
    static constexpr int kMargin = 20;

    BarRect upper{0, 100, 0, 103};
    BarRect lower{0, 203, 0, 206};
    BarRect vertical{100, 0, 103, 0};

    // Stretches the bars over a view of `width` × `height` and pulls back the ones that the
    // new size pushed out of it.
    void Fit(int width, int height);
    // Moves the bar being dragged to the mouse, kept 20 pixels inside the two areas it parts.
    void DragUpperTo(int y);
    void DragLowerTo(int y, int height);
    void DragVerticalTo(int x, int width);
};

// Where the five areas lie between the bars.
struct PaneRects {
    QRect hostTree, hostList, localTree, localList, log;
};
PaneRects PanesBetween(const PaneBars& bars, int width, int height);
