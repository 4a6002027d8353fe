#!/usr/bin/env bash
# The offscreen tour (scripts/tour), in a temporary folder removed at exit.
#
#   tour_test.sh SOURCE_DIR PLAYER [PLAYER OPTIONS]...
#       The real tour with those options must reach every screen it names.
#   tour_test.sh SOURCE_DIR --astray
#       With stand-in players that go wrong, scripts/tour must fail and say
#       where: a step on the wrong screen, a tour cut short, a player failing.
set -euo pipefail
src=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if [ "$1" != "--astray" ]; then
    "$src/scripts/tour" "$work/tour" "$@"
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
exit "$failures"
