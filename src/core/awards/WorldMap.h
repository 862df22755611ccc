#pragma once

#include "core/contacts/Maidenhead.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vardel {

// The world's coastlines as lines of points, longitude and latitude in degrees.
struct Coastlines {
    std::vector<std::vector<GeoPosition>> lines;
};

// The coastline file gnuplot's examples ship (Debian's gnuplot-doc package): a longitude and a
// latitude per line, a blank line between two coastlines, '#' comments.
inline constexpr std::string_view kCoastlineFilePath = "/usr/share/doc/gnuplot/examples/world.dat";
inline constexpr std::string_view kCoastlinePackage = "gnuplot-doc";

// Nothing for a text with no coastline in it or a line that is not two numbers in range.
std::optional<Coastlines> ParseCoastlines(std::string_view text);
std::optional<Coastlines> ReadCoastlines(const std::string& path);

// The points of the great circle from one place to another, `steps` pieces long, for a line
// drawn on the map; longitudes run on past +-180 where the path crosses the date line, so
// neighbouring points stay neighbours.
std::vector<GeoPosition> GreatCirclePath(GeoPosition from, GeoPosition to, int steps);

} // namespace vardel
