#!/usr/bin/python3
"""Desktop figures of the real takecaller beside a minimal GLFW program.

Both run under one Xvfb of their own, in a network namespace with only
loopback up, and are measured interleaved so that the machine's drift weighs
on both alike: starts alternate, and the two windows stand side by side for
the rest. Prints: CPU used and thread wake-ups (context switches of all its
threads) over the same 30 s idle, time from exec to the window being
viewable (median of 10 starts), peak resident memory, and click-to-datagram
latency (median and 99th percentile over 500 clicks of each program, made
in-process through libxdo; each clicked program runs as three processes,
and every round clicks each window once, in a shuffled order). A third
window, pressed once with nothing listening at its port, is idle over the
same 30 s: its wake-ups show that the watch for an answer to a press ends on
its own; a fourth, whose host is a name that a silent name server never
answers, shows that a pending lookup costs the window nothing. A takecaller
whose host is 32 M characters long (not found, so sent to this machine) is
clicked beside the others: its frames lay out only what shows of the host.
A takecaller whose host is given as a name (found in the hosts file, and
looked up again after every press) is clicked beside the others, and so is
a baseline build (--baseline, an older commit's build folder), with a
dotted host and by name, when given.

Given a Windows build (--windows), it also measures takecaller.exe under
Wine, left idle: CPU and wake-ups of its process over the same 30 s, once
Wine's own start-up work has settled. Given an arm64 build (--arm64), it
measures that one under qemu-user (emulated, with Mesa's softpipe): start-up
to viewable (median of 5) and the same idle figures.

Usage: bench/desktop_bench.py [--baseline OLD_BUILD] [--windows build-windows] [--arm64 build-arm64] [BUILD_DIR]
       (BUILD_DIR by default: build)
"""
import argparse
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

from harness import (BASE_HOSTS, SILENT_NAME_SERVER, Receiver, Xvfb, configuration, context_switches,  # noqa: E402
                     find_window, prepare_wine, stop_process, stop_wine, wait_until)

ARGUMENTS = argparse.ArgumentParser()
ARGUMENTS.add_argument("build", nargs="?", default=os.path.join(SOURCE, "build"))
ARGUMENTS.add_argument("--windows", help="a Windows build folder, measured under Wine")
ARGUMENTS.add_argument("--arm64", help="an arm64 build folder, measured under qemu-user")
ARGUMENTS.add_argument("--baseline", help="another takecaller build folder, clicked beside this one")
OPTIONS = ARGUMENTS.parse_args()
BUILD = os.path.abspath(OPTIONS.build)
PORT = 23000
IDLE_SECONDS = int(os.environ.get("BENCH_IDLE_SECONDS", "30"))
STARTS = int(os.environ.get("BENCH_STARTS", "10"))
CLICKS = 500  # of each program, its processes' together
INSTANCES = int(os.environ.get("BENCH_INSTANCES", "3"))  # processes of each clicked program
COLUMNS = 6  # windows side by side in a row
NAME = "recorder.test"  # in the bench's own hosts file, at 127.0.0.1
SILENT_NAME = "silent.test"  # asked of a name server that never answers
LONG_HOST = "takecaller, a 32 M-character host"  # a frame lays out only what shows of it


def takecaller_command(folder, build=BUILD, port=PORT, host="127.0.0.1"):
    """A copy of takecaller with a data folder that targets host:port."""
    os.makedirs(os.path.join(folder, "data"), exist_ok=True)
    executable = os.path.join(folder, "takecaller")
    subprocess.run(["cp", os.path.join(build, "takecaller"), executable], check=True)
    with open(os.path.join(folder, "data", "configuration.xml"), "w") as file:
        file.write(configuration(host, port))
    return [executable]


def private_name_service(folder):
    """This mount namespace's own hosts file (NAME at 127.0.0.1) and resolver, whose one name
    server reads every query and answers none (long timeouts, so the lookup stays pending over
    the idle time). Returns the silent server's socket, to keep open."""
    for path, text in (("/etc/hosts", BASE_HOSTS + "127.0.0.1 %s\n" % NAME),
                       ("/etc/resolv.conf", "nameserver %s\noptions timeout:30 attempts:5\n" % SILENT_NAME_SERVER)):
        own = os.path.join(folder, os.path.basename(path))
        with open(own, "w") as file:
            file.write(text)
        subprocess.run(["mount", "--bind", own, path], check=True, timeout=10)
    return Receiver(53, SILENT_NAME_SERVER)


