#!/usr/bin/env python3
"""The program beside the viewers users would pick instead, measured from outside.

Each viewer runs under its own Xvfb + openbox at 1920x1080. A pixel watcher
(pixel_watch.c) samples the screen: every bench picture is one saturated
colour under noise, so "picture N drawn" is "a patch of N's colour is on the
screen", the same test for every viewer. Memory is the process's VmHWM.
The program's state log is read only as a cross-check (pages it reports).

Run through bench/compare/run.sh; see docs/PERFORMANCE.md.
"""
import argparse, colorsys, os, shutil, statistics, subprocess, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
SCREEN = "1920x1080x24"
# Every viewer's window: the same size for all (at most this, for a viewer
# that sizes its window to the picture), the picture fitted into it or shown
# at 100 %, scaled smoothly (every viewer here filters when it scales down by
# default; none is told otherwise).
WINDOW = (1280, 800)
GEOMETRY = "%dx%d" % WINDOW
SETTLE_QUIET_MS = 400  # the picture area has settled once it stood still this long


def colour(i):
    """Picture i's colour: hues a golden angle apart, so neighbours differ widely."""
    h = (i * 0.381966) % 1.0
    r, g, b = colorsys.hsv_to_rgb(h, 0.75, 0.8)
    return int(r * 255), int(g * 255), int(b * 255)


def hexcolour(c):
    return "0x%02x%02x%02x" % c


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


# ---------------------------------------------------------------- corpus
def make_picture(path, size, c, noise):
    if os.path.exists(path):
        return
    run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", f"color=c={hexcolour(c)}:s={size}",
         "-vf", f"noise=alls={noise}:allf=u:all_seed={abs(hash(path)) % 100000}", "-frames:v", "1",
         "-q:v", "3", path])


def make_moving(path, size, c, frames):
    """A moving GIF of one colour under noise that changes every frame (0.1 s a frame, without end)."""
    if os.path.exists(path):
        return
    run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", f"color=c={hexcolour(c)}:s={size}:r=10",
         "-frames:v", str(frames), "-filter_complex",
         "noise=alls=30:allf=t+u,split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1",
         "-loop", "0", path])


def build_corpus(root, jobs, start_only=False, one_only=False):
    marker = os.path.join(root, "complete")
    one = os.path.join(root, "one")
    if not os.path.exists(os.path.join(one, "h0000.jpg")):
        # The floor of the start: a folder of one 1920x1080 picture.
        os.makedirs(one, exist_ok=True)
        make_picture(os.path.join(one, "h0000.jpg"), "1920x1080", colour(0), 30)
    moving = os.path.join(root, "moving")
    if not os.path.exists(os.path.join(moving, "m0000.gif")):
        # The same start with a moving picture of that size: a GIF of 20 frames.
        os.makedirs(moving, exist_ok=True)
        make_moving(os.path.join(moving, "m0000.gif"), "1920x1080", colour(0), 20)
    if one_only:
        return
    build_formats(root)
    if os.path.exists(marker):
        build_million(root)
        return
    os.makedirs(root, exist_ok=True)
    tasks = []
    big = os.path.join(root, "big")
    hd = os.path.join(root, "hd")
    os.makedirs(big, exist_ok=True)
    os.makedirs(hd, exist_ok=True)
    # 40 pictures of 6000x4000 (24 MP), strong noise: about 11 MB each, decoded like a photo.
    for i in range(40):
        tasks.append((os.path.join(big, "p%02d.jpg" % i), "6000x4000", colour(i), 40))
    for i in range(0 if start_only else 1000):
        tasks.append((os.path.join(hd, "h%04d.jpg" % i), "1920x1080", colour(i), 30))
    from concurrent.futures import ThreadPoolExecutor
    with ThreadPoolExecutor(jobs) as pool:
        list(pool.map(lambda t: make_picture(*t), tasks))
    if start_only:
        return
    # 100,000 files: the first by name is a picture, the rest are links to another one.
    many = os.path.join(root, "many")
    os.makedirs(many, exist_ok=True)
    first = os.path.join(many, "a00000.jpg")
    make_picture(first, "1920x1080", colour(0), 30)
    # A file takes at most 65,000 links on ext4: one source per 50,000 names.
    for i in range(1, 100000):
        other = os.path.join(root, "other%d.jpg" % (i // 50000))
        make_picture(other, "1920x1080", colour(1), 30)
        name = os.path.join(many, "a%05d.jpg" % i)
        if not os.path.exists(name):
            os.link(other, name)
    # A few clips, for the mixed folder.
    clips = os.path.join(root, "clips")
    os.makedirs(clips, exist_ok=True)
    for i in range(3):
        run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
             f"color=c={hexcolour(colour(i + 5))}:s=1280x720:d=3:r=30", "-vf", "noise=alls=20:allf=t",
             "-c:v", "libx264", "-pix_fmt", "yuv420p", os.path.join(clips, "c%d.mp4" % i)])
    open(marker, "w").close()
    build_million(root)


