#!/usr/bin/env python3
# Mutated exchange files imported into an empty database: no crash, a refused import stores
# nothing, and the database lists whole afterwards.
# Usage (in a scratch folder): exchange_fuzz.py KORVANT_CLI RUNS [SEED]
# It exports the default database to all.dat, makes an empty database, and imports RUNS
# mutations of the first fifteen standards (one to three line deletions, duplications,
# truncations, byte changes, bad values or trailing text each).
import re, random, subprocess, shutil, sys
K = sys.argv[1]
subprocess.run([K, "export", "all.dat"], capture_output=True, check=True)
subprocess.run([K, "new-db", "empty.MDB"], capture_output=True, check=True)
src = open("all.dat", "rb").read()
lines = src.split(b"\r\n")
def blocks():
    out, cur = [], []
    for ln in lines:
        if ln[:1] == b" " and b'"' in ln and ln.strip()[:1].isdigit() and cur:
            out.append(cur); cur = []
        cur.append(ln)
    if cur: out.append(cur)
    return out
B = blocks()[:15]
base = [ln for b in B for ln in b]
rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
n = int(sys.argv[2])
stats = {"crash": 0, "ok": 0, "refused": 0, "half": 0, "broken_list": 0, "bad_exit": 0}
def mutate(L):
    L = list(L)
    for _ in range(rng.randint(1, 3)):
        if not L: L = [b""]
        k = rng.randrange(6)
        i = rng.randrange(len(L))
        if k == 0: del L[i]
        elif k == 1: L.insert(i, L[rng.randrange(len(L))])
        elif k == 2 and L[i]:
            b = bytearray(L[i]); j = rng.randrange(len(b)); b[j] = rng.randrange(256); L[i] = bytes(b)
        elif k == 3: L[i] = rng.choice([b" 0", b" -5", b" 1e20", b" nan", b"", b" 99999", b'"x"', b" 1.5", b"\x00"])
        elif k == 4: L = L[:i]
        else: L[i] = L[i] + rng.choice([b" 7", b",", b'"', b"\xe9"])
    return L
def run(args):
    return subprocess.run([K] + args, capture_output=True, timeout=60)
for t in range(n):
    shutil.copy("empty.MDB", "t.MDB")
    with open("t.dat", "wb") as f: f.write(b"\r\n".join(mutate(base)))
    r = run(["--db", "t.MDB", "import", "t.dat"])
    if r.returncode < 0 or r.returncode > 2: stats["crash" if r.returncode < 0 else "bad_exit"] += 1; continue
    names = run(["--db", "t.MDB", "names"])
    count = sum(1 for ln in names.stdout.decode("utf-8", "replace").splitlines() if re.match(r"^\s*\d+ ", ln))
    if r.returncode == 0: stats["ok"] += 1
    else:
        stats["refused"] += 1
        if count != 0: stats["half"] += 1
    lst = run(["--db", "t.MDB", "list", "--all"])
    if count and lst.returncode != 0: stats["broken_list"] += 1
print(n, "runs:", stats)
