#!/usr/bin/env bash
# The offscreen tour (scripts/tour), in a temporary folder removed at exit.
#
#   tour_test.sh SOURCE_DIR PLAYER [PLAYER OPTIONS]...
#       The real tour with those options must reach every screen it names,
#       and name each screenshot once.
#   tour_test.sh SOURCE_DIR --astray
#       With stand-in players that go wrong, scripts/tour must fail and say
#       where: a step on the wrong screen, a tour cut short, a player failing.
#       A player that refuses its options, --help, a tour that stopped and
#       one interrupted leave the earlier screenshots as they were.
set -euo pipefail
src=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$1" != "--astray" ]; then
    out=$("$src/scripts/tour" "$work/tour" "$@")
    echo "$out"
    # Each screenshot is named once.
    twice=$(grep -oE '[^/ ]+\.png' <<<"$out" | sort | uniq -d)
    if [ -n "$twice" ]; then
        echo "FAILED: named more than once: $twice"
        exit 1
    fi
    exit
fi

failures=0
# expect_failure NAME MESSAGE PLAYER_BODY: scripts/tour with a stand-in
# player whose shell body is PLAYER_BODY must exit 1 and print MESSAGE.
expect_failure() {
    local name=$1 message=$2 body=$3
    printf '#!/usr/bin/env bash\n%s\n' "$body" >"$work/player-$name"
    chmod +x "$work/player-$name"
    local out status=0
    out=$("$src/scripts/tour" "$work/$name" "$work/player-$name" 2>&1) || status=$?
    if [ "$status" -ne 1 ] || ! grep -qF -- "$message" <<<"$out"; then
        echo "FAILED $name: exit $status, expected 1 and \"$message\"; output:"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}

# Writes every dump the tour names, all showing the scene $1.
write_dumps='for f in $(sed -nE "s/^dump ([^ #]+).*/\1/p" tour.txt); do
    printf "{\n  \"time\": 0.000,\n  \"scene\": \"%s\",\n  \"nodes\": []\n}\n" "$SCENE" >"$f"
done'

expect_failure wrong-screen "at 04-hub.json the tour expected the screen level_screen but found Home_screen" \
    "SCENE=Home_screen; $write_dumps"
expect_failure cut-short "the tour wrote no 01-loading.json" "exit 0"
expect_failure player-fails "the tour stopped before its end" "exit 3"
expect_failure missing-node "expected Home_screen/LanguageSelection on the screen" \
    "SCENE=Home_screen; $write_dumps"
# expect_untouched NAME STATUS MESSAGE PLAYER_BODY [OPTIONS]...: scripts/tour
# with OPTIONS and that stand-in player must exit STATUS, print MESSAGE, name
# no missing step, and leave an earlier screenshot where it was.
expect_untouched() {
    local name=$1 status=$2 message=$3 body=$4
    shift 4
    printf '#!/usr/bin/env bash\n%s\n' "$body" >"$work/player-$name"
    chmod +x "$work/player-$name"
    mkdir -p "$work/$name"
    echo earlier >"$work/$name/01-loading.png"
    local out got=0
    # In a session of its own, as a terminal's Ctrl-C reaches only its own group.
    out=$(setsid --wait "$src/scripts/tour" "$work/$name" "$work/player-$name" "$@" 2>&1) || got=$?
    if [ "$got" -ne "$status" ] || ! grep -qF -- "$message" <<<"$out" || grep -q "wrote no" <<<"$out" ||
        [ "$(cat "$work/$name/01-loading.png")" != earlier ] || [ -n "$(find "$work/$name" -name '.tour-*')" ]; then
        echo "FAILED $name: exit $got, expected $status and \"$message\" with the earlier screenshot kept; output:"
        echo "$out"
        failures=$((failures + 1))
    else
        echo "ok $name"
    fi
}
# A tour that stopped, or was interrupted as Ctrl-C does (the player, as
# SDL's, takes the signal and ends the script; the tour gets it too), keeps
# the earlier screenshots; one interrupted says so.
expect_untouched stopped 1 "the earlier screenshots in" "SCENE=Home_screen; $write_dumps; exit 3"
expect_untouched interrupted 130 "scripts/tour: interrupted" \
    "trap 'exit 0' INT; echo 01-loading.png; SCENE=Home_screen; $write_dumps; kill -INT 0; sleep 5"
expect_untouched refused 2 "glimmerfall: unknown option '--bogus'" \
    "echo \"glimmerfall: unknown option '--bogus'\" >&2; exit 2" --bogus
expect_untouched help 0 "usage: stand-in" 'echo "usage: stand-in $*"; exit 0' --help
# GF_TOUR_NOTE comes once the player has written its first screenshot: not
# before its usage or its refusal of an option.
printf '#!/usr/bin/env bash\necho 01-loading.png\nexit 3\n' >"$work/player-started"
chmod +x "$work/player-started"
for run in "help --help" "refused --bogus" "started"; do
    read -r name option <<<"$run"
    out=$(GF_TOUR_NOTE="the tour starts" "$src/scripts/tour" "$work/note-$name" "$work/player-$name" ${option:+"$option"} 2>&1) ||
        true
    expected=0
    [ "$name" != started ] || expected=1
    if [ "$(grep -c "the tour starts" <<<"$out")" -ne "$expected" ]; then
        echo "FAILED note-$name: GF_TOUR_NOTE expected $expected time(s): $out"
        failures=$((failures + 1))
    else
        echo "ok note-$name"
    fi
done
exit "$failures"
