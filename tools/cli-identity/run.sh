#!/bin/bash
# Runs korvant-cli over a fixed script of commands on a fresh copy of a built program folder
# and keeps, per command, its standard output, standard error and exit status, so that two
# builds can be compared byte for byte (a change meant to keep behaviour shows no difference).
#
# Usage: tools/cli-identity/run.sh PROGRAM_FOLDER OUT_DIR
# Then:  diff -r OUT_DIR_BEFORE OUT_DIR_AFTER
# The copy always lives at the same path, so the paths the program prints compare equal.
set -u
src=$(cd "$1" && pwd); out=$2
home=/tmp/korvant-cli-identity-home
# Two runs at once would share that copy: the second waits for the first.
exec 9>"$home.lock"
flock 9
rm -rf "$home" "$out"; mkdir -p "$out"
cp -r "$src" "$home"
rm -rf "$home/MQData"
cli="$home/korvant-cli"
n=0
run() {  # run NAME ARGS...
  local name=$1; shift
  n=$((n + 1))
  local base; base=$(printf '%s/%03d-%s' "$out" "$n" "$name")
  (cd /tmp && "$cli" --home "$home" "$@" >"$base.out" 2>"$base.err"; echo $? >"$base.rc")
}
for p in 0 1 2 3 4 5 6 7 8 9 10; do run "preset$p" --preset "$p" list --all; done
for m in 1 2 3; do
  run "method$m" --method "$m" list --all
  run "method$m-preset2" --method "$m" --preset 2 list --all
  run "method$m-empirical" --method "$m" --empirical-alpha list 26 202 129 79
done
for mac in 1 2 3 4 5; do run "mac$mac" --mac "$mac" list --all; done
for a in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do run "abs$a" --preset 0 --abs "$a" list 26 202 14 129 79; done
for s in 1 2 3 4 5 6; do run "stp$s" --preset 0 --stp "$s" --abs 7 list 26 202; done
for b in 0 1 2 3 4 5 6 7 8 9; do run "bks$b" --preset 0 --bks "$b" list 26 202; done
for j in 1 2 3 4 5 6 7 8 9; do run "mip$j" --preset 0 --mip "$j" list 26 202; done
for f in 1 2 3 4; do run "flu$f" --flu "$f" list --all; done
for b in 1 2 3 4; do run "bsc$b" --preset 0 --bsc "$b" list 26 202; done
for ph in 1 2 3 4 5 6 7; do run "phi$ph" --preset 0 --abs 8 --phi "$ph" list 26 202; done
run debug --debug list 26 202 129 79
run debug-method3 --debug --method 3 list 202
run debug-preset9 --debug --preset 9 list 202 129 79
run extras --ranges --zbars --continuum --charge-balance --extended list --all
run extras-json --ranges --zbars --continuum --method 2 list 26 202 129 79 --json
run electron-fractions --electron-fractions list 202
run kv-takeoff --kv 25 --takeoff 52.5 list --all
run calc-oxide --preset 9 calc fe2sio4 --oxide
run calc-weight calc --weight fe55si14o31
run calc-elem --kv 15 --preset 2 --method 3 calc --elem mg:ka:32.2587 --elem fe:ka:7.3355 --elem si:ka:18.4428 --elem o:ka:41.963
run calc-stoich calc --stoichiometric-oxygen --elem si:ka:20 --elem mg:ka:30
run calc-hydrous --method 3 calc "mg(oh)2"
run calc-bad calc "xx2o"
run refuse-combination --preset 0 --stp 6 --abs 1 list 26
run refuse-low-kv --kv 2 list --all
run names names
run selections --preset 9 selections
run find find fe 10 50
run find-json find si 0 100 --json
run search search quartz
run search-none search zzzznothing
run match match fe55si14o31
run match-formula match --formula mg2sio4 --threshold 20 --json
run match-standard match --standard 202
run modal-groups modal-groups
run xray xray --from 1.5 --to 2.5 --kv 20 --edges
run xray-element xray --from 0.5 --to 12 --element fe --min-intensity 0.01
run xray-table-emission xray-table emission
run xray-table-edges xray-table edges --angstrom
run xray-table-yields xray-table yields
run xray-table-mac xray-table mac fe
run position position fe ka lif --order 2
run interferences interferences 202
run interferences-formula interferences --formula fe2sio4 --mode high --element fe
run mq-options mq-options --film-density 2.5 --film-thickness 0.1 --trajectories 1000
run mq-options-bad mq-options --substrate-line X
run evaluate evaluate
run evaluate-presets evaluate --all-presets --json
run evaluate-macs evaluate --all-macs
run phirhoz phirhoz 202 --csv
run phirhoz-elem --preset 9 phirhoz --elem fe:ka:50 --elem ni:ka:50
run kvscan kv-scan 26 --from 5 --to 30 --step 5 --csv
run kvscan-formula --preset 9 kv-scan fe2sio4
run mq-elements mq-elements
run mq-binaries --kv 20 mq-binaries
run modal modal 1
run new new "mg2sio4" --name "Test olivine" --number 9990
run modify modify 9990 --weight fe55si14o31 --name "Changed"
run duplicate duplicate 9990 --number 9991
run delete delete 9990 9991
run export export /tmp/korvant-cli-identity-export.DAT
run new-db new-db /tmp/korvant-cli-identity-new.MDB
run usage-bad --preset 99 list 26
run version --version
# Time stamps and run times differ from run to run: masked.
sed -i -E 's/"seconds": [0-9.e+-]+/"seconds": T/; s/^(Date and Time:).*/\1 T/' "$out"/*.out
# The files the commands wrote, by name and content.
(cd "$home" && find MQData -type f | sort | xargs -d '\n' md5sum) >"$out/zz-files.md5"
md5sum </tmp/korvant-cli-identity-export.DAT >"$out/zz-export.md5"
rm -f /tmp/korvant-cli-identity-export.DAT /tmp/korvant-cli-identity-new.MDB
echo "$n commands run into $out"
