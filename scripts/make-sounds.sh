#!/usr/bin/env bash
# Makes the game's sound effects (data/Sounds/) and music loops (data/Musics/) with sox.
# Every file is synthesised here, so the game ships no recorded audio. The outputs are kept
# in the repository; run this again only after changing a recipe.
#   scripts/make-sounds.sh [DATA_DIR]   (default: data/ beside this script's folder)
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
data="${1:-$root/data}"
sounds="$data/Sounds"
musics="$data/Musics"
mkdir -p "$sounds" "$musics"

command -v sox >/dev/null || { echo "make-sounds: sox is not installed" >&2; exit 1; }

# Mono, 22.05 kHz, lowest Vorbis quality: effects stay a few kilobytes each. -R keeps the
# noise sources repeatable, so a rerun gives the same files; -D: no dither on 16-bit output.
glob=(-R -D)
out=(-r 22050 -c 1 -C -1)

sfx() { # name, then sox effects (synth ... : synth ...)
    local name="$1"
    shift
    sox "${glob[@]}" -n "${out[@]}" "$sounds/$name.ogg" "$@"
}

# --- interface -------------------------------------------------------------------------------
sfx BtnClickSound                 synth 0.05 square 1400 fade 0 0.05 0.03 vol 0.5
sfx UIOpenDialogSound             synth 0.25 sine 300:700 fade 0.02 0.25 0.12 vol 0.6
sfx ChangeSelectorSound           synth 0.3 pinknoise gain -6 lowpass 2500 fade 0.05 0.3 0.2 vol 0.7
sfx BuyForCoinsBtnClickSound      synth 0.07 square 1000 : synth 0.12 sine 1800 fade 0 0.12 0.08 vol 0.5
sfx SelectorUnlockDialogCheckDone synth 0.5 pluck E5 fade 0 0.5 0.3 vol 0.8
sfx StartSpentSound               synth 0.35 sine 1200:400 fade 0 0.35 0.2 vol 0.6
sfx OpenRespawnDialogSound        synth 0.15 pluck A4 : synth 0.3 pluck E5 fade 0 0.3 0.2

# --- jumps and appearances: rising chirps ------------------------------------------------------
sfx PlayerJumpSound               synth 0.18 sine 350:1100 fade 0 0.18 0.06 vol 0.7
sfx PlayerApperSound              synth 0.4 sine 200:900 tremolo 18 60 fade 0.05 0.4 0.15 vol 0.7
sfx RespawnPlayerSound            synth 0.5 sine 300:1500 tremolo 12 40 fade 0.05 0.5 0.2 vol 0.7
sfx RewindPlayerSound             synth 0.6 sawtooth 1500:250 gain -3 lowpass 1800 fade 0.05 0.6 0.2 vol 0.5

# --- coins, stars and rewards: bright blips ----------------------------------------------------
sfx CoinsCollectInLevel           synth 0.06 square 1318 : synth 0.16 square 1976 fade 0 0.16 0.12 vol 0.35
sfx GameCollectStarSound          synth 0.08 sine 1568 : synth 0.08 sine 2093 : synth 0.25 sine 2637 fade 0 0.25 0.2 vol 0.6
sfx GameCompleteCollectRewardSound synth 0.1 pluck C5 : synth 0.1 pluck E5 : synth 0.1 pluck G5 : synth 0.3 pluck C6 fade 0 0.3 0.2
sfx AddItemSound                  synth 0.08 sine 1046 : synth 0.2 sine 1568 fade 0 0.2 0.15 vol 0.6
sfx CollectDropItemSound          synth 0.12 triangle 1760 fade 0 0.12 0.1 vol 0.6
sfx CheckAlianItemSound           synth 0.1 pluck G5 fade 0 0.1 0.06 vol 0.8
sfx OpenAdsBoxOpenSound           synth 0.5 sine 800:2400 tremolo 25 70 fade 0 0.5 0.3 vol 0.6

# --- wins ------------------------------------------------------------------------------------
sfx GameCompleteSound             synth 0.15 pluck C5 : synth 0.15 pluck E5 : synth 0.15 pluck G5 : synth 0.5 pluck C6 fade 0 0.5 0.35
sfx HomePlanetVictorySound        synth 0.12 pluck G4 : synth 0.12 pluck C5 : synth 0.12 pluck E5 : synth 0.6 pluck G5 fade 0 0.6 0.4

