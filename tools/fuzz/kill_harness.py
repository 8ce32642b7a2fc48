#!/usr/bin/env python3
# kill -9 at random moments of an import, a Delete Selected and a new-db over an existing
# database; after each kill the database must hold all of the change or none of it and pass
# SQLite's integrity check.
# Usage (in a scratch folder): kill_harness.py KORVANT_CLI KILLS [SEED]
# KILLS is the number of kills per operation. It exports the program folder's default
# database, builds an exchange file of 1200 standards from it (renumbered 1..1200), and times
# each operation once uncut to spread the kills over its whole run.
import os, random, re, shutil, signal, sqlite3, subprocess, sys, time

K = sys.argv[1]
kills = int(sys.argv[2])
rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
COUNT = 1200
DELETED = 300


def cli(args, **kw):
    return subprocess.run([K, "--answer", "yes"] + args, capture_output=True, timeout=600, **kw)


def standards(path):
    # A plain open rolls a hot journal back, as the next run of the program would.
    db = sqlite3.connect(path)
    try:
        ok = db.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
        tables = {r[0] for r in db.execute("SELECT name FROM sqlite_master WHERE type='table'")}
        n = db.execute('SELECT COUNT(*) FROM "Standard"').fetchone()[0] if "Standard" in tables else -1
        files = db.execute('SELECT COUNT(*) FROM "File"').fetchone()[0] if "File" in tables else -1
        return ok, n, files
    finally:
        db.close()


def make_inputs():
    cli(["export", "all.dat"], check=True)
    blocks, cur = [], []
    for ln in open("all.dat", "rb").read().split(b"\r\n"):
        if re.match(rb"^ *\d+ \"", ln) and cur:
            blocks.append(cur)
            cur = []
        if ln:
            cur.append(ln)
    if cur:
        blocks.append(cur)
    out = []
    for i in range(COUNT):
        b = list(blocks[i % len(blocks)])
        b[0] = re.sub(rb"^ *\d+", b" " + str(i + 1).encode(), b[0])
        out += b
    open("big.dat", "wb").write(b"\r\n".join(out) + b"\r\n")
    cli(["new-db", os.path.abspath("empty.MDB")], check=True)
    shutil.copy("empty.MDB", "full.MDB")
    r = cli(["--db", "full.MDB", "import", "big.dat"])
    assert r.returncode == 0, r.stderr.decode()
    assert standards("full.MDB")[1] == COUNT


def strays():
    return [f for f in os.listdir(".") if ".tmp-" in f]


def timed(setup, args):
    setup()
    t = time.time()
    r = cli(args)
    assert r.returncode == 0, (args, r.stderr.decode())
    return time.time() - t


OPS = {
    "import": (lambda: shutil.copy("empty.MDB", "t.MDB"), ["--db", "t.MDB", "import", "big.dat"],
               {0, COUNT}),
    "delete": (lambda: shutil.copy("full.MDB", "t.MDB"),
               ["--db", "t.MDB", "delete"] + [str(n) for n in range(1, DELETED + 1)],
               {COUNT, COUNT - DELETED}),
    "new-db": (lambda: shutil.copy("full.MDB", "t.MDB"), ["new-db", os.path.abspath("t.MDB")],
               {COUNT, 0}),
}

make_inputs()
failures = 0
for name, (setup, args, allowed) in OPS.items():
    span = timed(setup, args)
    seen = {}
    bad = 0
    for _ in range(kills):
        setup()
        p = subprocess.Popen([K, "--answer", "yes"] + args, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0, span * 1.1))
        p.send_signal(signal.SIGKILL)
        p.wait()
        ok, n, files = standards("t.MDB")
        whole = ok and n in allowed and files == 1
        seen[n] = seen.get(n, 0) + 1
        if not whole:
            bad += 1
            print(f"{name}: NOT all-or-none: integrity {ok}, {n} standards, {files} File rows")
        for f in strays():
            os.remove(f)
    failures += bad
    print(f"{name}: {kills} kills over {span:.2f} s, all-or-none in {kills - bad}, "
          f"standards after the kill: {dict(sorted(seen.items()))}")
sys.exit(1 if failures else 0)
