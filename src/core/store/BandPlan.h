#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "core/store/BuiltInLists.h"

namespace vardel {

// One amateur band: the band pick list's spelling, the name ADIF gives it, and its edges in MHz.
struct Band {
    std::string_view pickName;  // as BandList writes it
    std::string_view adifName;  // as ADIF's Band enumeration writes it, lower case
    std::string_view otherName; // a second short spelling some files use (this program's own older export)
    double lowMhz;
    double highMhz;
};

// The one band table: reading a band written as ADIF does and working a band out of a frequency
// both look here, so the two can never disagree. In BandList order.
inline constexpr std::array<Band, BandList.size()> kBandPlan = {{
    {"2190 Metres", "2190m", "", 0.1357, 0.1378},
    {"630 Metres", "630m", "", 0.472, 0.479},
    {"560 Metres", "560m", "", 0.501, 0.504},
    {"160 Metres", "160m", "", 1.8, 2.0},
    {"80 Metres", "80m", "", 3.5, 4.0},
    {"60 Metres", "60m", "", 5.06, 5.45},
    {"40 Metres", "40m", "", 7.0, 7.3},
    {"30 Metres", "30m", "", 10.1, 10.15},
    {"20 Metres", "20m", "", 14.0, 14.35},
    {"17 Metres", "17m", "", 18.068, 18.168},
    {"15 Metres", "15m", "", 21.0, 21.45},
    {"12 Metres", "12m", "", 24.89, 24.99},
    {"10 Metres", "10m", "", 28.0, 29.7},
    {"8 Metres", "8m", "", 40.0, 45.0},
    {"6 Metres", "6m", "", 50.0, 54.0},
    {"5 Metres", "5m", "", 54.000001, 69.9},
    {"4 Metres", "4m", "", 70.0, 71.0},
    {"2 Metres", "2m", "", 144.0, 148.0},
    {"1.25 Metres", "1.25m", "", 222.0, 225.0},
    {"70 Centimetres", "70cm", "", 420.0, 450.0},
    {"33 Centimetres", "33cm", "", 902.0, 928.0},
    {"23 Centimetres", "23cm", "", 1240.0, 1300.0},
    {"13 Centimetres", "13cm", "", 2300.0, 2450.0},
    {"9 Centimetres", "9cm", "", 3300.0, 3500.0},
    // The 5.7 GHz band: ADIF calls it 6cm, the pick list 5 Centimetres.
    {"5 Centimetres", "6cm", "5cm", 5650.0, 5925.0},
    {"3 Centimetres", "3cm", "", 10000.0, 10500.0},
    {"1.2 Centimetres", "1.25cm", "1.2cm", 24000.0, 24250.0},
    {"6 Millimetres", "6mm", "", 47000.0, 47200.0},
    {"4 Millimetres", "4mm", "", 75500.0, 81000.0},
    {"2.5 Millimetres", "2.5mm", "", 119980.0, 123000.0},
    {"2 Millimetres", "2mm", "", 134000.0, 149000.0},
    {"1 Millimetres", "1mm", "", 241000.0, 250000.0},
}};

namespace detail {
constexpr bool bandPlanFollowsBandList() {
    for (std::size_t k = 0; k < BandList.size(); ++k) {
        if (kBandPlan[k].pickName != BandList[k] || kBandPlan[k].lowMhz > kBandPlan[k].highMhz ||
            (k > 0 && kBandPlan[k - 1].highMhz >= kBandPlan[k].lowMhz)) {
            return false;
        }
    }
    return true;
}
} // namespace detail
static_assert(detail::bandPlanFollowsBandList());

// The band an ADIF band name ("20m", "70CM", any case, spaces around ignored) or a pick-list
// spelling stands for; nullptr when it names none.
const Band* BandFromName(std::string_view name);

// The band a frequency in MHz falls in, edges included; nullptr outside every band.
const Band* BandFromFrequency(double mhz);
// The same for a frequency written as text ("14.074", " 7.1 "); nullptr when it is no number.
const Band* BandFromFrequencyText(std::string_view mhz);

} // namespace vardel