# --- fails: falling tones --------------------------------------------------------------------
sfx GameCompleteFailSound         synth 0.25 sine 440:392 : synth 0.25 sine 392:349 : synth 0.5 sine 349:220 fade 0 0.5 0.3 vol 0.6
sfx PlayerDiedSound               synth 0.5 sawtooth 700:120 gain -3 lowpass 1500 fade 0 0.5 0.2 vol 0.5
sfx DragOutFailSound              synth 0.7 sine 900:90 fade 0 0.7 0.3 vol 0.6
sfx TRexPlanetFailSound           synth 0.6 sawtooth 160:60 gain -3 lowpass 700 tremolo 9 60 fade 0 0.6 0.25 vol 0.7
sfx ObstacleLightningPlayerFailSound synth 0.5 square 1200:150 tremolo 30 80 fade 0 0.5 0.2 vol 0.4
sfx IcePlanetPlayerCaught         synth 0.45 sine 2600:900 tremolo 40 50 fade 0 0.45 0.25 vol 0.5

# --- planets and obstacles -------------------------------------------------------------------
sfx BubblePlanetDestroySound      synth 0.15 sine 600:1400 : synth 0.12 whitenoise gain -6 highpass 3000 fade 0 0.12 0.1 vol 0.6
sfx BoomPlanetSound               synth 0.6 brownnoise gain -6 lowpass 600 fade 0 0.6 0.45 vol 0.9
sfx CrystalCrachSound             synth 0.35 whitenoise gain -6 highpass 4000 fade 0 0.35 0.3 vol 0.5
sfx KillObstacleTulipSound        synth 0.3 pinknoise gain -6 bandpass 900 400 fade 0 0.3 0.2 vol 0.8
sfx KillObstacleMrGreenSound      synth 0.3 sawtooth 500:150 gain -3 lowpass 1200 fade 0 0.3 0.15 vol 0.6
sfx KillObstacleNetSound          synth 0.3 whitenoise gain -6 bandpass 2000 800 fade 0 0.3 0.25 vol 0.6
sfx ObstacleLightningActivateSound synth 0.4 sawtooth 110 gain -3 tremolo 50 90 lowpass 2500 fade 0.03 0.4 0.1 vol 0.5
sfx ObstacleLightningKillSound    synth 0.3 whitenoise gain -6 highpass 1500 tremolo 60 90 fade 0 0.3 0.2 vol 0.6
sfx GeyserStartSound              synth 0.8 pinknoise gain -6 highpass 800 fade 0.2 0.8 0.4 vol 0.7
sfx GameTimerSound                synth 0.04 square 2000 fade 0 0.04 0.02 vol 0.4

# --- music: short loops built from plucked notes ---------------------------------------------
melody() { # name, note length, notes...
    local name="$1" len="$2"
    shift 2
    local args=()
    for n in "$@"; do
        [[ ${#args[@]} -gt 0 ]] && args+=(:)
        args+=(synth "$len" pluck "$n" fade 0 "$len" 0.05)
    done
    sox "${glob[@]}" -n "${out[@]}" "$musics/$name.ogg" "${args[@]}" vol 0.6
}

# The map: a light major loop of four bars.
melody SelectorMusic_Funny 0.25 \
    C5 E5 G5 E5  F5 A5 C6 A5  G5 B5 D6 B5  C6 G5 E5 G5 \
    C5 E5 G5 C6  A4 C5 F5 A5  G4 B4 D5 G5  C5 E5 C5 C5
# The level: a quicker, bouncier loop.
melody GamePlayMusic_ItIsFunny 0.2 \
    A4 C5 E5 A5  G4 B4 D5 G5  F4 A4 C5 F5  E4 G4 B4 E5 \
    A4 E5 A4 E5  G4 D5 G4 D5  F4 C5 F4 C5  E4 B4 E5 E5

echo "make-sounds: $(ls "$sounds" | wc -l) sounds, $(ls "$musics" | wc -l) tracks, $(du -sh "$data/Sounds" "$data/Musics" | awk '{print $1}' | paste -sd+) in $data"
