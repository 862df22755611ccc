/*
 * Reads coastlines from text and computes great-circle paths, both as points in degrees for
 * drawing on a map. ReadCoastlines loads a file whole and hands it to ParseCoastlines, which
 * gathers points until a blank row or the end of the text closes the line. One bad row rejects the
 * whole text, so a caller gets a full set or nothing. GreatCirclePath is independent of the parser
 * and blends two unit vectors.
 */
#include "core/awards/WorldMap.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

namespace vardel {

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Takes one number off the front of the text and leaves the rest, so two calls in a row read two
// columns. The isfinite test is needed because from_chars also accepts "inf" and "nan".
std::optional<double> Number(std::string_view& text) {
    text = Trimmed(text);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    return value;
}

} // namespace

std::optional<Coastlines> ParseCoastlines(std::string_view text) {
    Coastlines coast;
    std::vector<GeoPosition> line;
    // A lone point cannot be drawn as a line and is dropped. Clearing after the move puts the
    // vector back in a known empty state.
    const auto endLine = [&coast, &line] {
        if (line.size() >= 2) {
            coast.lines.push_back(std::move(line));
        }
        line.clear();
    };
    while (!text.empty()) {
        // Without a final newline find gives npos, and the min turns that into the rest of the
        // text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view row = Trimmed(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        if (row.empty()) {
            endLine();
            continue;
        }
        // A comment row does not end the coastline it stands in.
        if (row.front() == '#') {
            continue;
        }
        // The row has longitude first while GeoPosition takes latitude first, so the order of
        // these two reads matters.
        const std::optional<double> longitude = Number(row);
        const std::optional<double> latitude = Number(row);
        if (!longitude || !latitude || !Trimmed(row).empty() || std::abs(*longitude) > 360 ||
            std::abs(*latitude) > 90) {
            return std::nullopt;
        }
        line.push_back({*latitude, *longitude});
    }
    endLine();
    if (coast.lines.empty()) {
        return std::nullopt;
    }
    return coast;
}

std::optional<Coastlines> ReadCoastlines(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    // Streaming an empty file sets the fail bit, so that too returns nothing.
    if (!file || !(text << file.rdbuf())) {
        return std::nullopt;
    }
    return ParseCoastlines(text.view());
}

std::vector<GeoPosition> GreatCirclePath(GeoPosition from, GeoPosition to, int steps) {
    constexpr double kRadians = std::numbers::pi / 180;
    const double lat1 = from.latitude * kRadians;
    const double lon1 = from.longitude * kRadians;
    const double lat2 = to.latitude * kRadians;
    const double lon2 = to.longitude * kRadians;
    const double x1 = std::cos(lat1) * std::cos(lon1);
    const double y1 = std::cos(lat1) * std::sin(lon1);
    const double z1 = std::sin(lat1);
    const double x2 = std::cos(lat2) * std::cos(lon2);
    const double y2 = std::cos(lat2) * std::sin(lon2);
    const double z2 = std::sin(lat2);
    // Rounding can push the dot product of two unit vectors just past 1, where acos would give
    // NaN.
    const double angle = std::acos(std::clamp(x1 * x2 + y1 * y2 + z1 * z2, -1.0, 1.0));
    std::vector<GeoPosition> path;
    steps = std::max(steps, 1);
    path.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double f = static_cast<double>(i) / steps;
        double a = 1 - f;
        double b = f;
        // These weights keep the points evenly spaced along the arc: for a 90 degree angle,
        // halfway gives about 0.707 for both. For places almost the same, sin(angle) nears zero,
        // so the plain linear weights stay.
        if (angle > 1e-9) {
            a = std::sin((1 - f) * angle) / std::sin(angle);
            b = std::sin(f * angle) / std::sin(angle);
        }
        const double x = a * x1 + b * x2;
        const double y = a * y1 + b * y2;
        const double z = a * z1 + b * z2;
        GeoPosition point{std::atan2(z, std::hypot(x, y)) / kRadians, std::atan2(y, x) / kRadians};
        if (!path.empty()) {
            // Keep the line continuous across the date line.
            while (point.longitude - path.back().longitude > 180) {
                point.longitude -= 360;
            }
            // Heading east, 179 followed by -179 differs by -358, so the new point becomes 181.
            while (point.longitude - path.back().longitude < -180) {
                point.longitude += 360;
            }
        }
        path.push_back(point);
    }
    return path;
}

} // namespace vardel
