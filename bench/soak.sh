#!/usr/bin/env bash
# Soak run (not part of the test suite): the real program in fast mode with
# looping on over many generated pictures and clips, under Xvfb + openbox,
# for a fixed time. Samples the resident memory (VmRSS) and the open handles
# (/proc/PID/fd) every second and checks the run-state log; prints figures.
#   bench/soak.sh [MINUTES [FILES]]        defaults: 10 minutes, 10000 files
# SORAMINE_BIN picks the program (default build/soramine, a release build:
# tools/build.sh). Fails when memory grows after the first round by more than
# 10 % (and 20 MiB), when handles grow, or when the log is inconsistent.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
minutes=${1:-10}
files=${2:-10000}
export SORAMINE_BIN=${SORAMINE_BIN:-$root/build/soramine}
[ -x "$SORAMINE_BIN" ] || { echo "no program at $SORAMINE_BIN (build it with tools/build.sh)" >&2; exit 2; }
if [ -z "${SORAMINE_TEST_DIR:-}" ]; then exec "$root/tests/isolated.sh" "$0" "$@"; fi
source "$root/tests/e2e/lib.sh"
e2e_setup

corpus=$E2E_DIR/soak
python3 "$here/soak/make_soak_corpus.py" "$corpus" "$files" >/dev/null
mkdir -p "$XDG_CONFIG_HOME/soramine"
printf '[Options]\ntxtMinutes=0\nchkLoop=1\nchkMinWhenStart=0\n; end\n' >"$XDG_CONFIG_HOME/soramine/settings.ini"
for i in 1 2 3 4 5; do echo No; done >"$E2E_ANSWERS"

e2e_start "$corpus"
e2e_expect_state '^state=[0-9]+ page=[0-9]+ ' 120
pid=$E2E_APP_PID
samples=$E2E_DIR/samples.txt # seconds rss_kb fds lines_of_state_log
: >"$samples"
end=$((SECONDS + minutes * 60))
start=$SECONDS
while [ $SECONDS -lt $end ]; do
  e2e_app_running || e2e_fail "the program ended during the soak"
  rss=$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")
  fds=$(ls "/proc/$pid/fd" | wc -l)
  echo "$((SECONDS - start)) $rss $fds $(wc -l <"$E2E_STATE")" >>"$samples"
  sleep 1
done
hwm=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$pid/status")

# The first round ends where the log first comes back to page 1 after a later page.
python3 - "$E2E_STATE" "$samples" "$hwm" "$minutes" "$files" <<'PY'
import sys
state, samples, hwm, minutes, files = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], sys.argv[5]
lines = [l.split() for l in open(state, encoding='utf-8', errors='replace') if l.startswith('state=')]
problems = []
rounds, later, first_round_line, last_count, picked = 0, False, None, None, False
for n, fields in enumerate(lines):
    f = dict(x.split('=', 1) for x in fields)
    page, count, flags = int(f['page']), int(f['count']), int(f['state'])
    picked = picked or page > 0
    if flags & 1 and not 1 <= page <= count and (picked or page != 0):  # 0 before the first pick
        problems.append(f'line {n + 1}: page {page} of {count}')
    if last_count is not None and count > last_count:
        problems.append(f'line {n + 1}: the run grew from {last_count} to {count}')
    last_count = count
    if page > 1:
        later = True
    elif page == 1 and later:
        rounds += 1
        later = False
        if first_round_line is None:
            first_round_line = n + 1
rows = [tuple(map(int, l.split())) for l in open(samples)]
first_end = next((r[0] for r in rows if r[3] >= (first_round_line or 10**12)), None)
after = [r for r in rows if first_end is not None and r[0] >= first_end]
first = [r for r in rows if first_end is None or r[0] < first_end]
mib = lambda kb: kb / 1024
print(f'soak: {minutes} min over {files} files, {len(lines)} state changes, {rounds} full rounds')
print(f'  RSS first round: start {mib(first[0][1]):.0f} MiB, max {mib(max(r[1] for r in first)):.0f} MiB')
if len(after) >= 10:
    tail = after[len(after) // 10:]
    lo, hi = min(r[1] for r in tail), max(r[1] for r in tail)
    secs = tail[-1][0] - tail[0][0]
    slope = (tail[-1][1] - tail[0][1]) / 1024 / max(secs, 1) * 60
    print(f'  RSS after the first round ({len(after)} s): {mib(lo):.0f}..{mib(hi):.0f} MiB, '
          f'end minus start {slope:+.2f} MiB/min')
    base = max(r[1] for r in first)
    if hi > base * 1.10 and hi - base > 20 * 1024:
        problems.append(f'memory grew after the first round: {mib(base):.0f} -> {mib(hi):.0f} MiB')
    fd_first, fd_after = max(r[2] for r in first), max(r[2] for r in after)
    if fd_after > fd_first:
        problems.append(f'handles grew: {fd_first} -> {fd_after}')
else:
    print('  the first round did not end: run longer or over fewer files to see the later rounds')
half = rows[len(rows) // 2:]
if half:
    slope = (half[-1][1] - half[0][1]) / 1024 / max(half[-1][0] - half[0][0], 1) * 60
    print(f'  RSS over the second half of the run: {mib(min(r[1] for r in half)):.0f}..{mib(max(r[1] for r in half)):.0f} MiB, '
          f'{slope:+.2f} MiB/min; files shown {len(lines) / max(rows[-1][0], 1):.1f}/s')
print(f'  open handles: {min(r[2] for r in rows)}..{max(r[2] for r in rows)}; peak memory (VmHWM) {mib(hwm):.0f} MiB')
for p in problems:
    print('  PROBLEM: ' + p)
sys.exit(1 if problems else 0)
PY
e2e_pass
