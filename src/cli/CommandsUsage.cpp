#include <string>
#include <string_view>
#include <utility>

#include "cli/CliTools.h"
#include "cli/Commands.h"
#include "matrix/ZafOptions.h"

namespace korvant {

namespace {

const char* kUsage = R"(Usage: korvant-cli [options] [command [arguments]]

Runs the start-up chain on the program folder (program files, QUELLMRK.INI, data
initialisation, the matrix correction, the standard database), then one command, through
the same procedures as the desktop's menus. Standard output receives exactly the text of
the log window (each CR LF line end written as one line break "\n"; a disk log keeps the
CR LF bytes). Message boxes go to standard error as "<title>: <text>", questions with the
answer given.

Without a command only the first start-up links run (the welcome banner).

Every standard or composition displayed (list, calc, new, modify, duplicate) also writes its
MQ input file MQData/KV-NAME.INP under the program folder and appends its line to
MQData/KV-STANDARD.BAT and MQData/KV-STANDARD.sh, as the desktop's listing does (a
composition without a name writes none; --no-mq-files turns this off). Batch and
extraction files of earlier invocations are appended to, not replaced.

Commands:
  names                    List Standard Names: the text of every standard list entry
  list NUMBER...           List Selected Standards: display the given standards
  list --all               List All Standards: display every standard of the database
  calc FORMULA             display a composition that is not in the database, as a standard
  calc --weight WTSTRING     is displayed: from a formula ("fe2sio4"), a weight-percent
  calc --elem ELEMENT...     string ("fe55si14o31") or elements, each ELEMENT being
                             SYMBOL:LINE:WT[:CATIONS:OXYGENS] (empty LINE: the element's
                             default line; WT elemental weight percent)
  new FORMULA | --weight WTSTRING | --elem ELEMENT...
                           Standard New: a new standard through the composition dialog;
                             the composition is entered element by element
  modify NUMBER [FORMULA | --weight WTSTRING | --elem ELEMENT...]
                           Standard Modify: change a standard's name, description,
                             display or (given a composition) replace its composition
  duplicate NUMBER         Standard Duplicate: store a copy under the next free number
  delete NUMBER...         Standard Delete (one number) or Delete Selected (several)
  export FILE              File Export: every standard to an exchange file (*.DAT)
  import FILE              File Import: the standards of an exchange file (*.DAT)
  new-db FILE              File New: create an empty standard database (*.MDB)
  selections               the correction selections to the log (ZAF Selections)

Command options:
  --all                    list: every standard
  --json                   list, calc: instead of the log text, a JSON document with, per
                             standard, its number, name and summary values and, per
                             analysed channel, symbol, line, weight %, k-ratio and the six
                             factors (absorption, fluorescence, atomic number, ZAF,
                             stopping power, backscatter) in full float precision, the
                             beta factors of --method 1-3, the WARNING lines, and the
                             numbers of the --ranges, --continuum and --zbars tables
  --name NAME              calc, new, modify, duplicate: the standard's name
  --description TEXT       new, modify, duplicate: the standard's description
  --number N               new, duplicate: the standard number (default: the next free)
  --oxide | --elemental    calc, new, modify, duplicate: display as oxide / elemental
  --weight WTSTRING        calc, new, modify: composition from a weight-percent string
  --elem ELEMENT           calc, new, modify: one element (repeat, or list more ELEMENTs)
  --stoichiometric-oxygen  calc: oxygen calculated by cation stoichiometry and included in
                             the matrix correction (the oxides' oxygen, not entered)

Global options:
  --home DIR               program folder (default: the folder of this executable)
  --db FILE                standard database (default: STANDARD.MDB of the program folder)
  --answer yes|no|cancel   answer to every question (default: its default button)
  --kv KV                  default kilovolts (1 to 50, as the conditions dialog accepts)
  --takeoff DEG            default take-off angle (1 to 90 degrees)
  --method N               correction method 0-3 (0 ZAF or phi(rho z); 1-3 alpha factors:
                           constant, linear, polynomial; the listing adds the BETA line)
  --empirical-alpha        Use Empirical Alpha Factors of EMPFAC.DAT (with --method 1-3)
  --preset N               ZAF or phi(rho z) selection {Preset} (0: individual corrections)
  --abs N                  absorption correction {Absorption} (with --preset 0)
  --stp N                  stopping power correction {StoppingPower} (with --preset 0)
  --bks N                  backscatter correction {Backscatter} (with --preset 0)
  --mip N                  mean ionization potential {MeanIonization} (with --preset 0)
  --phi N                  phi equation {PhiEquation} (with --preset 0 and a Gaussian absorption)
  --bsc N                  backscatter coefficient {BackscatterCoefficient} (with --preset 0)
  --flu N                  fluorescence correction {Fluorescence}
  --mac N                  mass absorption coefficient table {MacType}
  --electron-fractions     electron fractions for the sample electron loss sum
  --debug                  Debug Mode (the detailed correction reports)
  --extended               Extended Format (all channels in one column group)
  --charge-balance         Calculate Charge Balance
  --ranges                 Calculate Electron and X-ray Ranges
  --zbars                  Calculate Alternative Zbars
  --continuum              Calculate Continuum Absorption
  --no-mq-files            write no MQ input file or batch line for the standards and
                           compositions displayed
  --user-settings          start from the desktop's saved settings ($XDG_CONFIG_HOME/korvant/
                           korvant.ini) instead of QUELLMRK.INI alone; the options above
                           still apply over them
  --help                   show this text
  --version                show the program name and version

Exit status: 0 done; 1 the start-up or the command ended with the error flag (after its
message); 2 a usage error, or a selection the dialogs refuse.
)";

}  // namespace

const std::string& CliUsage() {
  // The tool commands' lines go at the end of the Commands section.
  static const std::string text = [] {
    std::string usage = kUsage;
    // The option ranges come from the caption tables of the correction options.
    const std::pair<const char*, ZafList> ranges[] = {
        {"{Preset}", ZafList::Preset},
        {"{Absorption}", ZafList::Absorption},
        {"{StoppingPower}", ZafList::StoppingPower},
        {"{Backscatter}", ZafList::Backscatter},
        {"{MeanIonization}", ZafList::MeanIonization},
        {"{PhiEquation}", ZafList::PhiEquation},
        {"{BackscatterCoefficient}", ZafList::BackscatterCoefficient},
        {"{Fluorescence}", ZafList::Fluorescence},
        {"{MacType}", ZafList::MacType}};
    for (const auto& [placeholder, list] : ranges) {
      const std::size_t at = usage.find(placeholder);
      usage.replace(at, std::string_view(placeholder).size(),
                    std::to_string(ZafListFirst(list)) + "-" + std::to_string(ZafListLast(list)));
    }
    std::string tools;
    for (const CliTool& tool : CliTools()) tools += tool.Usage;
    const std::size_t at = usage.find("\nCommand options:");
    usage.insert(at == std::string::npos ? usage.size() : at, tools);
    return usage;
  }();
  return text;
}

}  // namespace korvant
