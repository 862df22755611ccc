/*
 * Turns a locator into coordinates and works out heading and distance between two points on a
 * sphere. LocatorCentre goes through the locator pair by pair, moving the south-west corner of an
 * ever smaller cell, and adds half a cell at the end. PathBetween takes positions in degrees, does
 * its trigonometry in radians and gives the heading back in degrees.
 */
#include "core/contacts/Maidenhead.h"

#include <cmath>
#include <numbers>

namespace vardel {

namespace {

constexpr double kEarthRadiusKm = 6371.0;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

std::optional<GeoPosition> LocatorCentre(std::string_view locator) {
    while (!locator.empty() && locator.front() == ' ') {
        locator.remove_prefix(1);
    }
    while (!locator.empty() && locator.back() == ' ') {
        locator.remove_suffix(1);
    }
    if (locator.size() != 4 && locator.size() != 6 && locator.size() != 8) {
        return std::nullopt;
    }
    // Each pair narrows the square: fields of 20 by 10 degrees (A-R), squares of 2 by 1 (0-9),
    // subsquares of 5 by 2.5 minutes (A-X), extended squares of 30 by 15 seconds (0-9).
    double longitude = -180;
    // The count starts at the south-west corner of the map, 180 west and 90 south, so steps only
    // ever add.
    double latitude = -90;
    double width = 20;
    double height = 10;
    for (std::size_t pair = 0; pair < locator.size() / 2; ++pair) {
        // Longitude comes first in each pair, while GeoPosition holds latitude first.
        const char lon = Upper(locator[2 * pair]);
        const char lat = Upper(locator[2 * pair + 1]);
        int lonStep = 0;
        int latStep = 0;
        int divisions = 0;
        if (pair % 2 == 1) {
            if (lon < '0' || lon > '9' || lat < '0' || lat > '9') {
                return std::nullopt;
            }
            lonStep = lon - '0';
            latStep = lat - '0';
            divisions = 10;
        } else {
            const char last = pair == 0 ? 'R' : 'X';
            if (lon < 'A' || lon > last || lat < 'A' || lat > last) {
                return std::nullopt;
            }
            lonStep = lon - 'A';
            latStep = lat - 'A';
            divisions = pair == 0 ? 18 : 24;
        }
        // Width and height start at the size of a field, so the first pair must not divide them.
        if (pair > 0) {
            width /= divisions;
            height /= divisions;
        }
        longitude += lonStep * width;
        latitude += latStep * height;
    }
    // For "JO01", J is 9 and O is 14, giving the corner 0 east, 50 north; "01" moves it to 51
    // north with a cell of 2 by 1 degrees, so the centre is 51.5 north, 1 east.
    return GeoPosition{latitude + height / 2, longitude + width / 2};
}

BeamPath PathBetween(GeoPosition from, GeoPosition to) {
    const double lat1 = Radians(from.latitude);
    const double lat2 = Radians(to.latitude);
    const double dLon = Radians(to.longitude - from.longitude);
    const double dLat = lat2 - lat1;
    // The haversine form, which stays precise for points close together.
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1) * std::cos(lat2) * std::sin(dLon / 2) * std::sin(dLon / 2);
    BeamPath path;
    path.distanceKm = 2 * kEarthRadiusKm * std::atan2(std::sqrt(a), std::sqrt(1 - a));
    const double y = std::sin(dLon) * std::cos(lat2);
    const double x = std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(dLon);
    // atan2 gives -180 to 180 degrees; adding 360 and taking the remainder turns -90 into 270.
    path.headingDegrees = std::fmod(std::atan2(y, x) * 180.0 / std::numbers::pi + 360.0, 360.0);
    return path;
}

} // namespace vardel
