#!/usr/bin/env python3
"""Cold start of the bundle beside a bare Qt Quick window of one label.

Starts each program offscreen (QT_QPA_PLATFORM=offscreen) in a private HOME and
XDG folders, measures the wall time from the start of the process to the line
it prints once the awaited frame has been drawn, reads the peak resident memory
of the process at that moment (VmHWM), then ends it with SIGTERM.

  bundle   pazuno to the first frame of the sign-in screen ("/auth/login"), the
           first page of a signed-out start. Every run starts on a fresh
           install. The API base URL is a closed local port: nothing leaves the
           machine.
  bare     build/bench/bench_bare_label_window to its first frame.

The goal is at most 3x the bare window in time and in memory. Usage:
  bench/cold_start.py [--build build] [--runs 5]
"""

import argparse
import os
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

SIGN_IN = "[App] first frame of /auth/login"


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def measure(command, env, wanted, timeout=60.0):
    """Seconds to the wanted line, peak RSS in KiB."""
    started = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, cwd="/")
    seen = b""
    try:
        while True:
            left = timeout - (time.monotonic() - started)
            if left <= 0 or process.poll() is not None:
                raise RuntimeError(f"{command[0]} never printed {wanted!r}:\n"
                                   + seen.decode(errors="replace"))
            ready, _, _ = select.select([process.stderr], [], [], left)
            if not ready:
                continue
            chunk = os.read(process.stderr.fileno(), 65536)
            seen += chunk
            if wanted in seen.decode(errors="replace"):
                return time.monotonic() - started, peak_rss_kib(process.pid)
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def private_env(root):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "HOME": os.path.join(root, "home"),
        "XDG_DATA_HOME": os.path.join(root, "data"),
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_CACHE_HOME": os.path.join(root, "cache"),
        "XDG_RUNTIME_DIR": os.path.join(root, "runtime"),
        "PAZUNO_API_BASE_URL": "http://127.0.0.1:9/api/v2",
        "PAZUNO_HOST_DIAGNOSTICS": "1",
    })
    for name in ("home", "data", "config", "cache", "runtime"):
        os.makedirs(os.path.join(root, name), mode=0o700, exist_ok=True)
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    bundle = os.path.abspath(os.path.join(args.build, "bundle", "pazuno"))
    bare = os.path.abspath(os.path.join(args.build, "bench", "bench_bare_label_window"))
    for program in (bundle, bare):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the pazuno and bench_bare_label_window targets")

    results = {"bare": [], "bundle": []}
    for _ in range(args.runs):
        with tempfile.TemporaryDirectory(prefix="pazuno-cold-start-") as root:
            os.chmod(root, 0o700)
            env = private_env(root)
            seconds, rss = measure([bare], env, "first frame")
            results["bare"].append((seconds, rss))
            seconds, rss = measure([bundle], env, SIGN_IN)
            results["bundle"].append((seconds, rss))

    def summary(runs):
        times = [t for t, _ in runs]
        return statistics.median(times), min(times), max(times), max(r for _, r in runs)

    bare_t, bare_min, bare_max, bare_rss = summary(results["bare"])
    app_t, app_min, app_max, app_rss = summary(results["bundle"])
    print(f"runs: {args.runs} each, offscreen")
    print(f"bare label window  first frame     median {bare_t*1000:7.0f} ms "
          f"(min {bare_min*1000:.0f}, max {bare_max*1000:.0f})  peak RSS {bare_rss/1024:6.1f} MiB")
    print(f"pazuno             sign-in screen  median {app_t*1000:7.0f} ms "
          f"(min {app_min*1000:.0f}, max {app_max*1000:.0f})  peak RSS {app_rss/1024:6.1f} MiB")
    time_ratio = app_t / bare_t
    memory_ratio = app_rss / bare_rss
    print(f"ratio to the bare window: time {time_ratio:.2f}x, memory {memory_ratio:.2f}x "
          f"(goal: at most 3x each)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
