# Test phases for scripts/test. Sourced, not run.
#
# A phase prints a heading, runs, and records how many tests passed and
# failed and how long it took (its build included); phases_summary prints one
# line per phase, the time of all of them, and then the total, alone on the
# last line in the form `N passed, N failed`, and returns non-zero when
# anything failed. A failing phase does not stop the ones after it.
#
#   ctest_phase TITLE PRESET [--cmake ARG]... [--target T]... [CTEST ARGS]...
#       Configures PRESET (with the extra cmake ARGs), builds it (only the
#       targets named, or everything), then runs `ctest --preset PRESET` with
#       the remaining arguments, e.g. `-L golden` or `-R 'Thread'`. A preset
#       is built once per run for the same ARGs and targets. With
#       GF_SKIP_SANITIZERS=1 phases over the asan, tsan and fuzz presets are skipped.
#
#   command_phase TITLE COMMAND [ARGS]...
#       Runs COMMAND (a program or a shell function). When the last line of its
#       output reads `N passed, N failed` those are its counts; otherwise it
#       counts as one test that passes when COMMAND exits 0.
#
# Every phase runs with TMPDIR set to a fresh folder of its own run, so that
# gf_check_nothing_left can tell whether a test left anything behind.

GF_PHASE_COUNT=0
GF_PHASE_LINES=()
GF_PASSED_TOTAL=0
GF_FAILED_TOTAL=0
GF_BUILT_OK=" "
GF_BUILT_FAILED=" "
GF_PHASE_LOG=$(mktemp)
GF_TEST_TMP=$(mktemp -d)
GF_TREE_BEFORE=$(git status --porcelain --untracked-files=all 2>/dev/null || true)
trap 'rm -rf "$GF_PHASE_LOG" "$GF_TEST_TMP"' EXIT

GF_STARTED=$SECONDS
GF_PHASE_STARTED=$SECONDS

# gf_duration SECONDS: "42 s", "3 min 5 s", "1 h 2 min".
gf_duration() {
    local s=$1
    if [ "$s" -ge 3600 ]; then
        printf '%d h %d min' $((s / 3600)) $((s % 3600 / 60))
    elif [ "$s" -ge 60 ]; then
        printf '%d min %d s' $((s / 60)) $((s % 60))
    else
        printf '%d s' "$s"
    fi
}

gf_phase_heading() {
    GF_PHASE_COUNT=$((GF_PHASE_COUNT + 1))
    GF_PHASE_STARTED=$SECONDS
    printf '\n==== Phase %d: %s ====\n' "$GF_PHASE_COUNT" "$1"
}

# gf_phase_record TITLE PASSED FAILED [NOTE]
gf_phase_record() {
    GF_PASSED_TOTAL=$((GF_PASSED_TOTAL + $2))
    GF_FAILED_TOTAL=$((GF_FAILED_TOTAL + $3))
    local line
    line=$(printf '%2d. %s: %d passed, %d failed, %s' "$GF_PHASE_COUNT" "$1" "$2" "$3" \
        "$(gf_duration $((SECONDS - GF_PHASE_STARTED)))")
    [ -n "${4:-}" ] && line="$line ($4)"
    GF_PHASE_LINES+=("$line")
    printf -- '---- %s\n' "${line#*. }"
}

# gf_build PRESET "CMAKE ARGS" "TARGETS": configures and builds, once per run
# for the same arguments; returns non-zero when either step failed.
gf_build() {
    local preset=$1 args=$2 targets=$3
    local key="$preset|$args|$targets"
    key=${key// /_}
    case "$GF_BUILT_OK" in *" $key "*) return 0 ;; esac
    case "$GF_BUILT_FAILED" in *" $key "*) return 1 ;; esac
    local build=(cmake --build --preset "$preset" -j "$(gf_jobs)")
    local t
    for t in $targets; do build+=(--target "$t"); done
    # shellcheck disable=SC2086 # the cmake arguments are words
    if cmake --preset "$preset" $args && "${build[@]}"; then
        GF_BUILT_OK="$GF_BUILT_OK$key "
        return 0
    fi
    GF_BUILT_FAILED="$GF_BUILT_FAILED$key "
    return 1
}