def minimal_command(_folder, port=PORT):
    return [os.path.join(BUILD, "bench", "minimal_glfw"), str(port)]


def start(xvfb, command):
    return subprocess.Popen(command, env=dict(os.environ, DISPLAY=xvfb.name), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)


def window_of(xvfb, pid):
    """The process's window once it is viewable, else None."""
    window = find_window(xvfb.display, pid)
    return window if window is not None and window.get_attributes().map_state == X.IsViewable else None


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
        deadline = began + 30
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


def measure_idle(pids, settle=1):
    """For each pid, over the same IDLE_SECONDS once settle seconds have passed: CPU (% of one
    core), wake-ups of all threads and of the main thread."""
    time.sleep(settle)  # the first frames after mapping
    before = [(cpu_seconds(pid), context_switches(pid), context_switches(pid, [str(pid)])) for pid in pids]
    time.sleep(IDLE_SECONDS)
    return [(100 * (cpu_seconds(pid) - cpu) / IDLE_SECONDS, context_switches(pid) - woken,
             context_switches(pid, [str(pid)]) - main_woken) for pid, (cpu, woken, main_woken) in zip(pids, before)]


def sessions(xvfb, folder):
    """The clicked programs side by side, measured over the same time: idle CPU and wake-ups,
    click latency, and peak memory; and two more takecallers idle over the same time. Each
    clicked program runs as INSTANCES processes, and every round clicks each window once in a
    shuffled order: one process can sit better or worse than another (its CPU, its memory's
    layout) by several per cent for its whole life, so a figure pools the clicks of all of a
    program's processes. Returns {name: (idle %, median latency, 99th percentile, peak kiB, idle
    wake-ups, clicks)} for the clicked ones (CPU and memory the median of its processes, wake-ups the
    most of them), and {name: (idle %, wake-ups, main thread's wake-ups)} for the idle ones."""
    programs = {"takecaller": (BUILD, "127.0.0.1"), "takecaller, host by name": (BUILD, NAME),
                # Not found, so sent to 0.0.0.0: this machine, where the clicker listens.
                LONG_HOST: (BUILD, "h" * (32 << 20))}
    if OPTIONS.baseline:
        baseline = os.path.abspath(OPTIONS.baseline)
        programs.update({"baseline": (baseline, "127.0.0.1"), "baseline, host by name": (baseline, NAME)})
    programs["minimal GLFW"] = (None, None)
    clicked = {}  # (program, instance): (command, port), started and clicked in this order
    port = PORT
    for instance in range(INSTANCES):  # one of each program, then the next one of each
        for name, (build, host) in programs.items():
            own = os.path.join(folder, "clicked-%d" % len(clicked))
            command = (minimal_command(own, port=port) if build is None else
                       takecaller_command(own, build, port=port, host=host))
            clicked[(name, instance)] = (command, port)
            port += 1
    idle_only = {"after a refused press": takecaller_command(os.path.join(folder, "refused"), port=port),
                 "a lookup pending on a silent name server":
                     takecaller_command(os.path.join(folder, "silent"), port=port + 1, host=SILENT_NAME)}
    commands = {**{key: command for key, (command, _port) in clicked.items()}, **idle_only}
    processes = {key: start(xvfb, command) for key, command in commands.items()}
    try:
        windows = {key: wait_until(lambda: window_of(xvfb, process.pid), 60, what="the window of %s" % (key,))
                   for key, process in processes.items()}
        # Side by side, so that each click lands on the window it is meant for. A
        # program's processes share no row and no column: no program keeps the
        # better places (a first run with each program's processes in a row of
        # their own measured 1 % between two copies of one build).
        names = list(programs)
        places = {}
        for key in windows:
            if key in clicked:
                name, instance = key
                row, column = instance, (names.index(name) + 2 * instance) % COLUMNS
            else:
                row, column = INSTANCES + list(idle_only).index(key) // COLUMNS, list(idle_only).index(key)
            places[key] = (210 * column, 230 * row)
            windows[key].configure(x=places[key][0], y=places[key][1])
        xvfb.display.sync()
        pointer = dict(os.environ, DISPLAY=xvfb.name)
        refused = places["after a refused press"]
        subprocess.run(["xdotool", "mousemove", str(refused[0] + 100), str(refused[1] + 100), "click", "1",
                        "mousemove", "1279", "1023"], env=pointer, check=True, timeout=10)
        idle = dict(zip(processes, measure_idle([process.pid for process in processes.values()], settle=5)))
        keys = list(clicked)
        targets = ["%d:%d" % (windows[key].id, clicked[key][1]) for key in keys]
        rounds = -(-CLICKS // INSTANCES)
        clicks = subprocess.run([os.path.join(BUILD, "tests", "clicker"), "latency", str(rounds), *targets],
                                env=dict(os.environ, DISPLAY=xvfb.name), capture_output=True, text=True,
                                timeout=60 + rounds * len(keys) * 0.1)
        if clicks.returncode != 0:
            raise AssertionError("clicker: " + clicks.stderr)
        latencies = {name: [] for name in programs}
        for line in clicks.stdout.splitlines():
            index, microseconds = line.split()
            latencies[keys[int(index)][0]].append(int(microseconds))
        results = {}
        for name in programs:
            own = [key for key in keys if key[0] == name]
            ordered = sorted(latencies[name])
            p99 = ordered[min(len(ordered) - 1, int(len(ordered) * 0.99))]
            results[name] = (statistics.median(idle[key][0] for key in own), statistics.median(ordered), p99,
                             statistics.median(peak_rss_kib(processes[key].pid) for key in own),
                             max(idle[key][1] for key in own), len(ordered))
        return results, {name: idle[name] for name in idle_only}
    finally:
        for process in processes.values():
            stop_process(process)


def wine_idle(xvfb, windows_build, folder):
    """Idle CPU and wake-ups of takecaller.exe under Wine (a fresh prefix; the exe's process only)."""
    prepare_wine(os.path.join(folder, "wine-prefix"), xvfb.name)
    program = os.path.join(folder, "windows")
    os.makedirs(os.path.join(program, "data"))
    subprocess.run(["cp", os.path.join(windows_build, "takecaller.exe"), program], check=True)
    with open(os.path.join(program, "data", "configuration.xml"), "w") as file:
        file.write(configuration("127.0.0.1", PORT))
    process = start(xvfb, ["wine", os.path.join(program, "takecaller.exe")])
    try:
        window = wait_until(lambda: window_of(xvfb, process.pid), 60, what="the Windows program's window")
        # Wine itself stays busy for some seconds after a start (devices, fonts, registry).
        pointer = dict(os.environ, DISPLAY=xvfb.name)
        subprocess.run(["xdotool", "mousemove", "1279", "1023"], env=pointer, check=True, timeout=10)
        outside = measure_idle([process.pid], settle=10)[0]
        # Resting over the window, Wine polls the pointer for the program's mouse-leave tracking.
        subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "100", "100"], env=pointer, check=True,
                       timeout=10)
        return outside, measure_idle([process.pid])[0]
    finally:
        stop_process(process)
        stop_wine()


