// The analytical line of an element named by its symbol: the element table resolves the
// symbol (and the default line), the X-ray data give the energy and the position.
#pragma once

#include <optional>
#include <string>

#include "chem/ChemState.h"
#include "xray/Positions.h"
#include "xray/XrayLines.h"

namespace korvant {

struct Sample;

// Energy (keV) and wavelength (angstroms) of an element's analytical line from XLINE.DAT;
// a blank line symbol means the element's default line. Warnings titled "XrayGetKevLambda":
// "Invalid element symbol", "Invalid xray symbol", "No x-ray data found in " + path + " for "
// + symbol + " " + line.
std::optional<KevLambda> XrayGetKevLambda(const ChemEnv& env, const std::string& symbol,
                                          const std::string& line);

// Theoretical on-peak position of the channel's line (its energy from XLINE.DAT); the
// stored on-peak position when the spectrometer scale or the crystal 2d is 0. Boxes titled
// "XrayGetTheoritical".
std::optional<float> XrayGetTheoretical(const ChemEnv& env, int channel, const Sample& sample);

// Angstroms from a spectrometer position of the sample's channel (ToAngstroms), or the
// position of a wavelength (ToPosition), with the channel's spectrometer, Crystal2d,
// CrystalK and SpectrometerOffsets; with multiple peak calibration the offset varies with
// the position (a' + b P + c P^2, the intercept moved so that the channel's on-peak
// position stays where it was set).
std::optional<float> XrayConvertSpecAng(const ChemEnv& env, ConvertMode mode, int channel,
                                        float value, const Sample& sample);

}  // namespace korvant
