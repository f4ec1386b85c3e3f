#!/usr/bin/env bash
# A skipped end-to-end program is reported as skipped, never as passed, and fails the CI
# check; a program that ran stays a pass, and a skip elsewhere is left alone. Shown on a
# small CTest project of stand-in programs marked as tests/CMakeLists.txt marks ours.
#   skips_fail_ci.sh <source dir> <cmake> <ctest>
set -euo pipefail
source_dir="$1"
cmake="$2"
ctest="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.20)
project(skips NONE)
enable_testing()
include("$source_dir/cmake/PazunoTest.cmake")
add_test(NAME tst_e2e_skipped COMMAND sh -c "printf 'PASS   : S::initTestCase()\\\\nSKIP   : S::signIn() Xvfb is not installed\\\\n'")
add_test(NAME tst_e2e_ran COMMAND sh -c "printf 'PASS   : R::signIn()\\\\nTotals: 1 passed\\\\n'")
add_test(NAME tst_other COMMAND sh -c "printf 'SKIP   : O::bus() dbus-daemon is not installed\\\\n'")
foreach(test tst_e2e_skipped tst_e2e_ran)
    pazuno_report_skips(\${test})
endforeach()
CMAKE
"$cmake" -S "$work" -B "$work/build" >/dev/null
(cd "$work/build" && "$ctest" --output-junit "$work/report.xml" >"$work/ctest.out")
cat "$work/ctest.out"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
grep -q 'tst_e2e_skipped .*Skipped' "$work/ctest.out" || fail "the skipped program was not reported as skipped"
grep -q 'tst_e2e_ran .*Passed' "$work/ctest.out" || fail "the program that ran was not a pass"
grep -q 'tst_other .*Passed' "$work/ctest.out" || fail "a program outside the end-to-end set changed"

set +e
listed="$("$source_dir/scripts/e2e-skipped" "$work/report.xml" 2>&1)"
status=$?
set -e
echo "$listed"
[ "$status" -eq 1 ] || fail "scripts/e2e-skipped passed a run with a skipped program (status $status)"
[ "$(echo "$listed" | grep -c '^  tst_')" -eq 1 ] || fail "scripts/e2e-skipped listed more or less than the skipped program"
echo "$listed" | grep -qx '  tst_e2e_skipped' || fail "scripts/e2e-skipped did not name the skipped program"

# Without a skip the check passes.
sed -i 's/status="notrun"/status="run"/' "$work/report.xml"
"$source_dir/scripts/e2e-skipped" "$work/report.xml" || fail "scripts/e2e-skipped failed a run without skips"
echo "PASS"
