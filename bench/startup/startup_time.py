#!/usr/bin/env python3
"""Times how long kiv takes from its start to a shown window with the first results painted.

    bench/startup/startup_time.py [--runs N] [--label=DIR ...] BUILD_DIR [BUILD_DIR ...]

Each build's build/runner/kiv is started N times (builds interleaved, run by run) on one virtual X
display of its own, each run with a fresh HOME and XDG_RUNTIME_DIR (the default workspace). Two
moments are taken from outside the program:
  mapped   the X server maps kiv's first top-level window (watched as MapNotify events on the root);
  results  kiv's --run-command option names a command the palette does not have, so once the window
           shows the first results of its sheet, and they are painted, kiv says so on stderr.
  cpu      the processor time kiv's main thread and all its threads had used by then (from
           /proc/PID/task/*/schedstat): steadier than the wall clock on a busy machine.
The program is killed then. Minimum and median per build are printed in milliseconds.
"""
import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

PROBE_COMMAND = "startup-time-probe"
MAP_NOTIFY = 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong),
                ("override_redirect", ctypes.c_int)]


class XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xmap", MapEvent), ("pad", ctypes.c_long * 24)]


class RootWatch:
    """Reports MapNotify events of top-level windows on the display's root window."""

    def __init__(self, display_name):
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
        self.x.XFlush.argtypes = [ctypes.c_void_p]
        self.display = self.x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display_name)
        root = self.x.XDefaultRootWindow(self.display)
        self.x.XSelectInput(self.display, root, SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XFlush(self.display)
        self.fd = self.x.XConnectionNumber(self.display)

    def mapped(self):
        """True when a top-level window (not override-redirect) was mapped since the last call."""
        seen = False
        event = XEvent()
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type == MAP_NOTIFY and not event.xmap.override_redirect:
                seen = True
        return seen


def start_display():
    for number in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1400x860x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, f":{number}"
            if server.poll() is not None:
                break
            time.sleep(0.01)
        server.kill()
    raise RuntimeError("no free X display")


def thread_cpu_ms(pid):
    """The processor time of the main thread and of all threads of the process, in milliseconds."""
    main = total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as stat:
                ns = int(stat.read().split()[0])
        except OSError:
            continue
        total += ns
        if int(tid) == pid:
            main = ns
    return main / 1e6, total / 1e6


def one_run(kiv, display, watch, timeout):
    home = tempfile.mkdtemp(prefix="kiv-start-")
    runtime = os.path.join(home, "run")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ, HOME=home, XDG_RUNTIME_DIR=runtime, DISPLAY=display, QT_QPA_PLATFORM="xcb")
    for name in ("WAYLAND_DISPLAY", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "LOCALAPPDATA",
                 "APPDATA"):
        env.pop(name, None)
    watch.mapped()  # forget earlier events
    start = time.monotonic()
    process = subprocess.Popen([kiv, "--run-command=" + PROBE_COMMAND], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, start_new_session=True)
    mapped = results = None
    cpu = (0.0, 0.0)
    pending = b""
    try:
        while results is None and time.monotonic() - start < timeout:
            ready, _, _ = select.select([process.stderr, watch.fd], [], [], 0.05)
            now = time.monotonic()
            if mapped is None and watch.mapped():
                mapped = now
            if process.stderr in ready:
                chunk = os.read(process.stderr.fileno(), 65536)
                if not chunk:
                    break
                pending += chunk
                if PROBE_COMMAND.encode() in pending:
                    results = now
                    cpu = thread_cpu_ms(process.pid)
    finally:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()
        shutil.rmtree(home, ignore_errors=True)
    if results is None:
        sys.stderr.write(pending.decode(errors="replace"))
        raise RuntimeError(f"{kiv}: no first results within {timeout} s")
    return (None if mapped is None else (mapped - start) * 1000.0), (results - start) * 1000.0, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("builds", nargs="+", help="build folders holding runner/kiv")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--warmup", type=int, default=1, help="runs per build not counted")
    parser.add_argument("--timeout", type=float, default=20.0)
    args = parser.parse_args()
    programs = [os.path.abspath(os.path.join(build, "runner", "kiv")) for build in args.builds]
    server, display = start_display()
    try:
        watch = RootWatch(display)
        times = {program: ([], [], [], []) for program in programs}
        for run in range(args.warmup + args.runs):
            for program in programs:
                mapped, results, cpu = one_run(program, display, watch, args.timeout)
                if run >= args.warmup:
                    if mapped is not None:
                        times[program][0].append(mapped)
                    times[program][1].append(results)
                    times[program][2].append(cpu[0])
                    times[program][3].append(cpu[1])
        for build, program in zip(args.builds, programs):
            mapped, results, main_cpu, all_cpu = times[program]
            line = f"{build}: results min {min(results):.0f} median {statistics.median(results):.0f} ms"
            if mapped:
                line += f"; mapped min {min(mapped):.0f} median {statistics.median(mapped):.0f} ms"
            line += f"; cpu main thread min {min(main_cpu):.0f} median {statistics.median(main_cpu):.0f} ms"
            line += f", all threads min {min(all_cpu):.0f} median {statistics.median(all_cpu):.0f} ms"
            print(line + f" ({len(results)} runs)")
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    main()
