#!/usr/bin/env python3
"""Cold start of the bundle beside a bare Qt Quick window of one label.

Starts each program on the chosen platform (--platform xcb: on a virtual X
server of its own, Xvfb, as a desktop shows it, with Mesa's software GL;
offscreen: Qt's offscreen platform, no window system and no GL) in a private
HOME and XDG folders and without a session bus, measures the wall time from the start of the process to
the line it prints once the awaited frame has been drawn, reads the peak
resident memory of the process at that moment (VmHWM), then ends it with
SIGTERM. The two programs alternate run by run, so both meet the same load. The
processor time each has spent by then (user and system, all threads) is given too: on a
shared machine it says more about the work done than the wall time does.

  bundle   pazuno to the first frame of the sign-in screen ("/auth/login"), the
           first page of a signed-out start. Every run starts on a fresh
           install. The API base URL is a closed local port: nothing leaves the
           machine.
  bare     build/bench/bench_bare_label_window to its first frame.

On a machine without a graphics card the bundle draws with Qt Quick's software renderer
(QSG_RHI_BACKEND=opengl makes it use GL); the bare window then draws the same way.

The goal is at most 1.15x the bare window's time and 1.2x its peak memory under
xcb. --where prints, for the last run of each, where its resident memory lay
(the same kinds as bench_app_memory) and the mapped files the bundle holds
beyond the bare window's. Usage:
  bench/cold_start.py [--build build] [--runs 7] [--platform xcb|offscreen] [--where]
                      [--against OTHER_BUILD]

--against measures a second bundle (another build folder, say main's, copied aside) in
the same runs, right after the first, so a change is compared with what it replaces under
the same load; it gets a bare window's run of its own before it, in its own folders, as
the first bundle has (a bare window's run leaves Mesa's shader cache behind, which spares
the bundle after it compiling those shaders again: about 10 MiB of peak memory and some
processor time under xcb).
"""

import argparse
import glob
import collections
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


