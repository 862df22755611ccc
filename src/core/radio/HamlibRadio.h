#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/radio/RadioLink.h"
#include "core/radio/RadioSettings.h"

namespace vardel {

// The radio library's model number for a radio server on the network.
inline constexpr int kNetworkRadioModel = 2;
// How long one exchange with the radio may take before it counts as lost. Short, so a dead
// radio is noticed within a poll or two and stopping the poller never waits long.
inline constexpr int kRadioTimeoutMs = 800;

// A connection through the radio library, for the settings given.
std::unique_ptr<RadioLink> MakeHamlibRadio(const RadioSettings& settings);

// The radio library's return code in our own words.
std::string DescribeRadioError(int code);

struct RadioModel {
    int model;
    std::string maker;
    std::string name;
    std::string label; // "maker name (model)", what the chooser shows and searches
};

// Every radio the library can drive, ordered by maker and name.
std::vector<RadioModel> ListRadioModels();

} // namespace vardel
