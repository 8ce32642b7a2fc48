#!/usr/bin/env python3
"""Writes the example data files that a new user data folder receives.

Usage: python3 tools/mkexamples/mkexamples.py OUTPUT_FOLDER

MODAL.DAT is a synthetic modal-analysis input: a label line of oxide columns, then one
analysis point per line (oxide weight percents) along an imaginary traverse across grains of
plagioclase, clinopyroxene, orthopyroxene and olivine of a gabbro. Every grain gets its own
composition (a solid-solution fraction drawn around a typical value, turned into oxide
weight percents by the mineral's stoichiometry), and every point adds the scatter of an
electron-probe analysis (about 0.7 % relative plus a small absolute term, and a total that
wanders by about half a percent). A few points straddle two grains (mixtures) and a few
fell on cracks (low totals), as in a real traverse. The numbers are made by this script
with a fixed seed; they are not measurements.

The other files hold a comment line saying what they are and a small table of binary
compositions in weight percent: nominal round compositions of alloy series, or
stoichiometric compositions computed here from atomic weights.

The build does not run this script; its output is committed in data/program.
"""

import os
import random
import sys

# Atomic weights (g/mol), IUPAC standard values.
ATOMIC_WEIGHT = {
    "O": 15.9994, "Na": 22.98977, "Mg": 24.305, "Al": 26.98154, "Si": 28.0855, "S": 32.065,
    "K": 39.0983, "Ca": 40.078, "Fe": 55.845, "Co": 58.93320, "Ni": 58.6934, "Cu": 63.546,
    "Zn": 65.38, "Ag": 107.8682, "Au": 196.96657, "Pb": 207.2, "Cr": 51.9961,
}

# Oxide columns of MODAL.DAT: (label, cation, cations, oxygens).
OXIDES = [("SiO2", "Si", 1, 2), ("Al2O3", "Al", 2, 3), ("FeO", "Fe", 1, 1),
          ("MgO", "Mg", 1, 1), ("CaO", "Ca", 1, 1), ("Na2O", "Na", 2, 1), ("K2O", "K", 2, 1)]


def oxide_weight(label):
    for name, cation, n, o in OXIDES:
        if name == label:
            return n * ATOMIC_WEIGHT[cation] + o * ATOMIC_WEIGHT["O"]
    raise KeyError(label)


def weight_percents(moles):
    """Oxide moles per formula unit -> oxide weight percents summing to 100."""
    mass = {k: v * oxide_weight(k) for k, v in moles.items()}
    total = sum(mass.values())
    return {k: 100.0 * mass.get(k, 0.0) / total for k, _, _, _ in OXIDES}


def plagioclase(rng):
    # Ca(x) Na(1-x) Al(1+x) Si(3-x) O8, labradorite around An65, with about 1 % orthoclase.
    an = min(max(rng.gauss(0.65, 0.06), 0.40), 0.85)
    orth = max(rng.gauss(0.012, 0.004), 0.0)
    ab = 1.0 - an - orth
    wt = weight_percents({"CaO": an, "Na2O": ab / 2, "K2O": orth / 2,
                          "Al2O3": (1 + an) / 2, "SiO2": 3 - an})
    wt["FeO"] = max(rng.gauss(0.45, 0.10), 0.1)  # iron substituting in feldspar
    return wt


def pyroxene(rng, wo, en, al2o3, na2o):
    # (Ca, Mg, Fe)2 Si2 O6 from Wo-En-Fs fractions, with Al and Na in weight percent.
    fs = 1.0 - wo - en
    wt = weight_percents({"CaO": 2 * wo, "MgO": 2 * en, "FeO": 2 * fs, "SiO2": 2.0})
    scale = (100.0 - al2o3 - na2o) / 100.0
    wt = {k: v * scale for k, v in wt.items()}
    wt["Al2O3"] += al2o3
    wt["Na2O"] += na2o
    return wt


def augite(rng):
    wo = rng.gauss(0.43, 0.02)
    en = rng.gauss(0.45, 0.02)
    return pyroxene(rng, wo, en, max(rng.gauss(3.2, 0.6), 1.0), max(rng.gauss(0.40, 0.08), 0.1))


def orthopyroxene(rng):
    wo = max(rng.gauss(0.025, 0.008), 0.005)
    en = rng.gauss(0.80, 0.02)
    return pyroxene(rng, wo, en, max(rng.gauss(1.6, 0.4), 0.4), max(rng.gauss(0.03, 0.01), 0.0))


def olivine(rng):
    # (Mg(x) Fe(1-x))2 SiO4 around Fo78, with a little Ca.
    fo = min(max(rng.gauss(0.78, 0.03), 0.65), 0.90)
    wt = weight_percents({"MgO": 2 * fo, "FeO": 2 * (1 - fo), "SiO2": 1.0})
    cao = max(rng.gauss(0.20, 0.05), 0.05)
    wt = {k: v * (100.0 - cao) / 100.0 for k, v in wt.items()}
    wt["CaO"] += cao
    return wt


PHASES = [("plagioclase", plagioclase, 0.45), ("augite", augite, 0.25),
          ("orthopyroxene", orthopyroxene, 0.10), ("olivine", olivine, 0.20)]


