// Input files of the external Monte Carlo program MQ: one file per composition (a film of
// that composition on a substrate, the beam at the composition's kilovolts and take-off),
// written into the MQData folder, and the batch files that run MQ on each of them.
#pragma once

#include <string>
#include <vector>

#include "core/FileReplace.h"
#include "mq/MqState.h"

namespace korvant {

struct Sample;

inline constexpr const char* kMqDataFolderName = "MQData";

// The three batch files; each name is kilovolts + "-" + the kind's name.
enum class MqBatch { Standard, Element, Binary };

// The defaults of every option that is 0 or empty (film and substrate 2.7 g/cm3, film
// 10000 um, substrate Si K 100 um, 10000 trajectories, histogram 5 um, differences 3 and
// 0.1 %). SecondaryEnergy becomes half of defaultKiloVolts when it is 0 or when
// defaultKiloVolts differ from the kilovolts of its last default.
void MqOptionsInit(MqOptions& options, float defaultKiloVolts);
// MqOptionsInit on the run's options at the default operating voltage.
void MqOptionsInit(const MqEnv& env);

// The value in the general number form without the leading blank; empty for 0.
std::string MqOptionsFormat(float value);

// The folder that holds MQData: the program folder, or the per-user data folder when the
// program folder cannot be written (with its trailing separator).
std::string MqDataHome(const MqEnv& env);
// The MQData folder itself (no trailing separator).
std::string MqDataFolder(const MqEnv& env);
// MQData + separator + kilovolts + "-" + STANDARD.BAT, ELEMENT.BAT or BINARY.BAT.
std::string MqBatchPath(const MqEnv& env, MqBatch kind, float kiloVolts);

// The input file name of a sample: kilovolts, "-", the trimmed name, ".INP", with the
// characters a file name cannot hold replaced. Empty after the replacement's error box.
std::string MqInputFileName(const MqEnv& env, const Sample& sample);
// The lines of the input file of a sample (no line ends), as MQ reads them.
std::vector<std::string> MqInputFileLines(const MqOptions& options, const Sample& sample);

// Writes the input file of sample into MQData (replacing a file of that name) and appends
// its line to the batch file batchPath and to the shell script beside it. With massZbar > 0
// and a Zbar-difference filter set, a composition outside the filter writes nothing. False
// after an error box titled "MqOptionsSendCompToFile".
bool MqOptionsSendCompToFile(const MqEnv& env, float massZbar, float electronZbar,
                             const std::string& batchPath, const Sample& sample);

// Appends line to the file at path; the first write of the run to that path replaces the
// file and starts it with header (batch files, their scripts and the extraction results).
// A file that cannot be written throws Fault. Each call replaces the file whole
// (core/FileReplace.h): the old file or the longer one, never a part of a line, and never
// written through a link. kind Executable gives the shell scripts their execute bits.
void MqAppendRunFile(const MqEnv& env, const std::string& path, const std::string& header,
                     const std::string& line, FileKind kind = FileKind::Plain);

// Input files of the pure elements 1 to 100 at the default operating conditions (elements
// whose line cannot be excited are logged as skipped), then the closing information box.
bool MqOptionsCalculateAll(const MqEnv& env);

}  // namespace korvant