def arm64_figures(xvfb, arm64_build, folder):
    """Start-up to viewable (median of 5) and idle figures of the arm64 build under qemu-user."""
    command = ["qemu-aarch64-static", *takecaller_command(os.path.join(folder, "arm64"), arm64_build)]
    os.environ["GALLIUM_DRIVER"] = "softpipe"  # llvmpipe's code generation is slow under emulation
    try:
        starts = [time_to_viewable(xvfb, command) for _ in range(5)]
        process = start(xvfb, command)
        try:
            wait_until(lambda: window_of(xvfb, process.pid), 60, what="the arm64 program's window")
            return statistics.median(starts), measure_idle([process.pid], settle=3)[0]
        finally:
            stop_process(process)
    finally:
        del os.environ["GALLIUM_DRIVER"]


def main():
    xvfb = Xvfb()
    folder = tempfile.mkdtemp(prefix="takecaller-bench-")
    silent_server = private_name_service(folder)
    programs = {"takecaller": takecaller_command(folder), "minimal GLFW": minimal_command(folder)}
    try:
        starts = {name: [] for name in programs}
        for _ in range(STARTS):  # alternated, so drift weighs on both alike
            for name, command in programs.items():
                starts[name].append(time_to_viewable(xvfb, command))
        results, idle_only = sessions(xvfb, folder)
        arm64 = arm64_figures(xvfb, os.path.abspath(OPTIONS.arm64), folder) if OPTIONS.arm64 else None
        wine = wine_idle(xvfb, os.path.abspath(OPTIONS.windows), folder) if OPTIONS.windows else None
    finally:
        silent_server.close()
        xvfb.stop()
        subprocess.run(["umount", "/etc/hosts", "/etc/resolv.conf"], check=False, timeout=10)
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
    ]
    for name, (_cpu, median, p99, _peak, _woken, clicks) in results.items():
        if name == "minimal GLFW":
            continue
        rows.append(("%s: click to datagram, median of %d (us)" % (name, clicks), "%.0f" % median, "%.0f" % floor[1],
                     "%.2f x (<= 1.05)" % (median / floor[1]), median <= 1.05 * floor[1]))
        rows.append(("%s: click to datagram, 99th percentile (us)" % name, "%d" % p99, "%d" % floor[2],
                     "%.2f x (<= 1.2)" % (p99 / floor[2]), p99 <= 1.2 * floor[2]))
    for name, (cpu, woken, main_woken) in idle_only.items():
        rows.append(("%s: idle CPU, wake-ups over %d s (all threads / main thread)" % (name, IDLE_SECONDS),
                     "%.2f %%, %d / %d" % (cpu, woken, main_woken), "", "main thread 0", main_woken == 0))
    print("| figure | takecaller | minimal GLFW | target | met |")
    print("|---|---|---|---|---|")
    for name, a, b, target, met in rows:
        print("| %s | %s | %s | %s | %s |" % (name, a, b, target, ("yes" if met else "NO") if target else ""))
    if "baseline" in results:
        # The same run's older build, dotted and by name, against each of this build's.
        print()
        print("| click to datagram, median (us) | this build | baseline | ratio | target | met |")
        print("|---|---|---|---|---|---|")
        for ours_name, theirs_name in (("takecaller", "baseline"),
                                       ("takecaller, host by name", "baseline, host by name"),
                                       ("takecaller, host by name", "baseline")):
            a, b = results[ours_name][1], results[theirs_name][1]
            print("| %s / %s | %.0f | %.0f | %.3f | <= 1 | %s |" % (ours_name, theirs_name, a, b, a / b,
                                                                      "yes" if a <= b else "NO"))
    if arm64 is not None:
        print()
        print("| arm64 build under qemu-user (emulated) | value |")
        print("|---|---|")
        print("| start-up to viewable, median of 5 (ms) | %.0f |" % (arm64[0] * 1e3))
        print("| idle CPU over %d s (%% of one core) | %.2f |" % (IDLE_SECONDS, arm64[1][0]))
        print("| wake-ups over %d s idle, all threads (qemu's own among them) | %d |" % (IDLE_SECONDS, arm64[1][1]))
        print("| wake-ups over %d s idle, the program's main thread | %d |" % (IDLE_SECONDS, arm64[1][2]))
    if wine is not None:
        print()
        print("| takecaller.exe under Wine, idle %d s | pointer elsewhere | pointer over the window |" % IDLE_SECONDS)
        print("|---|---|---|")
        print("| CPU (%% of one core) | %.2f | %.2f |" % (wine[0][0], wine[1][0]))
        print("| wake-ups, all threads (Wine's own among them) | %d | %d |" % (wine[0][1], wine[1][1]))
        print("| wake-ups, the program's main thread | %d | %d |" % (wine[0][2], wine[1][2]))


if __name__ == "__main__":
    main()
