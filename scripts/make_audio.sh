#!/usr/bin/env bash
# Builds every sound of the game into assets/audio from nothing but sox and espeak-ng.
# Mono, 22050 Hz, OGG Vorbis. Deterministic: noise uses sox's repeatable random numbers.
#
#   scripts/make_audio.sh            # writes <repo>/assets/audio/*.ogg
#   scripts/make_audio.sh OUT_DIR    # writes somewhere else
#   KEEP_TMP=1 scripts/make_audio.sh # keeps the intermediate parts for listening
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
OUT=${1:-$ROOT/assets/audio}
R=44100      # working rate (the plucked-string synth needs it); clips are written at 22050
T=$(mktemp -d)
if [ -n "${KEEP_TMP:-}" ]; then echo "make_audio: parts kept in $T" >&2; else trap 'rm -rf "$T"' EXIT; fi
mkdir -p "$OUT"

command -v sox >/dev/null || { echo "make_audio: sox is missing (apt-get install sox libsox-fmt-all)" >&2; exit 1; }
command -v espeak-ng >/dev/null || { echo "make_audio: espeak-ng is missing" >&2; exit 1; }
sox -h | grep -qw vorbis || { echo "make_audio: this sox cannot write OGG Vorbis" >&2; exit 1; }

F="-e floating-point -b 32"   # parts are float, so no dither or clipping before the final mix
S() { sox -R -V1 "$@"; }
# A mono synthesis at the working rate: syn OUT.wav <synth and effect arguments>
syn() { local o=$1; shift; S -r $R -c 1 -n $F "$o" "$@"; }
# Several tones sounding together, mixed to mono: chord OUT.wav SAMPLES TYPE "NOTE NOTE ..." [effects]
chord() {
    local o=$1 d=$2 type=$3 notes=$4; shift 4
    local args=() n=0
    for x in $notes; do args+=("$type" "$x"); n=$((n + 1)); done
    S -r $R -c $n -n $F -p synth "${d}s" "${args[@]}" | S -p -c 1 $F "$o" remix - "$@"
}
# Mixes parts: M OUT.wav VOL FILE [VOL FILE ...] [-- effects]. Volumes are relative and scaled
# to add up to 1, so the mix cannot clip.
M() {
    local o=$1 ins=() args=() sum i
    shift
    while [ $# -gt 0 ] && [ "$1" != "--" ]; do ins+=("$1" "$2"); shift 2; done
    [ "${1:-}" = "--" ] && shift
    sum=$(for ((i = 0; i < ${#ins[@]}; i += 2)); do echo "${ins[i]}"; done | awk '{s += $1} END {print s}')
    for ((i = 0; i < ${#ins[@]}; i += 2)); do
        args+=(-v "$(awk -v a="${ins[i]}" -v s="$sum" 'BEGIN {print a / s}')" "${ins[i + 1]}")
    done
    S -m "${args[@]}" "$o" "$@"
}
silence() { syn "$1" trim 0 "${2}s"; }
# Exactly N samples long (pads with silence or cuts).
fit() { S "$1" "$2" pad 0 "$3s" trim 0 "$3s"; }
# Writes the final clip: peak-normalised to LEVEL dB, then encoded.
finish() {
    local name=$1 in=$2 level=$3
    S "$in" -r 22050 -c 1 -C 3 "$OUT/$name.ogg" norm "$level"
}

# ---- sequencer: a track is "NOTE:SAMPLES ..." played by one voice; "r" is a rest ----------
v_pluck() { syn "$3" synth "${2}s" pluck "$1" fade l 20s "${2}s" 600s; }
v_bass() { syn "$3" synth "${2}s" sawtooth "$1" gain -6 lowpass 700 fade l 30s "${2}s" "$(($2 * 2 / 3))s" gain -2; }
v_lead() { syn "$3" synth "${2}s" square "$1" gain -6 lowpass 2200 fade q 80s "${2}s" "$(($2 / 2))s" gain -8; }
v_bell() {  # a sine with its octave, ringing out
    local up="${1%?}$((${1: -1} + 1))"
    S -r $R -c 2 -n $F -p synth "${2}s" sine "$1" sine "$up" \
        | S -p -c 1 $F "$3" remix 1v0.8,2v0.3 fade l 0 "${2}s" "${2}s"
}
v_pad() { chord "$3" "$2" triangle "${1//+/ }" lowpass 1400 fade h 8000s "${2}s" 12000s gain -3; }
v_spad() { chord "$3" "$2" sawtooth "${1//+/ }" lowpass 900 fade h 1500s "${2}s" 1500s gain -6; }

track() {  # track OUT.wav VOICE "events"
    local o=$1 voice=$2 i=0 files=()
    for ev in $3; do
        local n=${ev%%:*} d=${ev##*:} f="$T/$(basename "$o" .wav)_$i.wav"
        if [ "$n" = r ]; then silence "$f" "$d"; else "v_$voice" "$n" "$d" "$f"; fi
        files+=("$f"); i=$((i + 1))
    done
    S "${files[@]}" "$o"
}
rep() { local s="" i; for ((i = 0; i < $1; i++)); do s+="$2 "; done; echo "$s"; }

# ---- drums, one eighth-note slot at a time --------------------------------------------------
drum_hits() {
    local d=$1
    syn "$T/kick.wav" synth 0.16 sine 150:40 fade l 0 0.16 0.14 gain -5
    syn "$T/snare.wav" synth 0.15 whitenoise gain -9 bandpass 1800 1.2q fade l 0 0.15 0.14
    syn "$T/snaret.wav" synth 0.08 sine 190 fade l 0 0.08 0.07 gain -12
    S -m -v 1 "$T/snare.wav" -v 0.8 "$T/snaret.wav" "$T/snare2.wav"
    syn "$T/hat.wav" synth 0.04 whitenoise gain -14 highpass 7000 fade l 0 0.04 0.035
    for h in kick snare2 hat; do fit "$T/$h.wav" "$T/${h}_s.wav" "$d"; done
    S -m -v 1 "$T/kick_s.wav" -v 1 "$T/hat_s.wav" "$T/kh_s.wav"
    S -m -v 1 "$T/kick_s.wav" -v 1 "$T/snare2_s.wav" "$T/ks_s.wav"
}
drum_bar() {  # one 4/4 bar of eighths: kick on every beat, snare on 2 and 4, hats between
    local o=$1
    S "$T/kick_s.wav" "$T/hat_s.wav" "$T/ks_s.wav" "$T/hat_s.wav" \
      "$T/kick_s.wav" "$T/hat_s.wav" "$T/ks_s.wav" "$T/kh_s.wav" "$o"
}

# Seamless loop (input well below full scale): the last XF samples are cross-faded into the first XF, which are then dropped.
loop_xfade() {
    local in=$1 o=$2 xf=$3 len
    len=$(soxi -s "$in")
    local body=$((len - 2 * xf))
    S "$in" "$T/lx_body.wav" trim "${xf}s" "${body}s"
    S "$in" "$T/lx_tail.wav" trim "$((len - xf))s" fade q 0 "${xf}s" "${xf}s"
    S "$in" "$T/lx_head.wav" trim 0 "${xf}s" fade q "${xf}s"
    S -m -v 1 "$T/lx_tail.wav" -v 1 "$T/lx_head.wav" "$T/lx_join.wav"
    S "$T/lx_body.wav" "$T/lx_join.wav" "$o"
}

# =============================== interface ===================================================
syn "$T/a.wav" synth 0.012 whitenoise gain -6 highpass 2500 fade l 0 0.012 0.01
syn "$T/b.wav" synth 0.035 sine 2100 fade l 0.001 0.035 0.03
M "$T/click.wav" 0.5 "$T/a.wav" 1 "$T/b.wav"
finish button_click "$T/click.wav" -4

syn "$T/a.wav" synth 0.055 triangle E6 fade q 0.003 0.055 0.02
syn "$T/b.wav" synth 0.11 triangle A6 fade l 0.002 0.11 0.1
S "$T/a.wav" "$T/b.wav" "$T/sel.wav"
finish selection "$T/sel.wav" -4

syn "$T/pop.wav" synth 0.08 sine 260:950 fade q 0.003 0.08 0.05
finish dialog_pop "$T/pop.wav" -3

# ================================ jingles ====================================================
N=5512  # a sixteenth at 120 bpm, in samples
track "$T/lc_mel.wav" pluck "C5:$N E5:$N G5:$N C6:$((N * 2)) G5:$N C6:$((N * 12))"
chord "$T/lc_ch.wav" $((N * 12)) triangle "C5 E5 G5 C6" fade l 0.01 $((N * 12))s $((N * 10))s
S "$T/lc_ch.wav" "$T/lc_ch2.wav" pad $((N * 6))s
M "$T/lc.wav" 1 "$T/lc_mel.wav" 0.5 "$T/lc_ch2.wav" -- fade 0 -0 0.05
finish level_complete "$T/lc.wav" -2

syn "$T/f1.wav" synth 0.34 sawtooth G3 lowpass 1100 fade q 0.02 0.34 0.08
syn "$T/f2.wav" synth 0.34 sawtooth F#3 lowpass 1100 fade q 0.02 0.34 0.08
syn "$T/f3.wav" synth 0.34 sawtooth F3 lowpass 1100 fade q 0.02 0.34 0.08
syn "$T/f4.wav" synth 1.1 sawtooth E3:D#3 lowpass 1000 tremolo 5.5 35 fade q 0.02 1.1 0.5
S "$T/f1.wav" "$T/f2.wav" "$T/f3.wav" "$T/f4.wav" "$T/lf.wav"
finish level_failed "$T/lf.wav" -3

syn "$T/a.wav" synth 0.28 sine 500:1500 fade q 0.005 0.28 0.08
syn "$T/b.wav" synth 0.35 pluck E6 fade l 0 0.35 0.3
S "$T/b.wav" "$T/b2.wav" pad 0.16
M "$T/xpu.wav" 1 "$T/a.wav" 0.6 "$T/b2.wav"
finish xp_up "$T/xpu.wav" -3

syn "$T/a.wav" synth 0.4 sine 900:240 fade q 0.005 0.4 0.15
syn "$T/b.wav" synth 0.4 triangle 450:120 fade q 0.005 0.4 0.15
M "$T/xpd.wav" 1 "$T/a.wav" 0.4 "$T/b.wav"
finish xp_down "$T/xpd.wav" -3

syn "$T/a.wav" synth 0.07 square B5 gain -6 lowpass 5000 fade q 0.002 0.07 0.005
syn "$T/b.wav" synth 0.4 square E6 gain -6 lowpass 5000 fade l 0.002 0.4 0.38
S "$T/a.wav" "$T/b.wav" "$T/coin.wav"
finish coin_collect "$T/coin.wav" -4

v_bell G5 $((R * 9 / 10)) "$T/b1.wav"
v_bell C6 $((R * 8 / 10)) "$T/b2.wav"
v_bell E6 $((R * 11 / 10)) "$T/b3.wav"
S "$T/b2.wav" "$T/b2p.wav" pad 0.15
S "$T/b3.wav" "$T/b3p.wav" pad 0.3
M "$T/park.wav" 1 "$T/b1.wav" 1 "$T/b2p.wav" 1 "$T/b3p.wav"
finish parking_complete "$T/park.wav" -2

syn "$T/a.wav" synth 0.05 whitenoise bandpass 3000 2q fade l 0 0.05 0.045
syn "$T/b.wav" synth 0.7 sine E7 fade l 0.002 0.7 0.68
syn "$T/c.wav" synth 0.7 sine G7 fade l 0.002 0.7 0.68
S "$T/b.wav" "$T/b2.wav" pad 0.04
S "$T/c.wav" "$T/c2.wav" pad 0.09
M "$T/buy.wav" 1 "$T/a.wav" 0.7 "$T/b2.wav" 0.6 "$T/c2.wav"
finish purchase "$T/buy.wav" -3

syn "$T/a.wav" synth 0.025 whitenoise gain -6 highpass 2000 fade l 0 0.025 0.02
syn "$T/b.wav" synth 0.04 sine 3200 fade l 0 0.04 0.035
M "$T/clk.wav" 0.8 "$T/a.wav" 0.5 "$T/b.wav"
S "$T/clk.wav" "$T/clk1.wav" gain -6 pad 0 0.1
S "$T/clk.wav" "$T/clk2.wav" pad 0 0.12
S "$T/clk1.wav" "$T/clk2.wav" "$T/belt.wav"
finish seat_belt "$T/belt.wav" -3

syn "$T/a.wav" synth 0.1 square 1200 gain -6 lowpass 3500 fade q 0.004 0.1 0.02
silence "$T/gap.wav" 3600
S "$T/a.wav" "$T/gap.wav" "$T/a.wav" "$T/timer.wav"
finish timer_warning "$T/timer.wav" -3

chord "$T/horn.wav" $((R * 7 / 10)) sawtooth "370 466" lowpass 2400 overdrive 6 fade q 0.02 0.7 0.06
finish car_horn "$T/horn.wav" -3

syn "$T/a.wav" synth 0.6 sine 200:1400 fade q 0.6 0.6 0
syn "$T/b.wav" synth 0.6 pinknoise highpass 1500 fade q 0.6 0.6 0 gain -12
M "$T/rise.wav" 1 "$T/a.wav" 1 "$T/b.wav"
chord "$T/ch.wav" $((R * 13 / 10)) sine "C5 E5 G5 C6 E6" fade l 0.005 1.3 1.25
S "$T/ch.wav" "$T/ch2.wav" pad 0.55
M "$T/splash.wav" 0.6 "$T/rise.wav" 1 "$T/ch2.wav"
finish splash_sting "$T/splash.wav" -2

# ================================ world ======================================================
syn "$T/a.wav" synth 0.035 whitenoise lowpass 3000 highpass 600 fade l 0 0.035 0.03
syn "$T/b.wav" synth 0.06 sine 140 fade l 0 0.06 0.05
syn "$T/c.wav" synth 0.3 pinknoise bandpass 700 1q fade h 0.12 0.3 0.18 gain -8
S "$T/c.wav" "$T/c2.wav" pad 0.05
M "$T/dopen.wav" 1 "$T/a.wav" 0.8 "$T/b.wav" 1 "$T/c2.wav"
finish door_open "$T/dopen.wav" -3

syn "$T/a.wav" synth 0.3 sine 75:42 fade l 0.003 0.3 0.28
syn "$T/b.wav" synth 0.22 brownnoise lowpass 500 fade l 0.002 0.22 0.2
syn "$T/c.wav" synth 0.02 whitenoise gain -6 highpass 2500 fade l 0 0.02 0.018 gain -6
S "$T/c.wav" "$T/c2.wav" pad 0.03
M "$T/dclose.wav" 1 "$T/a.wav" 0.9 "$T/b.wav" 1 "$T/c2.wav"
finish door_close "$T/dclose.wav" -2

syn "$T/a.wav" synth 0.18 sine 160:48 fade l 0.001 0.18 0.17
syn "$T/b.wav" synth 0.06 whitenoise lowpass 3000 fade l 0 0.06 0.055
M "$T/punch0.wav" 1 "$T/a.wav" 0.7 "$T/b.wav"
S "$T/punch0.wav" "$T/punch.wav" overdrive 8 fade 0 -0 0.01
finish punch_hit "$T/punch.wav" -2

syn "$T/a.wav" synth 0.09 brownnoise lowpass 900 fade l 0.002 0.09 0.08
syn "$T/b.wav" synth 0.02 whitenoise bandpass 2500 1q fade l 0 0.02 0.018 gain -10
M "$T/step.wav" 1 "$T/a.wav" 1 "$T/b.wav"
finish footstep "$T/step.wav" -5

# Jetpack: a rumble and a hiss, cross-faded into a 2 s loop with a light flicker.
syn "$T/j1.wav" synth 2.5 brownnoise lowpass 1100
syn "$T/j2.wav" synth 2.5 pinknoise bandpass 900 0.7q gain -6
syn "$T/j3.wav" synth 2.5 sine 55 gain -14
M "$T/jm.wav" 1 "$T/j1.wav" 1 "$T/j2.wav" 1 "$T/j3.wav" -- gain -4
loop_xfade "$T/jm.wav" "$T/jl.wav" $((R / 2))
S "$T/jl.wav" "$T/jet.wav" tremolo 8 12
finish jetpack_thrust "$T/jet.wav" -4

# Engines: a firing pulse (sawtooth and its octave) through a low-pass, throbbing at the
# cylinder rate, over a little road noise; seamless 2 s loops. Idle and revving versions are
# cross-faded by the game as the vehicle speeds up.
engine() {  # engine NAME WAVE HZ CUTOFF THROB DRIVE
    syn "$T/e1.wav" synth 2.5 "$2" "$3" gain -4 lowpass "$4"
    syn "$T/e2.wav" synth 2.5 "$2" "$(($3 * 2))" gain -10 lowpass "$4"
    syn "$T/e3.wav" synth 2.5 brownnoise lowpass 600 gain -10
    M "$T/em.wav" 1 "$T/e1.wav" 0.6 "$T/e2.wav" 0.5 "$T/e3.wav" -- tremolo "$5" 45 overdrive "$6" gain -8
    loop_xfade "$T/em.wav" "$T/el.wav" $((R / 4))
    finish "$1" "$T/el.wav" -4
}
engine engine_idle sawtooth 34 380 17 4
engine engine_rev sawtooth 78 950 39 6
engine bike_idle square 48 700 24 10
engine bike_rev square 120 1800 60 14

# The city around the player: a far traffic rumble, air, and now and then a bird; an 8 s loop.
syn "$T/c1.wav" synth 9 brownnoise lowpass 320 tremolo 0.15 30
syn "$T/c2.wav" synth 9 pinknoise bandpass 1400 0.5q gain -14 tremolo 0.23 40
chirp() { syn "$1" synth 0.07 sine "$2" fade q 0.01 0.07 0.04 gain -6; }
chirp "$T/b1.wav" 3200:4100
chirp "$T/b2.wav" 3600:2900
S "$T/b1.wav" "$T/b2.wav" "$T/b1.wav" "$T/birds.wav"
S "$T/birds.wav" "$T/birds1.wav" pad 1.7 0
S "$T/birds.wav" "$T/birds2.wav" pad 5.3 0 pitch 300
M "$T/cm.wav" 1 "$T/c1.wav" 0.45 "$T/c2.wav" 0.12 "$T/birds1.wav" 0.1 "$T/birds2.wav"
loop_xfade "$T/cm.wav" "$T/cl.wav" $((R / 2))
finish city_ambience "$T/cl.wav" -8

# The city at night: two crickets (pulsed chirps near 4.5 kHz, each at its own pace) over a
# far quieter traffic rumble and a faint hum; an 8 s loop like the day's, cross-faded with it
# by the day's light.
cricket() {  # cricket OUT.wav HZ PULSES_PER_SECOND CHIRP_SECONDS PERIOD_SECONDS START_SECONDS
    syn "$T/cr1.wav" synth "$4" sine "$2" tremolo "$3" 100 fade q 0.01 "$4" 0.03
    S "$T/cr1.wav" "$T/cr2.wav" pad 0 "$(awk -v p="$5" -v c="$4" 'BEGIN {print p - c}')"
    S "$T/cr2.wav" "$T/cr3.wav" repeat 20
    S "$T/cr3.wav" "$1" pad "$6" 0 trim 0 9
}
cricket "$T/k1.wav" 4600 32 0.16 0.62 0.1
cricket "$T/k2.wav" 4150 26 0.22 0.93 0.45
syn "$T/n1.wav" synth 9 brownnoise lowpass 220 tremolo 0.11 40
syn "$T/n2.wav" synth 9 pinknoise bandpass 600 0.6q gain -12 tremolo 0.07 50
syn "$T/n3.wav" synth 9 sine 100 gain -20 tremolo 0.3 20
M "$T/nm.wav" 1 "$T/n1.wav" 0.3 "$T/n2.wav" 0.15 "$T/n3.wav" 0.22 "$T/k1.wav" 0.14 "$T/k2.wav"
loop_xfade "$T/nm.wav" "$T/nl.wav" $((R / 2))
finish city_night "$T/nl.wav" -8

# ================================ voices =====================================================
# espeak-ng pads its speech with silence; cut it from both ends.
TRIM="silence 1 0.005 0.3% reverse silence 1 0.005 0.3% reverse"
# Drivers shout at whoever blocks the road.
shout() {  # shout NAME VOICE PITCH "text"
    espeak-ng -v "$2" -p "$3" -s 175 -a 180 -w "$T/sp.wav" "$4"
    S "$T/sp.wav" -r $R -c 1 $F "$T/sp1.wav" gain -8 $TRIM
    S "$T/sp1.wav" "$T/sp2.wav" highpass 180 overdrive 16 gain -6 compand 0.005,0.15 -60,-60,-40,-18,-20,-8,0,-5 -2 \
      fade q 0.01 -0 0.04
    finish "$1" "$T/sp2.wav" -2
}
shout driver_call_1 en-us+m3 45 "Hey! Move!"
shout driver_call_2 en-gb+m7 35 "Get out of the way!"
shout driver_call_3 en-us+m1 55 "Watch it!"

# Screams: a long spoken "aaah" pushed up and bent down, and one purely synthesised.
scream() {  # scream NAME VOICE PITCH SEMITONES
    espeak-ng -v "$2" -p "$3" -s 80 -a 200 -w "$T/sc.wav" "aaaaaaaah"
    S "$T/sc.wav" -r $R -c 1 $F "$T/sc1.wav" gain -8 $TRIM
    S "$T/sc1.wav" "$T/sc2.wav" pitch "$4" tremolo 7 25 overdrive 6 gain -8 \
      bend 0.55,-450,0.5 highpass 250 fade q 0.03 -0 0.25
    finish "$1" "$T/sc2.wav" -2
}
scream scream_1 en+f4 95 700
scream scream_2 en+m7 80 400
# Vowel-like formants over a wobbling sawtooth that falls away.
syn "$T/s3a.wav" synth 1.3 sawtooth 880:560 tremolo 7 30
S "$T/s3a.wav" "$T/s3b.wav" bandpass 1100 3q
S "$T/s3a.wav" "$T/s3f.wav" bandpass 2700 4q
syn "$T/s3c.wav" synth 1.3 pinknoise bandpass 2600 2q gain -14
M "$T/s3.wav" 1 "$T/s3b.wav" 0.6 "$T/s3f.wav" 1 "$T/s3c.wav" -- overdrive 5 fade q 0.05 1.3 0.5
finish scream_3 "$T/s3.wav" -2

# ================================ music ======================================================
# Main menu: C G Am F, two bars each at 120 bpm (16 s), pad + bass + arpeggio + bells.
B=22050; E=$((B / 2)); BAR=$((B * 4))
track "$T/mm_pad.wav" pad "C3+E3+G3+C4:$((BAR * 2)) B2+D3+G3+B3:$((BAR * 2)) A2+C3+E3+A3:$((BAR * 2)) F2+A2+C3+F3:$((BAR * 2))"
track "$T/mm_bass.wav" bass "$(rep 4 C2:$((B * 2))) $(rep 4 G1:$((B * 2))) $(rep 4 A1:$((B * 2))) $(rep 4 F1:$((B * 2)))"
arp() { rep 2 "$1:$E $2:$E $3:$E $4:$E $3:$E $2:$E $1:$E $2:$E"; }
track "$T/mm_arp.wav" pluck "$(arp C4 E4 G4 C5) $(arp B3 D4 G4 B4) $(arp A3 C4 E4 A4) $(arp A3 C4 F4 A4)"
track "$T/mm_bell.wav" bell "E5:$((BAR * 2)) D5:$BAR B4:$BAR C5:$((BAR * 2)) A4:$BAR C5:$BAR"
M "$T/mm.wav" 0.55 "$T/mm_pad.wav" 0.7 "$T/mm_bass.wav" 0.6 "$T/mm_arp.wav" 0.35 "$T/mm_bell.wav"
finish mainmenu_music "$T/mm.wav" -4

# Gameplay: Am F C G at 150 bpm, 16 bars (25.6 s); drums, driving bass, pad, lead in the second half.
B=17640; E=$((B / 2)); BAR=$((B * 4))
drum_hits $E
drum_bar "$T/dbar.wav"
S "$T/dbar.wav" "$T/gp_drums.wav" repeat 15
bassbar() { rep 8 "$1:$E"; }
prog_bass="$(bassbar A1) $(bassbar A1) $(bassbar F1) $(bassbar F1) $(bassbar C2) $(bassbar C2) $(bassbar G1) $(bassbar G1)"
track "$T/gp_bass.wav" bass "$prog_bass $prog_bass"
prog_pad="A2+C3+E3:$((BAR * 2)) F2+A2+C3:$((BAR * 2)) C3+E3+G3:$((BAR * 2)) G2+B2+D3:$((BAR * 2))"
track "$T/gp_pad.wav" spad "$prog_pad $prog_pad"
mel="A4:$B C5:$B E5:$((B * 2)) D5:$B C5:$B B4:$((B * 2)) \
A4:$B C5:$B F5:$((B * 2)) E5:$B C5:$B A4:$((B * 2)) \
G4:$B C5:$B E5:$((B * 2)) G5:$B E5:$B C5:$((B * 2)) \
B4:$B D5:$B G5:$((B * 2)) F5:$B D5:$B B4:$((B * 2))"
track "$T/gp_lead.wav" lead "r:$((BAR * 8)) $mel"
M "$T/gp.wav" 0.7 "$T/gp_drums.wav" 0.75 "$T/gp_bass.wav" 0.45 "$T/gp_pad.wav" 0.55 "$T/gp_lead.wav"
finish gameplay_music "$T/gp.wav" -4

echo "make_audio: $(ls "$OUT"/*.ogg | wc -l) clips, $(du -ch "$OUT"/*.ogg | tail -1 | cut -f1) in $OUT"
