// Results of the external Monte Carlo program MQ read back: the output file of a compound
// with the output files of its pure elements (same kilovolts) give generated-intensity
// k-ratios and backscatter predictions from mass and electron fractions, appended as one
// line to each of two comma-separated result files beside the compound's file.
#pragma once

#include <string>
#include <vector>

namespace korvant {

struct MqEnv;

inline constexpr const char* kMqExtractBseFile = "extractbse.dat";
inline constexpr const char* kMqExtractXrayFile = "extractxry.dat";
// Elements of a compound that the extraction uses (A, B, C and D).
inline constexpr int kMqExtractElements = 4;

// What the extraction reads from one MQ output file.
struct MqOutputRecord {
  int FilmCount = 0;
  int SubstrateCount = 0;
  // Film elements 1..FilmCount (index 0 is element 1).
  std::vector<int> AtomicNumbers;
  std::vector<float> AtomicWeights;
  std::vector<float> MassFractions;
  float Bse = 0.0f;  // backscatter coefficient of the film
  // Film elements, then substrate elements: the generated intensity and the second
  // intensity of the file (read, not used).
  std::vector<float> Generated;
  std::vector<float> Second;
};

// Reads one MQ output file. A blank path gives "File name is blank", a missing file
// "File " + path + " was not found" (error boxes "MqOptionsExtractDataFile"); a file that
// ends early or holds an unreadable number is reported under the same title. False then.
bool MqOptionsExtractDataFile(const MqEnv& env, const std::string& path, MqOutputRecord& record);

// The extraction of the compound output file at path: its kilovolts and name come from
// the file name (kilovolts, "-", name), the pure elements from PureElementFolder. Appends
// one line to extractbse.dat and extractxry.dat in the compound's folder (the first write
// of a run to each replaces it and writes the heading) and logs each file.
bool MqOptionsExtractCompound(const MqEnv& env, const std::string& path);

// The pure-element output file of atomic number z at kiloVolts in PureElementFolder.
std::string MqPureElementFile(const MqEnv& env, int z, float kiloVolts);

}  // namespace korvant
