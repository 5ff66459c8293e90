#!/usr/bin/python3
"""Desktop figures of the real takecaller beside a minimal GLFW program.

Both run under an Xvfb of their own, in a network namespace with only
loopback up. Prints, side by side: CPU used and thread wake-ups (context
switches of all its threads) over 30 s idle, time from exec to
the window being viewable (median of 10 starts), peak resident memory, and
click-to-datagram latency (median and 99th percentile over 200 clicks made
in-process through libxdo).

Usage: bench/desktop_bench.py [BUILD_DIR]   (default: build)
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(SOURCE, "tests", "e2e"))

if os.environ.get("TAKECALLER_BENCH_ISOLATED") != "1":
    os.environ["TAKECALLER_BENCH_ISOLATED"] = "1"
    os.execv(os.path.join(SOURCE, "tests", "e2e", "isolated.sh"),
             ["isolated.sh", sys.executable, os.path.abspath(__file__), *sys.argv[1:]])

from Xlib import X  # noqa: E402

from harness import Xvfb, configuration, context_switches, stop_process, wait_until  # noqa: E402

BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(SOURCE, "build"))
PORT = 23000
IDLE_SECONDS = 30
STARTS = 10
CLICKS = 200


def takecaller_command(folder):
    """A copy of takecaller with a data folder that targets 127.0.0.1:PORT."""
    os.makedirs(os.path.join(folder, "data"), exist_ok=True)
    executable = os.path.join(folder, "takecaller")
    subprocess.run(["cp", os.path.join(BUILD, "takecaller"), executable], check=True)
    with open(os.path.join(folder, "data", "configuration.xml"), "w") as file:
        file.write(configuration("127.0.0.1", PORT))
    return [executable]


def minimal_command(_folder):
    return [os.path.join(BUILD, "bench", "minimal_glfw"), str(PORT)]


def start(xvfb, command):
    return subprocess.Popen(command, env=dict(os.environ, DISPLAY=xvfb.name), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)


def window_of(xvfb, pid):
    d = xvfb.display
    atom = d.intern_atom("_NET_WM_PID")
    for child in d.screen().root.query_tree().children:
        value = child.get_full_property(atom, X.AnyPropertyType)
        if value is not None and value.value[0] == pid and child.get_attributes().map_state == X.IsViewable:
            return child
    return None


def time_to_viewable(xvfb, command):
    """Seconds from exec to the MapNotify of the program's window."""
    d = xvfb.display
    root = d.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    d.sync()
    while d.pending_events():
        d.next_event()
    began = time.perf_counter()
    process = start(xvfb, command)
    try:
        deadline = began + 10
        while time.perf_counter() < deadline:
            if not d.pending_events():
                select.select([d.fileno()], [], [], 0.5)
            while d.pending_events():
                if d.next_event().type == X.MapNotify:
                    return time.perf_counter() - began
        raise AssertionError("no window within 10 s")
    finally:
        root.change_attributes(event_mask=0)
        d.sync()
        stop_process(process)


def cpu_seconds(pid):
    with open("/proc/%d/schedstat" % pid) as file:
        return int(file.read().split()[0]) / 1e9


def peak_rss_kib(pid):
    with open("/proc/%d/status" % pid) as file:
        for line in file:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def session(xvfb, command):
    """Idle CPU, idle wake-ups, click latency and peak memory of one run."""
    process = start(xvfb, command)
    try:
        window = wait_until(lambda: window_of(xvfb, process.pid), 10, what="the window")
        time.sleep(1)  # the first frames after mapping
        before, woken = cpu_seconds(process.pid), context_switches(process.pid)
        time.sleep(IDLE_SECONDS)
        idle_percent = 100 * (cpu_seconds(process.pid) - before) / IDLE_SECONDS
        idle_wake_ups = context_switches(process.pid) - woken
        clicks = subprocess.run([os.path.join(BUILD, "tests", "clicker"), "latency", str(window.id), str(PORT),
                                 str(CLICKS)], env=dict(os.environ, DISPLAY=xvfb.name), capture_output=True,
                                text=True, timeout=120, check=True)
        latencies = sorted(int(line) for line in clicks.stdout.split())
        p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))]
        return idle_percent, statistics.median(latencies), p99, peak_rss_kib(process.pid), idle_wake_ups
    finally:
        stop_process(process)


def main():
    xvfb = Xvfb()
    folder = tempfile.mkdtemp(prefix="takecaller-bench-")
    programs = {"takecaller": takecaller_command(folder), "minimal GLFW": minimal_command(folder)}
    try:
        starts = {name: [] for name in programs}
        for _ in range(STARTS):  # alternated, so drift weighs on both alike
            for name, command in programs.items():
                starts[name].append(time_to_viewable(xvfb, command))
        results = {name: session(xvfb, command) for name, command in programs.items()}
    finally:
        xvfb.stop()
        subprocess.run(["rm", "-rf", folder], check=False)

    ours, floor = results["takecaller"], results["minimal GLFW"]
    start_ours, start_floor = statistics.median(starts["takecaller"]), statistics.median(starts["minimal GLFW"])
    rows = [
        ("idle CPU over %d s (%% of one core)" % IDLE_SECONDS, "%.2f" % ours[0], "%.2f" % floor[0],
         "<= 0.5 %", ours[0] <= 0.5),
        ("thread wake-ups over %d s idle" % IDLE_SECONDS, "%d" % ours[4], "%d" % floor[4], "0", ours[4] == 0),
        ("start-up to viewable, median of %d (ms)" % STARTS, "%.1f" % (start_ours * 1e3),
         "%.1f" % (start_floor * 1e3), "%.2f x (<= 1.2)" % (start_ours / start_floor),
         start_ours <= 1.2 * start_floor),
        ("peak resident memory (MiB)", "%.1f" % (ours[3] / 1024), "%.1f" % (floor[3] / 1024),
         "%.2f x (<= 1.1)" % (ours[3] / floor[3]), ours[3] <= 1.1 * floor[3]),
        ("click to datagram, median of %d (us)" % CLICKS, "%.0f" % ours[1], "%.0f" % floor[1],
         "%.2f x (<= 1.2)" % (ours[1] / floor[1]), ours[1] <= 1.2 * floor[1]),
        ("click to datagram, 99th percentile (us)", "%d" % ours[2], "%d" % floor[2], "", True),
    ]
    print("| figure | takecaller | minimal GLFW | target | met |")
    print("|---|---|---|---|---|")
    for name, a, b, target, met in rows:
        print("| %s | %s | %s | %s | %s |" % (name, a, b, target, ("yes" if met else "NO") if target else ""))


if __name__ == "__main__":
    main()
