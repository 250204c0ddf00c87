#!/usr/bin/env bash
# Takes the README's screenshots at 540 x 960 with the headless driver's `shot` command:
# the title, the tutorial's first stage, a level, the respawn dialog, the result, the map, the
# bank, the two daily dialogs and the diary, into docs/screenshots/.
#
#   bash scripts/screenshots.sh [BUILD_DIR]
#
# BUILD_DIR (default build-shots) is configured as a player's build (no developer tools, so
# no cheats button on the pictures) and only the driver is built in it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build-shots}
out="$root/docs/screenshots"

if [ ! -x "$build/app/orbitrun-headless" ] || [ "${REBUILD:-1}" = 1 ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORBITRUN_TESTS=OFF -DORBITRUN_DEVTOOLS=OFF >/dev/null
    cmake --build "$build" -j5 --target orbitrun-headless >/dev/null
fi
driver="$root/$build/app/orbitrun-headless"
[ -x "$driver" ] || driver="$build/app/orbitrun-headless"

work=$(mktemp -d /tmp/orbitrun-shots-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

run() { # run DIR SCRIPT: the driver in its own app-data folder; stops on a script error
    local dir=$1 script=$2
    mkdir -p "$dir"
    printf '%s' "$script" > "$dir/script.txt"
    if ! (cd "$dir" && "$driver" --data "$dir" --script "$dir/script.txt" > "$dir/out.txt" 2>&1); then
        echo "the driver failed in $dir:" >&2
        tail -n 20 "$dir/out.txt" >&2
        exit 1
    fi
}

# A first-time player: the title with the privacy prompt answered, then the first tutorial
# stage at the start of level 1.
run "$work/first" "wait 1
click AlertButton0
wait 1
shot $out/title.png
click PlayBtn
wait 6
shot $out/tutorial.png
quit
"

# A returning player standing at level 9: every tutorial stage seen, levels 1 to 8 won.
run "$work/back" "wait 1
quit
"
python3 - "$work/back/prefs.json" <<'EOF'
import json, sys
path = sys.argv[1]
prefs = json.load(open(path))
doc = json.loads(prefs["Save"])
s = doc[0]
s["user"]["privacyPolicyAccept"] = True
s["tutorialData"]["isFirstStart"] = False
s["tutorialData"]["completeStages"] = list(range(1, 400))
s["rateUsData"]["rateUsComplete"] = True
levels = s["levelData"]["levels"]
for level in range(1, 9):
    levels[level]["state"] = "Complete"
    levels[level]["starState"] = ["CollectOnSellector"] * 3
levels[7]["keyState"] = {"key_1": "CollectOnSellector"}
levels[9]["state"] = "Open"
s["selectorsData"]["activeSelBtnObj"] = 9
s["score"] = {"coinsCount": 340, "starsCount": 24, "keysCount": 1}
s["energy"]["energyCount"] = 5
prefs["Save"] = json.dumps(doc, indent=2)
json.dump(prefs, open(path, "w"), indent=2)
EOF

# A copy plays a level file of two planets put in the app-data folder over level 9: the home
# planet is moved aside, so the one tap flies the player off the top.
two_planets() { # two_planets DIR HOME_X
    python3 - "$1/lvl_009.json" "$2" <<'PY'
import json, sys
def planet(tag, sprite, x, y, tiles):
    borders = [{"tag": "LeftBorder", "pattern": "#" * tiles, "sprite": "border_grass"},
               {"tag": "RightBorder", "pattern": "#" * tiles, "sprite": "border_grass"}]
    return {"tag": tag, "position": {"x": x, "y": y}, "sprite": sprite, "scale_index": 1.0,
            "rotate_speed": 0, "start_rotate": 0, "borders": borders}
level = {"level_type": "Level", "coins_in_level": 3, "tasks": {"task_1": 1, "task_2": 2, "task_3": 3},
         "player": {"start_rotate": 0},
         "objects": [planet("StartPlanet", "start_planet", 0, 286, 10),
                     planet("HomePlanet", "home_planet", float(sys.argv[2]), 862, 6)]}
json.dump([level], open(sys.argv[1], "w"), indent=1)
PY
}
cp -r "$work/back" "$work/fail"
two_planets "$work/fail" 300
into_level_nine="wait 1
click PlayBtn
wait 5
click SelBtnObj_009
wait 1.5
click PlayLevelBtn
wait 5
"
run "$work/fail" "${into_level_nine}click GameFieldCkickBtn
wait 4
shot $out/respawn.png
quit
"

# Level 1 won with every star by the three taps that carry a first-time player home, the
# tutorial skipped.
run "$work/winner" "wait 1
skiptutorial
click AlertButton0
click PlayBtn
wait 6
tap 540 500
wait 4.4
tap 540 500
wait 4.35
tap 540 500
wait 6
shot $out/result.png
quit
"

run "$work/back" "wait 1
click PlayBtn
wait 5
shot $out/map.png
click BankBtn
wait 1.5
shot $out/bank.png
click CloseBankBtn
wait 1.5
click DailyQuestBtn
wait 1.5
shot $out/daily_quest.png
click CloseBtn
wait 1.5
click DailyRewardBtn
wait 1.5
shot $out/daily_reward.png
click CloseBtn
wait 1.5
click DiaryBtn
wait 1.5
shot $out/diary.png
click DiaryCloseBtn
wait 1.5
click SelBtnObj_009
wait 1.5
click PlayLevelBtn
wait 5
shot $out/level.png
quit
"

# Small files: a palette of 256 colours is plenty for flat game art.
if command -v pngquant >/dev/null; then
    for f in "$out"/*.png; do pngquant --force --skip-if-larger --output "$f" 256 "$f" || true; done
fi
ls -l "$out"
