# The Android phases' steps (native/run.sh, package/run.sh): each step is a
# test of its own, with its output in the log, and the last line reads
# "N passed, N failed". Sourced, not run.
passed=0
failed=0
# step TITLE COMMAND...: runs COMMAND and counts it.
step() {
    local title=$1
    shift
    echo "---- $title"
    if "$@"; then
        echo "PASSED: $title"
        passed=$((passed + 1))
        return 0
    fi
    echo "FAILED: $title"
    failed=$((failed + 1))
    return 1
}
finish() {
    echo "$passed passed, $failed failed"
    [ "$failed" -eq 0 ]
    exit
}