FORMATS = ("png", "webp", "heic")


def build_formats(root):
    """One 24 MP picture of each other format, made from the same kind of noisy picture as the JPEGs."""
    for kind in FORMATS:
        folder = os.path.join(root, kind)
        path = os.path.join(folder, "f0000." + kind)
        if os.path.exists(path):
            continue
        os.makedirs(folder, exist_ok=True)
        c = hexcolour(colour(0))
        src = ["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", f"color=c={c}:s=6000x4000",
               "-vf", "noise=alls=40:allf=u:all_seed=7", "-frames:v", "1"]
        if kind == "png":
            run(src + [path])
        elif kind == "webp":
            run(src + ["-c:v", "libwebp", "-quality", "85", path])
        else:
            tmp = path + ".png"
            run(src + [tmp])
            run(["heif-enc", "-q", "80", "-o", path, tmp], stdout=subprocess.DEVNULL)
            os.remove(tmp)


def build_million(root):
    """1,000,000 files: the first by name a picture, the others hard links (50,000 to a source)."""
    folder = os.path.join(root, "million")
    marker = os.path.join(root, "million-complete")
    if os.path.exists(marker):
        return
    os.makedirs(folder, exist_ok=True)
    make_picture(os.path.join(folder, "a000000.jpg"), "1920x1080", colour(0), 30)
    for i in range(1, 1000000):
        other = os.path.join(root, "mother%d.jpg" % (i // 50000))
        if i % 50000 == 0 or i == 1:
            make_picture(other, "1920x1080", colour(1), 30)
        name = os.path.join(folder, "a%06d.jpg" % i)
        if not os.path.exists(name):
            os.link(other, name)
    open(marker, "w").close()


# ---------------------------------------------------------------- desktop
def build_watcher(workdir):
    """Compiles the pixel watcher into workdir: its path."""
    watcher = os.path.join(workdir, "pixel_watch")
    run(["cc", "-O2", "-o", watcher, os.path.join(HERE, "pixel_watch.c"), "-lX11",
         "/usr/lib/x86_64-linux-gnu/libXtst.so.6"])
    return watcher


class Desktop:
    """A private Xvfb + openbox, with the pixel watcher attached."""

    def __init__(self, workdir, watcher):
        self.env = dict(os.environ)
        r, w = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", SCREEN, "-nolisten", "tcp"],
                                     pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            display = f.readline().strip()
        self.env["DISPLAY"] = ":" + display
        for k in ("WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
            self.env.pop(k, None)
        self.home = tempfile.mkdtemp(dir=workdir)
        self.env.update(HOME=self.home, XDG_CONFIG_HOME=self.home + "/config", XDG_CACHE_HOME=self.home + "/cache",
                        XDG_DATA_HOME=self.home + "/data", XDG_RUNTIME_DIR=self.home + "/run")
        os.makedirs(self.home + "/run", mode=0o700)
        self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        for _ in range(200):
            out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                                 capture_output=True, text=True).stdout
            if "window id" in out:
                break
            time.sleep(0.05)
        self.watch = subprocess.Popen([watcher], env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def ask(self, line):
        self.watch.stdin.write(line + "\n")
        self.watch.stdin.flush()
        return self.watch.stdout.readline().split()

    def close(self):
        for p in (self.watch, self.wm, self.xvfb):
            p.terminate()
        for p in (self.watch, self.wm, self.xvfb):
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        shutil.rmtree(self.home, ignore_errors=True)


def shared_libraries(pid):
    """How many shared libraries the process has mapped."""
    names = set()
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                parts = line.split()
                if len(parts) >= 6 and ".so" in os.path.basename(parts[5]):
                    names.add(parts[5])
    except OSError:
        return float("nan")
    return len(names)


def vm(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return float("nan")


# ---------------------------------------------------------------- viewers
class Viewer:
    def __init__(self, name, package, start, next_key, fit_arg=None, full_arg=None, show=None):
        self.name, self.package, self.start_cmd, self.next_key = name, package, start, next_key
        self.show = show  # command line for a slideshow at the shortest interval, or None

    def available(self):
        return shutil.which(self.name) is not None

    def prepare(self, desk, mode):
        pass

    def launch(self, desk, mode, target):
        self.prepare(desk, mode)
        cmd = self.start_cmd(mode, target)
        if cmd is None:
            return None, None
        t0 = time.monotonic_ns()
        p = subprocess.Popen(cmd, env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return p, t0


def first_file(folder):
    return os.path.join(folder, sorted(os.listdir(folder))[0])


PEERS = [
    # feh: a fixed window of WINDOW (-g), the picture scaled down into it or at 100 %.
    Viewer("feh", "feh", lambda m, d: ["feh", "--sort", "filename", "-g", GEOMETRY] +
           (["--scale-down"] if m == "fit" else []) + [d],
           "Right", show=lambda d, s=0.05: ["feh", "--sort", "filename", "-g", GEOMETRY, "--scale-down", "-D", str(s), d]),
    # nsxiv: -g WINDOW (it opens 800x600 otherwise), scaled down to fit (-s d) or at 100 %.
    Viewer("nsxiv", "nsxiv", lambda m, d: ["nsxiv", "-g", GEOMETRY] + (["-z", "100"] if m == "full" else ["-s", "d"]) +
           ["-r", d], "n", show=lambda d, s=0.1: ["nsxiv", "-g", GEOMETRY, "-s", "d", "-S", str(s), "-r", d]),
    # qimgv and gThumb take no window size on the command line: their cells are at their own size.
    Viewer("qimgv", "qimgv", lambda m, d: ["qimgv", first_file(d)] if m == "fit" else None, "Right"),
    Viewer("geeqie", "geeqie", lambda m, d: ["geeqie", "--geometry=%s+0+0" % GEOMETRY, first_file(d)]
           if m == "fit" else None, "space"),
    Viewer("gthumb", "gthumb", lambda m, d: ["gthumb", first_file(d)] if m == "fit" else None, "space"),
]


class Soramine(Viewer):
    """This program: the run starts from the folder argument; "次の画像へ" is a
    window-local hot key on → (the hot-key page's "ソラミネのウィンドウだけで使う")."""

    def __init__(self, binary):
        super().__init__("soramine", None, lambda m, d: [binary, d], "Right")
        self.binary = binary
        self.fast = False
        self.interval = 600  # seconds a picture, so that nothing is due unless a row asks for a show
        self.loop = False

    def available(self):
        return os.access(self.binary, os.X_OK)

    def prepare(self, desk, mode):
        folder = desk.env["XDG_CONFIG_HOME"] + "/soramine"
        os.makedirs(folder, exist_ok=True)
        desk.env["SORAMINE_STATE_LOG"] = desk.home + "/state.log"
        with open(folder + "/settings.ini", "w", encoding="utf-8") as f:
            f.write("[Main]\r\nSettingList=（標準）\r\nSettingName=（標準）\r\nHotKeyLocal=1\r\n"
                    "[HotKey]\r\n次の画像へ=39,0\r\n早送り=118,0\r\n"
                    f"[Options]\r\ntxtMinutes={self.interval}\r\noptNoSort=0\r\noptSortByFileName=1\r\n"
                    f"chkLoop={1 if self.loop else 0}\r\n"
                    # The viewer sizes itself to the picture: at most WINDOW, like the peers' fixed window.
                    f"chkMaxWidth=1\r\ntxtMaxWidth={WINDOW[0]}\r\nchkMaxHeight=1\r\ntxtMaxHeight={WINDOW[1]}\r\n"
                    f"chkStretchImage={1 if mode == 'fit' else 0}\r\nchkMinWhenStart=1\r\n; end\r\n")

    def pages(self, desk):
        try:
            with open(desk.home + "/state.log", encoding="utf-8") as f:
                lines = f.read().split("\n")
        except OSError:
            return None
        pages = [l.split()[1] for l in lines if l.startswith("state=") and len(l.split()) > 1]
        return pages[-1] if pages else None


def stop(p):
    if p is None:
        return
    p.terminate()
    try:
        p.wait(5)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()


# ---------------------------------------------------------------- measurements
def measure_start(viewer, workdir, watcher, mode, folder, want, walk=0, timeout_ms=20000, rapid=0,
                  quiet_ms=SETTLE_QUIET_MS):
    """(start → first frame of the picture and the frame it settled in, ms; VmHWM MB after it; next-picture ms
    list; VmHWM after walking; with rapid, the rapid-key row; cross-check)."""
    desk = Desktop(workdir, watcher)
    try:
        p, t0 = viewer.launch(desk, mode, folder)
        if p is None:
            return None
        ans = desk.ask(f"settle {want[0]} {want[1]} {want[2]} {timeout_ms} {quiet_ms}")
        if ans[0] != "ok":
            stop(p)
            return {"error": f"no picture drawn within {timeout_ms / 1000:.0f} s"}
        first = (int(ans[1]) - t0) / 1e6
        settled = (int(ans[2]) - t0) / 1e6
        time.sleep(0.2)
        result = {"first": first, "settled": settled, "hwm_first": vm(p.pid, "VmHWM"),
                  "libs": shared_libraries(p.pid), "next": []}
        if rapid:
            time.sleep(0.5)
            colours = " ".join("%d %d %d" % colour(i) for i in range(1, rapid + 1))
            ans = desk.ask(f"rapid {viewer.next_key} {rapid} 100 10000 {colours}")
            result["rapid_seen"] = ans[-1]
            if ans[0] == "ok":
                result["rapid"] = (int(ans[2]) - int(ans[1])) / 1e6
        for i in range(1, walk):
            # Let the viewer settle as a user would between two keys (decode-ahead may run).
            time.sleep(0.4)
            c = colour(i)
            ans = desk.ask(f"keywait {viewer.next_key} {c[0]} {c[1]} {c[2]} 20000")
            if ans[0] != "ok":
                result["error"] = f"picture {i} not drawn after the next key"
                break
            result["next"].append((int(ans[2]) - int(ans[1])) / 1e6)
        result["hwm"] = vm(p.pid, "VmHWM")
        if isinstance(viewer, Soramine):
            result["page"] = viewer.pages(desk)
        stop(p)
        return result
    finally:
        desk.close()


def measure_idle(viewer, workdir, watcher):
    desk = Desktop(workdir, watcher)
    try:
        viewer.prepare(desk, "fit")
        p = subprocess.Popen([viewer.binary], env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(400):
            out = subprocess.run(["xdotool", "search", "--all", "--onlyvisible", "--pid", str(p.pid), "--name", "ソラミネ"],
                                 env=desk.env, capture_output=True, text=True).stdout
            if out.strip():
                break
            time.sleep(0.05)
        time.sleep(2)
        hwm = vm(p.pid, "VmRSS")
        stop(p)
        return hwm
    finally:
        desk.close()


def measure_main_window(viewer, workdir, watcher):
    """Start with no folder → the main window mapped (ms), and the shared libraries mapped then."""
    desk = Desktop(workdir, watcher)
    try:
        viewer.prepare(desk, "fit")
        desk.ask("mapwatch")
        t0 = time.monotonic_ns()
        p = subprocess.Popen([viewer.binary], env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        ans = desk.ask("mapwait 20000")
        libs = shared_libraries(p.pid)
        stop(p)
        if ans[0] != "ok":
            return None
        return (int(ans[1]) - t0) / 1e6, libs
    finally:
        desk.close()


def start_fast_show(viewer, desk, folder, loop=False):
    """Starts the viewer's slideshow of folder at its shortest interval (ours in fast mode; with loop, ours loops
    over the folder) and waits for the first picture: the process, or None (no show, or no picture)."""
    if isinstance(viewer, Soramine):
        viewer.loop = loop
        try:
            p, _ = viewer.launch(desk, "fit", folder)
        finally:
            viewer.loop = False
    elif viewer.show is None:
        return None
    else:
        p = subprocess.Popen(viewer.show(folder), env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    c = colour(0)
    if desk.ask(f"wait {c[0]} {c[1]} {c[2]} 20000")[0] != "ok":
        stop(p)
        return None
    if isinstance(viewer, Soramine):
        time.sleep(0.5)
        desk.ask("keywait F7 0 0 0 1")  # fast mode on (早送り)
    return p


def measure_show(viewer, workdir, watcher, folder, seconds=8.0):
    """Pictures drawn per second in a slideshow at the viewer's shortest interval."""
    desk = Desktop(workdir, watcher)
    try:
        p = start_fast_show(viewer, desk, folder)
        if p is None:
            return None
        n = int(desk.ask(f"count {seconds}")[1])
        hwm = vm(p.pid, "VmHWM")
        stop(p)
        return n / seconds, hwm
    finally:
        desk.close()


def wakeups_and_cpu(pid):
    """(context switches of all the process's threads, CPU clock ticks) so far."""
    switches = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except OSError:
            pass
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return switches, int(fields[11]) + int(fields[12])


def measure_cpu(viewer, workdir, watcher, folder, seconds=10.0, show=None, first=0, pause=False):
    """(wake-ups a second, CPU ms a second) with one picture on display and nothing due, or with show
    (seconds a picture) in a slideshow at that interval; `first` is the colour of what is shown first;
    with pause, the run is paused (this program's viewer key P) once it is shown."""
    desk = Desktop(workdir, watcher)
    try:
        if show is None:
            p, _ = viewer.launch(desk, "fit", folder)
        elif isinstance(viewer, Soramine):
            viewer.interval = show
            try:
                p, _ = viewer.launch(desk, "fit", folder)
            finally:
                viewer.interval = 600
        elif viewer.show is not None:
            p = subprocess.Popen(viewer.show(folder, show), env=desk.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        else:
            p = None
        if p is None:
            return None
        c = colour(first)
        if desk.ask(f"wait {c[0]} {c[1]} {c[2]} 20000")[0] != "ok":
            stop(p)
            return None
        if pause:
            subprocess.run(["xdotool", "key", "p"], env=desk.env, check=False)
        time.sleep(1.0)  # what follows the first picture (a decode ahead, the frame) is over
        w0, c0 = wakeups_and_cpu(p.pid)
        time.sleep(seconds)
        w1, c1 = wakeups_and_cpu(p.pid)
        stop(p)
        tick = os.sysconf("SC_CLK_TCK")
        return (w1 - w0) / seconds, (c1 - c0) * 1000.0 / tick / seconds
    finally:
        desk.close()


def measure_soak(viewer, workdir, watcher, folder, minutes, sample_s=10.0):
    """RSS over a long show at the shortest interval, looping over the folder: [(pictures shown, RSS MB)]."""
    desk = Desktop(workdir, watcher)
    try:
        p = start_fast_show(viewer, desk, folder, loop=True)
        if p is None:
            return None
        shown, samples = 0, [(0, vm(p.pid, "VmRSS"))]
        end = time.monotonic() + minutes * 60
        while time.monotonic() < end and p.poll() is None:
            shown += int(desk.ask(f"count {sample_s}")[1])
            samples.append((shown, vm(p.pid, "VmRSS")))
        stop(p)
        return samples
    finally:
        desk.close()


def growth_per_1000(samples, warm=1000):
    """RSS growth per 1,000 pictures: the least-squares slope over the samples after the first warm pictures."""
    pts = [(n, r) for n, r in samples if n >= warm and r == r]
    if len(pts) < 2 or pts[-1][0] == pts[0][0]:
        return None
    mx = sum(n for n, _ in pts) / len(pts)
    my = sum(r for _, r in pts) / len(pts)
    den = sum((n - mx) ** 2 for n, _ in pts)
    return sum((n - mx) * (r - my) for n, r in pts) / den * 1000 if den else None


def djpeg_ms(path, scale, runs):
    out = []
    for _ in range(runs):
        t0 = time.monotonic_ns()
        run(["djpeg"] + (["-scale", scale] if scale else []) + [path], stdout=subprocess.DEVNULL)
        out.append((time.monotonic_ns() - t0) / 1e6)
    return out


# ---------------------------------------------------------------- table
def mm(values):
    v = [x for x in values if x == x]
    if not v:
        return None
    return min(v), statistics.median(v)


def fmt(pair, unit):
    if pair is None:
        return "—"
    if unit == "RSS":
        return f"{pair[0]:.1f} / {pair[1]:.1f}"
    if unit == "n":
        return f"{pair[0]:.0f} / {pair[1]:.0f}"
    if unit == "MB" or unit == "/s":
        return f"{pair[0]:.0f} / {pair[1]:.0f}" if unit == "MB" else f"{pair[0]:.1f} / {pair[1]:.1f}"
    return f"{pair[0]:.1f} / {pair[1]:.1f}"


def soak(viewers, workdir, watcher, folder, minutes):
    """The soak: each viewer's show at its shortest interval for minutes, looping over the folder."""
    print(f"| soak: {minutes:g} min at the shortest interval | pictures shown | RSS at start (MB) | RSS at the end (MB) "
          "| peak RSS (MB) | RSS growth per 1,000 pictures after the first 1,000 (MB) |")
    print("|---|---|---|---|---|---|")
    for v in viewers:
        samples = measure_soak(v, workdir, watcher, folder, minutes)
        if not samples:
            print(f"| {v.name} | — | — | — | — | — |")
            continue
        g = growth_per_1000(samples)
        print(f"| {v.name} | {samples[-1][0]} | {samples[0][1]:.1f} | {samples[-1][1]:.1f} | "
              f"{max(r for _, r in samples):.1f} | {'—' if g is None else f'{g:+.2f}'} |")
        sys.stdout.flush()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--walk", type=int, default=40)
    ap.add_argument("--only", default="")
    ap.add_argument("--start-only", action="store_true",
                    help="only the start rows (main window, one picture, first 24 MP picture, libraries)")
    ap.add_argument("--idle-only", action="store_true",
                    help="only the idle main window's memory (no corpus needed)")
    ap.add_argument("--cpu-only", action="store_true",
                    help="only the wake-ups and CPU a second with one picture on display and in a 2 s show")
    ap.add_argument("--soak", type=float, default=0, metavar="MINUTES",
                    help="only the soak: a show at the shortest interval for MINUTES, RSS growth per 1,000 pictures")
    args = ap.parse_args()
    workdir = tempfile.mkdtemp(prefix="soramine-compare-")
    watcher = build_watcher(workdir)
    if not args.idle_only:
        print("building the corpus in", args.corpus, "…", file=sys.stderr)
        build_corpus(args.corpus, min(os.cpu_count() or 2, 6), args.start_only, args.cpu_only)
    big, hd, many, one, moving, million = (os.path.join(args.corpus, x)
                                           for x in ("big", "hd", "many", "one", "moving", "million"))
    if args.start_only or args.idle_only or args.cpu_only or args.soak:
        args.walk = 0

    ours = Soramine(args.binary)
    viewers = [ours] + PEERS
    if args.only:
        viewers = [v for v in viewers if v.name in args.only.split(",")]
    notes = []
    present = []
    for v in viewers:
        if v.available():
            present.append(v)
        else:
            notes.append(f"{v.name}: not installed (tools/deps.sh bench), skipped")
    rows = {}  # row -> viewer -> list

    def add(row, viewer, value):
        rows.setdefault(row, {}).setdefault(viewer.name, []).append(value)

    if args.soak:
        soak(present, workdir, watcher, hd, args.soak)
        shutil.rmtree(workdir, ignore_errors=True)
        return
    broken = set()
    cpu_runs = args.runs if args.cpu_only else 0 if args.idle_only or args.start_only else min(args.runs, 3)
    for r in range(cpu_runs):
        for v in present:
            res = measure_cpu(v, workdir, watcher, one)
            if res:
                add("one picture on display, nothing due: wake-ups (/s)", v, res[0])
                add("one picture on display, nothing due: CPU (ms/s)", v, res[1])
            if not os.path.isdir(hd):
                continue
            res = measure_cpu(v, workdir, watcher, hd, show=2)
            if res:
                add("2 s show of 1920×1080 pictures: wake-ups (/s)", v, res[0])
                add("2 s show of 1920×1080 pictures: CPU (ms/s)", v, res[1])
            if not isinstance(v, Soramine):
                continue
            # Paused (the viewer's P): a picture of the show, and a movie that was playing.
            res = measure_cpu(v, workdir, watcher, hd, show=2, pause=True)
            if res:
                add("2 s show, paused: wake-ups (/s)", v, res[0])
            clips = os.path.join(os.path.dirname(hd), "clips")
            res = measure_cpu(v, workdir, watcher, clips, first=5, pause=True)
            if res:
                add("a movie on display, paused: wake-ups (/s)", v, res[0])
                add("a movie on display, paused: CPU (ms/s)", v, res[1])
    for r in range(0 if args.idle_only or args.cpu_only else args.runs):
        for v in present:
            one_file = None
            if isinstance(v, Soramine):
                mw = measure_main_window(v, workdir, watcher)
                if mw:
                    add("start → main window, no folder (ms)", v, mw[0])
                    add("shared libraries mapped, main window (count)", v, mw[1])
            res = measure_start(v, workdir, watcher, "fit", one, colour(0))
            if res and "first" in res:
                add("start → first picture, one 1920×1080 file, fit to window: first frame (ms)", v, res["first"])
                add("start → first picture, one 1920×1080 file, fit to window: settled (ms)", v, res["settled"])
                add("shared libraries mapped after the first picture (count)", v, res["libs"])
                one_file = res
            # A moving picture never stands still: only its first frame is timed.
            res = measure_start(v, workdir, watcher, "fit", moving, colour(0), quiet_ms=0)
            if res and "first" in res:
                add("start → first frame, one 1920×1080 moving GIF (20 frames), fit to window (ms)", v, res["first"])
                add("memory after the first frame of the moving GIF (MB)", v, res["hwm_first"])
            for mode in ("fit", "full"):
                if v.name in broken:
                    continue
                res = measure_start(v, workdir, watcher, mode, big, colour(0), walk=args.walk if r == 0 else 0)
                if res is None:
                    continue
                if "error" in res:
                    notes.append(f"{v.name} ({mode}, run {r + 1}): {res['error']}")
                if "first" not in res:
                    broken.add(v.name)
                    continue
                label = "fit to window" if mode == "fit" else "100 %"
                add(f"start → first 24 MP picture, {label}: first frame (ms)", v, res["first"])
                add(f"start → first 24 MP picture, {label}: settled (ms)", v, res["settled"])
                add(f"memory after the first picture, {label} (MB)", v, res["hwm_first"])
                if r == 0 and args.walk > 1:
                    for x in res["next"]:
                        add(f"next key → next 24 MP picture drawn, {label} (ms)", v, x)
                    add(f"peak memory over {args.walk} × 24 MP, {label} (MB)", v, res["hwm"])
                    if isinstance(v, Soramine):
                        notes.append(f"soramine state log after the walk ({mode}): {res.get('page')} "
                                     f"(cross-check: page={args.walk} expected)")
            if v.name in broken or args.start_only:
                continue
            for kind in FORMATS:
                res = measure_start(v, workdir, watcher, "fit", os.path.join(args.corpus, kind), colour(0),
                                    timeout_ms=15000)
                if res is None or "first" not in res:
                    if r == 0:
                        notes.append(f"{v.name} ({kind.upper()}): {res['error'] if res else 'not run'}")
                    continue
                add(f"start → first 24 MP {kind.upper()} picture, fit to window: first frame (ms)", v, res["first"])
                add(f"start → first 24 MP {kind.upper()} picture, fit to window: settled (ms)", v, res["settled"])
                add(f"memory after the first 24 MP {kind.upper()} picture, fit to window (MB)", v, res["hwm_first"])
            res = measure_start(v, workdir, watcher, "fit", big, colour(0), rapid=10)
            if res and "rapid_seen" in res:
                seen = res["rapid_seen"]
                if "rapid" in res:
                    add("10 next keys 100 ms apart → 10th 24 MP picture drawn, from the first key (ms)", v,
                        res["rapid"])
                add("10 next keys 100 ms apart: pictures of the 10 drawn (count)", v, seen.count("1"))
                notes.append(f"{v.name} rapid keys, run {r + 1}: drawn "
                             f"{','.join(str(i + 1) for i, x in enumerate(seen) if x == '1') or 'none'} of 1–10"
                             + ("" if "rapid" in res else " (the 10th not within 10 s)"))
            for n, folder, timeout in ((1, one, 20000), (1000, hd, 20000), (100000, many, 20000),
                                       (1000000, million, 120000)):
                res = one_file if n == 1 else measure_start(v, workdir, watcher, "fit", folder, colour(0),
                                                            timeout_ms=timeout)
                if res and "first" in res:
                    label = "1 file" if n == 1 else f"{n:,} files"
                    add(f"{label} → first picture (ms)", v, res["first"])
                    add(f"{label}, memory (MB)", v, res.get("hwm", res["hwm_first"]))
                elif res and r == 0:
                    notes.append(f"{v.name} ({n:,} files): {res['error']}")
        print(f"run {r + 1}/{args.runs} done", file=sys.stderr)
    for v in present:
        for _ in range(0 if args.cpu_only else min(args.runs, 3)):
            if v.name in broken or args.start_only:
                break
            s = measure_show(v, workdir, watcher, hd)
            if s:
                add("slideshow at the shortest interval (pictures/s)", v, s[0])
                add("slideshow memory (MB)", v, s[1])
    if ours in present and not args.cpu_only:
        for _ in range(args.runs if args.idle_only else min(args.runs, 3)):
            add("idle main window, no folder (RSS MB)", ours, measure_idle(ours, workdir, watcher))
    dj_full, dj_q = [], []
    if not args.idle_only and not args.cpu_only:
        ref = sorted(os.listdir(big))[0]
        dj_full = djpeg_ms(os.path.join(big, ref), None, args.runs)
        dj_q = djpeg_ms(os.path.join(big, ref), "1/4", args.runs)

    names = [v.name for v in present]
    higher_better = lambda row: "pictures/s" in row or "drawn (count)" in row
    out = []
    out.append("| | " + " | ".join(names) + " | best peer | ratio (min / median) |")
    out.append("|---|" + "---|" * (len(names) + 2))
    for row, per in rows.items():
        unit = "RSS" if "RSS MB" in row else "MB" if "MB" in row else ("/s" if "pictures/s" in row else ("n" if "(count)" in row else "ms"))
        cells = [fmt(mm(per.get(n, [])), unit) for n in names]
        peers = {n: mm(per[n]) for n in per if n != "soramine" and mm(per[n])}
        best, ratio = "—", "—"
        if peers:
            pick = max if higher_better(row) else min
            bn = pick(peers, key=lambda n: peers[n][1])
            best = bn
            o = mm(per.get("soramine", []))
            if o and peers[bn][0] > 0 and peers[bn][1] > 0:
                ratio = f"{o[0] / peers[bn][0]:.2f} / {o[1] / peers[bn][1]:.2f}"
            elif o:
                ratio = f"{o[0] - peers[bn][0]:+.1f} / {o[1] - peers[bn][1]:+.1f} (difference: the peer's is 0)"
        out.append(f"| {row} | " + " | ".join(cells) + f" | {best} | {ratio} |")
    if dj_full:
        out.append(f"| djpeg full, 24 MP (ms) | {fmt(mm(dj_full), 'ms')} | | | |")
        out.append(f"| djpeg -scale 1/4, 24 MP (ms) | {fmt(mm(dj_q), 'ms')} | | | |")
    nxt = rows.get("next key → next 24 MP picture drawn, fit to window (ms)", {}).get("soramine")
    if nxt:
        out.append(f"| soramine next (fit, median) / djpeg 1/4 (median) | {statistics.median(nxt) / statistics.median(dj_q):.2f} | | | |")
    still = rows.get("start → first picture, one 1920×1080 file, fit to window: first frame (ms)", {}).get("soramine")
    anim = rows.get("start → first frame, one 1920×1080 moving GIF (20 frames), fit to window (ms)", {}).get("soramine")
    if still and anim:
        out.append(f"| soramine moving GIF / still picture of the same size, start → first drawn (min / median) | "
                   f"{min(anim) / min(still):.2f} / {statistics.median(anim) / statistics.median(still):.2f} | | | |")
    fast = rows.get("slideshow at the shortest interval (pictures/s)", {}).get("soramine")
    if fast:
        out.append(f"| soramine fast mode / 20 files/s tick bound | {min(fast) / 20:.2f} / {statistics.median(fast) / 20:.2f} | | | |")
    print("\n".join(out))
    print()
    if args.walk > 1:
        print(f"Cells: min / median over runs (start rows: {args.runs} runs; next rows: the {args.walk - 1} steps of one walk).")
    else:
        print(f"Cells: min / median over {args.runs} runs.")
    for n in notes:
        print("- " + n)
    shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