def cpu_seconds(pid):
    """User and system time of the process so far, all its threads (10 ms steps)."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def kind(path):
    if not path or path.startswith("["):
        return "heap" if path == "[heap]" else "anon"
    if "memfd:" in path or path.startswith("/dev/shm") or "SYSV" in path:
        return "shm"
    if any(gl in path for gl in ("/dri/", "libLLVM", "libgallium", "libGL", "libEGL", "libgbm",
                                 "libglapi", "libvulkan", "libdrm", "libxshmfence")):
        return "GL"
    if "libQt6" in path:
        return "Qt"
    if "/bundle/" in path:
        return "ours"
    if path.endswith((".ttf", ".otf", ".ttc")) or "/fonts/" in path:
        return "fonts"
    return "other files"


def mapped_kib(pid):
    """Resident KiB per mapping path (anonymous mappings under "")."""
    rss = collections.Counter()
    path = ""
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            if fields and "-" in fields[0] and not fields[0].endswith(":"):
                path = " ".join(fields[5:]) if len(fields) >= 6 else ""
            elif line.startswith("Rss:"):
                rss[path] += int(fields[1])
    return rss


def measure(command, env, wanted, timeout=60.0, where=None):
    """Seconds to the wanted line, peak RSS in KiB, processor seconds spent by then.
    where: a dict to fill with the process's resident KiB per mapping at that moment."""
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
                seconds, peak = time.monotonic() - started, peak_rss_kib(process.pid)
                cpu = cpu_seconds(process.pid)
                if where is not None:
                    where.clear()
                    where.update(mapped_kib(process.pid))
                return seconds, peak, cpu
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def start_xvfb():
    """A virtual X server on a display number it picks itself; (process, ":N")."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24",
                               "-nolisten", "tcp"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b""
    while not number.endswith(b"\n"):
        ready, _, _ = select.select([read], [], [], 10)
        chunk = os.read(read, 16) if ready else b""
        if not chunk:
            server.kill()
            sys.exit("Xvfb did not start")
        number += chunk
    os.close(read)
    return server, ":" + number.decode().strip()


def private_env(root, platform, display):
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(name, None)
    if display:
        env["DISPLAY"] = display
    # No session bus, for both: without this, the first D-Bus client under X would launch
    # one (with the accessibility bus and the document portal) that outlives the run.
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(root, "no-bus")
    env.update({
        "QT_QPA_PLATFORM": platform,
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


def draws_in_software(env):
    """Whether the bundle draws with Qt Quick's software renderer of its own accord under xcb:
    on a machine without a graphics card's device, unless a scene graph or a GL vendor is
    asked for. The bare window then draws the same way, so both are measured alike."""
    if any(env.get(name) for name in
           ("QT_QUICK_BACKEND", "QSG_RHI_BACKEND", "__GLX_VENDOR_LIBRARY_NAME")):
        return False
    return not any(glob.glob(pattern) for pattern in
                   ("/dev/dri/card*", "/dev/dri/renderD*", "/dev/nvidia[0-9]*"))


def bare_environment(env, platform):
    if platform == "xcb" and draws_in_software(env):
        return dict(env, QT_QUICK_BACKEND="software")
    return env


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--platform", choices=("xcb", "offscreen"), default="xcb")
    parser.add_argument("--where", action="store_true")
    parser.add_argument("--against")
    args = parser.parse_args()
    bundle = os.path.abspath(os.path.join(args.build, "bundle", "pazuno"))
    bare = os.path.abspath(os.path.join(args.build, "bench", "bench_bare_label_window"))
    other = os.path.abspath(os.path.join(args.against, "bundle", "pazuno")) if args.against \
        else None
    for program in (bundle, bare) + ((other,) if other else ()):
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build the pazuno and bench_bare_label_window targets")

    server, display = start_xvfb() if args.platform == "xcb" else (None, None)
    results = {"bare": [], "bundle": [], "other bare": [], "other": []}
    where = {"bare": {}, "bundle": {}}
    try:
        for _ in range(args.runs):
            with tempfile.TemporaryDirectory(prefix="pazuno-cold-start-") as root:
                os.chmod(root, 0o700)
                env = private_env(root, args.platform, display)
                results["bare"].append(measure([bare], bare_environment(env, args.platform),
                                               "first frame", where=where["bare"]))
                results["bundle"].append(measure([bundle], env, SIGN_IN, where=where["bundle"]))
            if other:
                # Its own private folders, with a bare window's run before it as the bundle
                # has: the bare window leaves Mesa's shader cache in them.
                with tempfile.TemporaryDirectory(prefix="pazuno-cold-start-") as root:
                    os.chmod(root, 0o700)
                    env = private_env(root, args.platform, display)
                    results["other bare"].append(
                        measure([bare], bare_environment(env, args.platform), "first frame"))
                    results["other"].append(measure([other], env, SIGN_IN))
    finally:
        if server:
            server.terminate()
            server.wait()

    def summary(runs):
        times = [t for t, _, _ in runs]
        peaks = [r for _, r, _ in runs]
        cpus = [c for _, _, c in runs]
        return (statistics.median(times), min(times), max(times), statistics.median(peaks),
                max(peaks), statistics.median(cpus))

    bare_t, bare_min, bare_max, bare_rss, bare_top, bare_cpu = summary(results["bare"])
    app_t, app_min, app_max, app_rss, app_top, app_cpu = summary(results["bundle"])
    print(f"runs: {args.runs} each, {args.platform}, load average {os.getloadavg()[0]:.1f}")
    print(f"bare label window  first frame     median {bare_t*1000:7.0f} ms "
          f"(min {bare_min*1000:.0f}, max {bare_max*1000:.0f})  "
          f"peak RSS median {bare_rss/1024:6.1f} MiB (max {bare_top/1024:.1f})  "
          f"CPU median {bare_cpu*1000:.0f} ms")
    print(f"pazuno             sign-in screen  median {app_t*1000:7.0f} ms "
          f"(min {app_min*1000:.0f}, max {app_max*1000:.0f})  "
          f"peak RSS median {app_rss/1024:6.1f} MiB (max {app_top/1024:.1f})  "
          f"CPU median {app_cpu*1000:.0f} ms")

    if other:
        oth_t, oth_min, oth_max, oth_rss, oth_top, oth_cpu = summary(results["other"])
        print(f"--against bundle   sign-in screen  median {oth_t*1000:7.0f} ms "
              f"(min {oth_min*1000:.0f}, max {oth_max*1000:.0f})  "
              f"peak RSS median {oth_rss/1024:6.1f} MiB (max {oth_top/1024:.1f})  "
              f"CPU median {oth_cpu*1000:.0f} ms")

    # Run by run, each pair under the same load; the median of those ratios.
    def ratio(index, name="bundle"):
        pairs = zip(results[name], results["other bare" if name == "other" else "bare"])
        return statistics.median(a[index] / b[index] for a, b in pairs if b[index] > 0)

    print(f"ratio to the bare window (median of the pairs): time {ratio(0):.2f}x, "
          f"memory {ratio(1):.2f}x (goal under xcb: at most 1.15x and 1.2x); "
          f"processor time {ratio(2):.2f}x")
    if other:
        print(f"the --against bundle's ratios: time {ratio(0, 'other'):.2f}x, "
              f"memory {ratio(1, 'other'):.2f}x, processor time {ratio(2, 'other'):.2f}x")
    if args.where:
        for name in ("bare", "bundle"):
            kinds = collections.Counter()
            for path, kib in where[name].items():
                kinds[kind(path)] += kib
            print(f"{name} resident by kind (MiB): " + ", ".join(
                f"{k} {v/1024:.1f}" for k, v in kinds.most_common()))
        extra = collections.Counter({path: kib - where["bare"].get(path, 0)
                                     for path, kib in where["bundle"].items()})
        print("the bundle's resident memory beyond the bare window's, largest first (MiB):")
        for path, kib in extra.most_common(40):
            if kib >= 256:
                print(f"  {kib/1024:6.1f}  {path or '(anonymous)'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
