#pragma once

#include <optional>
#include <string_view>

namespace vardel {

struct GeoPosition {
    double latitude = 0;  // degrees, north positive
    double longitude = 0; // degrees, east positive
};

// The centre of a Maidenhead locator of 4, 6 or 8 characters ("JO01", "jo01ab", "IO91wm42"),
// spaces around ignored; nothing for any other text.
std::optional<GeoPosition> LocatorCentre(std::string_view locator);

// The great-circle path as a beam is turned: the heading from north, clockwise, 0 to 360 degrees,
// and the distance along the earth's surface.
struct BeamPath {
    double headingDegrees = 0;
    double distanceKm = 0;
};

BeamPath PathBetween(GeoPosition from, GeoPosition to);

} // namespace vardel