ctest_phase() {
    local title=$1 preset=$2
    shift 2
    local args="" targets=""
    while [ $# -gt 0 ]; do
        case "$1" in
        --cmake) args="$args $2"; shift 2 ;;
        --target) targets="$targets $2"; shift 2 ;;
        *) break ;;
        esac
    done
    gf_phase_heading "$title (preset $preset)"
    if [ "${GF_SKIP_SANITIZERS:-0}" = "1" ] && { [ "$preset" = asan ] || [ "$preset" = tsan ] || [ "$preset" = fuzz ]; }; then
        gf_phase_record "$title" 0 0 "skipped: GF_SKIP_SANITIZERS=1"
        return 0
    fi
    if ! TMPDIR=$GF_TEST_TMP gf_build "$preset" "$args" "$targets"; then
        gf_phase_record "$title" 0 1 "the build failed"
        return 0
    fi
    local status
    set +e
    TMPDIR=$GF_TEST_TMP ctest --preset "$preset" --no-tests=error "$@" 2>&1 | tee "$GF_PHASE_LOG"
    status=${PIPESTATUS[0]}
    set -e
    # CTest's summary: "97% tests passed, 3 tests failed out of 100".
    local summary
    summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$GF_PHASE_LOG" | tail -n 1 || true)
    if [ -z "$summary" ]; then
        gf_phase_record "$title" 0 1 "ctest exited with $status and no summary"
        return 0
    fi
    local failed total
    failed=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    total=$(sed -E 's/^[0-9]+% tests passed, ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$summary")
    if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
        gf_phase_record "$title" "$total" 1 "ctest exited with $status"
    else
        gf_phase_record "$title" $((total - failed)) "$failed"
    fi
}

command_phase() {
    local title=$1
    shift
    gf_phase_heading "$title"
    local status
    set +e
    (
        set -e
        export TMPDIR=$GF_TEST_TMP
        "$@"
    ) 2>&1 | tee "$GF_PHASE_LOG"
    status=${PIPESTATUS[0]}
    set -e
    local last
    last=$(grep -v '^[[:space:]]*$' "$GF_PHASE_LOG" | tail -n 1 || true)
    if [[ "$last" =~ ^([0-9]+)\ passed,\ ([0-9]+)\ failed$ ]]; then
        local passed=${BASH_REMATCH[1]} failed=${BASH_REMATCH[2]}
        if [ "$status" -ne 0 ] && [ "$failed" -eq 0 ]; then
            gf_phase_record "$title" "$passed" 1 "exited with $status"
        else
            gf_phase_record "$title" "$passed" "$failed"
        fi
    elif [ "$status" -eq 0 ]; then
        gf_phase_record "$title" 1 0
    else
        gf_phase_record "$title" 0 1 "exited with $status"
    fi
}

# A command phase: short monkey sessions on the asan build that the first
# phase made (scripts/soak builds only the runner when it is missing): six
# seeds, a quarter of an hour each, every invariant checked every frame.
gf_monkey_sessions() {
    if [ "${GF_SKIP_SANITIZERS:-0}" = "1" ]; then
        echo "skipped: GF_SKIP_SANITIZERS=1"
        echo "0 passed, 0 failed"
        return 0
    fi
    local jobs
    jobs=$(gf_jobs)
    [ "$jobs" -gt 4 ] && jobs=4
    scripts/soak --preset asan --hours 1.5 --minutes 15 --jobs "$jobs" --out build-asan/monkey-sessions
}

# A command phase: nothing was left in the temporary folder the phases ran
# with, and the working tree holds what it held before the first phase.
gf_check_nothing_left() {
    local ok=0 left
    left=$(find "$GF_TEST_TMP" -mindepth 1 -maxdepth 1 2>/dev/null)
    if [ -n "$left" ]; then
        echo "Left behind in the temporary folder:"
        sed 's/^/  /' <<<"$left"
        ok=1
    fi
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        local now
        now=$(git status --porcelain --untracked-files=all)
        if [ "$now" != "$GF_TREE_BEFORE" ]; then
            echo "The working tree changed:"
            diff <(echo "$GF_TREE_BEFORE") <(echo "$now") | sed -n 's/^> /  /p' || true
            ok=1
        fi
    fi
    [ $ok -eq 0 ] && echo "Nothing left behind."
    return $ok
}

phases_summary() {
    printf '\n==== Summary ====\n'
    local line
    for line in "${GF_PHASE_LINES[@]}"; do
        echo "$line"
    done
    echo "all phases: $(gf_duration $((SECONDS - GF_STARTED)))"
    echo "$GF_PASSED_TOTAL passed, $GF_FAILED_TOTAL failed"
    [ "$GF_FAILED_TOTAL" -eq 0 ]
}
