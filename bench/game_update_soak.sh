#!/bin/sh
# Ten minutes of game time played headless by the built-in player at full skill: no run may end
# (no report line), and the score at the end is printed. Usage: bench/game_update_soak.sh ZUNDRA_EXE
set -eu
exe=${1:?usage: $0 path/to/zundra}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "599.9 dump $work/end.json" >"$work/input.txt"
"$exe" --headless --seed 3 --autoplay --seconds 600 --input "$work/input.txt" \
    --data-dir "$work/data" --stats "$work/stats.json" >"$work/out.txt"
if grep -q '^{"run":' "$work/out.txt"; then
    echo "FAIL: a run ended during the soak:" >&2
    grep '^{"run":' "$work/out.txt" >&2
    exit 1
fi
# The title label (the first label at z 99) shows the score before the latest landing.
score=$(python3 -c '
import json, sys
scene = json.load(open(sys.argv[1]))
layer = next(c for c in scene["children"] if c["kind"] == "Layer")
print(next(c["text"] for c in layer["children"] if c["kind"] == "Label" and c["z"] == 99))
' "$work/end.json")
echo "ten minutes without a wrong landing; score $score"
cat "$work/stats.json"
echo
