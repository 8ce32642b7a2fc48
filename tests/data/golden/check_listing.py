#!/usr/bin/env python3
"""Independent check of the golden composition listings.

Re-derives, from the stored compositions of a standard database and the atomic weights and
charges of the program folder (ELEMENTS.DAT, CHARGES.DAT), every line of a listing that does
not come from the matrix correction: the description block, the composition kind, the three
summary lines, the halogen and charge-balance lines, and per column group the ELEM, XRAY,
OXWT, ELWT and ATWT lines, with the column layout of the listing (six-character labels,
eight-character columns, "####.000" without a leading zero). The KFAC and ZCOR lines are
checked against each other: k x ZAF must give back the mass fraction to the printed
precision, and a pure element has k = ZAF = 1.

usage: check_listing.py PROGRAM_FOLDER DATABASE GOLDEN_FILE [--extended] [--charge-balance]
"""
import re
import sqlite3
import sys

LINES = {"ka": 1, "kb": 2, "la": 3, "lb": 4, "ma": 5, "mb": 6}
HALOGENS = ("f", "cl", "br", "i")


def read_table(folder):
    elements, charges = {}, {}
    for line in open(folder + "/ELEMENTS.DAT"):
        f = [x.strip().strip('"') for x in line.split(",")]
        elements[f[1].lower()] = dict(z=int(f[0]), display=f[2], line=f[3], aw=float(f[5]))
    for line in open(folder + "/CHARGES.DAT"):
        f = [x.strip().strip('"') for x in line.split(",")]
        charges[f[1].lower()] = float(f[2])
    return elements, charges


def fmt(value, decimals):
    text = f"{value:.{decimals}f}"
    text = re.sub(r"^(-?)0\.", r"\1.", text)
    return text.rjust(8)


def general(value):
    text = f"{value:g}"
    return (" " if value >= 0 else "") + re.sub(r"^(-?)0\.", r"\1.", text)


def oxide(display, cations, oxygens):
    if oxygens == 0:
        return display
    return display + (str(cations) if cations > 1 else "") + "O" + (str(oxygens) if oxygens > 1 else "")


def expected_block(std, el, ch, extended, charge_balance, kv=15, takeoff=40):
    number, name, desc, display_oxide, rows = std
    symbols = [r[0].lower() for r in rows]
    w = [r[1] for r in rows]
    n = len(rows)
    aw = [el[s]["aw"] for s in symbols]
    moles = [wi / a for wi, a in zip(w, aw)]
    total = sum(w)
    atomic = [100 * m / sum(moles) for m in moles]
    zbar = sum(el[s]["z"] * wi for s, wi in zip(symbols, w)) / total
    abar = total / sum(moles)
    ox = [wi * (a * c + 16.0 * o) / (a * c) if o else wi for wi, a, (_, _, c, o) in zip(w, aw, rows)]
    total_o = calc_o = excess = 0.0
    if display_oxide and "o" in symbols:
        k = symbols.index("o")
        total_o = w[k]
        bound = sum(ox[i] - w[i] for i in range(n) if i != k)
        excess = total_o - bound
        calc_o = total_o - excess
        ox[k] = excess
    halogen = sum(w[symbols.index(h)] * el["o"]["aw"] / (2 * el[h]["aw"]) for h in HALOGENS if h in symbols)
    out = ["", f"St {str(number).rjust(4)} {name}", f"TakeOff = {general(takeoff)}   KiloVolts = {general(kv)}"]
    if desc:
        out.append(desc)
    out.append("Oxide and Elemental Composition" if display_oxide else "Elemental Composition")
    out += ["",
            "Average Total Oxygen:     " + fmt(total_o, 3) + "     Average Total Weight%: " + fmt(total, 3),
            "Average Calculated Oxygen:" + fmt(calc_o, 3) + "     Average Atomic Number: " + fmt(zbar, 3),
            "Average Excess Oxygen:    " + fmt(excess, 3) + "     Average Atomic Weight: " + fmt(abar, 3)]
    if halogen > 0:
        out.append("Oxygen Equiv. from Halogen:" + fmt(halogen, 3)[1:])
    if charge_balance:
        balance = sum(a / 100 * ch[s] for a, s in zip(atomic, symbols))
        fe = "Fe+ Atomic Charge:     " + fmt(ch["fe"], 3) if "fe" in symbols else "Fe+ Atomic Charge:         ----"
        out.append("Average Charge Balance:   " + fmt(balance, 3) + "     " + fe)
    groups = [list(range(n))] if extended else [list(range(i, min(i + 8, n))) for i in range(0, n, 8)]
    for g in groups:
        out.append("")
        out.append("ELEM: " + "".join((oxide(el[symbols[i]]["display"], rows[i][2], rows[i][3]) if display_oxide
                                      else el[symbols[i]]["display"]).rjust(8) for i in g))
        out.append("XRAY: " + "".join((el[symbols[i]]["line"] + " ").rjust(8) for i in g))
        if display_oxide:
            out.append("OXWT: " + "".join(fmt(ox[i], 3) for i in g))
        out.append("ELWT: " + "".join(fmt(w[i], 3) for i in g))
        out.append(("KFAC: ", g, [w[i] for i in g]))
        out.append(("ZCOR: ", g, None))
        out.append("ATWT: " + "".join(fmt(atomic[i], 3) for i in g))
    return out


def main():
    folder, database, golden = sys.argv[1:4]
    extended = "--extended" in sys.argv
    charge_balance = "--charge-balance" in sys.argv
    el, ch = read_table(folder)
    db = sqlite3.connect(database)
    text = open(golden, newline="").read()
    assert "\n" not in text.replace("\r\n", ""), "line ends must be CR LF"
    lines = text.split("\r\n")
    numbers = [int(m) for m in re.findall(r"^St +(\d+) ", text, re.M)]
    position, errors = lines.index("") if lines else 0, 0
    position = 0
    for number in numbers:
        name, desc, disp = db.execute("select Names, Descriptions, DisplayAsOxideFlags from Standard where Numbers=?",
                                      (number,)).fetchone()
        rows = db.execute("select Symbol, Percent, NumCat, NumOxd from Element where Number=? order by rowid",
                          (number,)).fetchall()
        # The weights as stored: the single-precision values, not rounded (the default
        # database keeps the formula arithmetic's values).
        start = lines.index(f"St {str(number).rjust(4)} {name.strip()}", position) - 1
        block = expected_block((number, name.strip(), desc.strip(), disp != 0, rows), el, ch, extended, charge_balance)
        kfac = None
        for i, want in enumerate(block):
            got = lines[start + i]
            if isinstance(want, tuple):
                label, group, weights = want
                assert got.startswith(label) and len(got) == 6 + 8 * len(group), (number, got)
                values = [float(got[6 + 8 * j: 14 + 8 * j]) for j in range(len(group))]
                if label == "KFAC: ":
                    kfac = (values, weights)
                else:
                    for k, z, wt in zip(kfac[0], values, kfac[1]):
                        if k > 0:
                            assert abs(k * z - wt / 100) <= 6e-5 * z + 6e-5 * k + 1e-6, (number, k, z, wt)
                        if len(group) == 1 and abs(wt - 100) < 1e-9:
                            assert k == 1 and z == 1, (number, k, z)
                continue
            if got != want:
                print(f"standard {number}: line {start + i + 1}\n  got:  {got!r}\n  want: {want!r}")
                errors += 1
        position = start + len(block)
    print(f"{golden}: {len(numbers)} standards, {errors} differences")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
