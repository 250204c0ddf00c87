# The fuzz targets and the seeds each one starts from, for the test command and the speed bench.
# Sourced from the repository root.
fuzz_targets="save defaultsave prefs level checkpoint balance selectors diary localization remote sprites ads exportlines"

# The seed files of one target, one a line.
fuzz_seed_files() {
  case $1 in
    save) ls data/UserData/*.json ;;
    defaultsave) echo data/UserData/UserData.json ;;
    prefs) echo fuzz/seeds/prefs.json ;;
    level) ls data/Levels/*.json ;;
    checkpoint) echo fuzz/seeds/checkpoint.json ;;
    balance) echo data/JsonData/balance.json ;;
    selectors) echo data/JsonData/selectors.json ;;
    diary) echo data/JsonData/diary.json ;;
    localization) ls data/Localization/*.tsv ;;
    remote) echo fuzz/seeds/remote-config.json ;;
    sprites) echo fuzz/seeds/skin.sheet ;;
    ads) echo fuzz/seeds/ads.json ;;
    exportlines) echo fuzz/seeds/month.export ;;
  esac
}

# A fresh corpus folder holding the seeds of one target.
fuzz_seed_corpus() {
  local dir f; dir=$(mktemp -d)
  for f in $(fuzz_seed_files "$1"); do [ -f "$f" ] && cp "$f" "$dir/"; done
  echo "$dir"
}

# The flags the test command runs every target with, besides the seconds.
fuzz_flags="-timeout=10 -rss_limit_mb=2048 -max_len=131072"