def analysed(rng, wt):
    """One probe analysis of a grain composition: relative and absolute scatter, and a
    total that wanders around 100."""
    total = rng.gauss(1.0, 0.005)
    out = {}
    for label, _, _, _ in OXIDES:
        true = wt[label] * total
        sigma = 0.007 * true + 0.02
        out[label] = max(rng.gauss(true, sigma), 0.0)
    return out


def modal_points(rng, count):
    points = []
    previous = None
    while len(points) < count:
        make = rng.choices([p[1] for p in PHASES], [p[2] for p in PHASES])[0]
        grain = make(rng)
        if previous is not None and rng.random() < 0.25:
            # A point on the boundary with the previous grain: a mixture of the two.
            f = rng.uniform(0.3, 0.7)
            points.append(analysed(rng, {k: f * previous[k] + (1 - f) * grain[k]
                                         for k in grain}))
        for _ in range(rng.randint(4, 14)):
            wt = analysed(rng, grain)
            if rng.random() < 0.015:
                # On a crack or a pit: everything scaled down.
                s = rng.uniform(0.55, 0.85)
                wt = {k: v * s for k, v in wt.items()}
            points.append(wt)
        previous = grain
    return points[:count]


def write_modal(folder):
    rng = random.Random(20240609)
    lines = [", ".join('"%s"' % label for label, _, _, _ in OXIDES)]
    for wt in modal_points(rng, 320):
        lines.append("".join("%9.3f" % wt[label] for label, _, _, _ in OXIDES))
    write(folder, "MODAL.DAT", lines)


def stoichiometric(a, na, b, nb):
    ma, mb = na * ATOMIC_WEIGHT[a], nb * ATOMIC_WEIGHT[b]
    return 100.0 * ma / (ma + mb)


def series(a, b, steps):
    return [(a, b, w) for w in steps]


BINARY_FILES = {
    "NISTBIN.DAT": ("Au-Ag and Au-Cu alloy series, nominal 20 wt% steps",
                    series("Au", "Ag", [80, 60, 40, 20]) + series("Au", "Cu", [80, 60, 40, 20])),
    "NISTBINA20.DAT": ("Au-Ag alloy series, nominal 20 wt% steps",
                       series("Au", "Ag", [80, 60, 40, 20])),
    "NISTBINZ10.DAT": ("Au-Cu alloy series, nominal 10 wt% steps",
                       series("Au", "Cu", [90, 80, 70, 60, 50, 40, 30, 20, 10])),
    "POUCHOU.DAT": ("stoichiometric intermetallic compounds NiAl, Ni3Al, CuAl2, FeSi",
                    [("Ni", "Al", stoichiometric("Ni", 1, "Al", 1)),
                     ("Ni", "Al", stoichiometric("Ni", 3, "Al", 1)),
                     ("Cu", "Al", stoichiometric("Cu", 1, "Al", 2)),
                     ("Fe", "Si", stoichiometric("Fe", 1, "Si", 1))]),
    "POUCHOUA20.DAT": ("Al-Cu alloy series, nominal 20 wt% steps",
                       series("Al", "Cu", [80, 60, 40, 20])),
    "POUCHOUZ10.DAT": ("Fe-Ni alloy series, nominal 10 wt% steps",
                       series("Fe", "Ni", [90, 80, 70, 60, 50, 40, 30, 20, 10])),
    "AUAGCU2.DAT": ("the three binaries of the Au-Ag-Cu system, nominal 25 wt% steps",
                    series("Au", "Ag", [75, 50, 25]) + series("Au", "Cu", [75, 50, 25]) +
                    series("Ag", "Cu", [75, 50, 25])),
    "DHZ.DAT": ("stoichiometric binary oxides MgO, Al2O3, SiO2, CaO, FeO",
                [(m, "O", stoichiometric(m, n, "O", o))
                 for m, n, o in [("Mg", 1, 1), ("Al", 2, 3), ("Si", 1, 2), ("Ca", 1, 1),
                                 ("Fe", 1, 1)]]),
    "SRM.DAT": ("Fe-Cr, Fe-Ni and Cu-Zn alloy series, nominal round compositions",
                series("Fe", "Cr", [90, 80, 70]) + series("Fe", "Ni", [64, 50]) +
                series("Cu", "Zn", [90, 70, 60])),
    "ORE.DAT": ("stoichiometric sulfides FeS2, FeS, ZnS, PbS, Cu2S, CuS, NiS, CoS2",
                [(m, "S", stoichiometric(m, n, "S", s))
                 for m, n, s in [("Fe", 1, 2), ("Fe", 1, 1), ("Zn", 1, 1), ("Pb", 1, 1),
                                 ("Cu", 2, 1), ("Cu", 1, 1), ("Ni", 1, 1), ("Co", 1, 2)]]),
}


def write_binary(folder, name, description, rows):
    lines = ['"Example binary compositions (weight percent; element 1, element 2, wt%% 1, '
             'wt%% 2): %s; not measurements"' % description]
    for a, b, w in rows:
        lines.append('"%s", "%s", %8.3f, %8.3f' % (a, b, w, 100.0 - w))
    write(folder, name, lines)


def write(folder, name, lines):
    with open(os.path.join(folder, name), "w", newline="\r\n", encoding="ascii") as f:
        for line in lines:
            f.write(line + "\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    write_modal(folder)
    for name, (description, rows) in BINARY_FILES.items():
        write_binary(folder, name, description, rows)


if __name__ == "__main__":
    main()
