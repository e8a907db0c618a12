#!/usr/bin/env python3
"""Plug-in pictures against the program's own loader, side by side in one run.

A show of 8-megapixel HEIC photos (the shipped HEIF plug-in) against the
same photos as JPEG (the picture loader), each under its own Xvfb + openbox
at 1920x1080, timed from outside with the pixel watcher of bench/compare:

  step      a show at a 1 s interval: the time between two pictures drawn
  next key  the next key while the next picture has had time to be decoded
            ahead: key press to the picture drawn
  menu      right after a next key whose picture is still being decoded, a
            right click on the viewer: click to the pop-up menu mapped,
            beside the same click while nothing is decoded (xdotool's own
            start is in both)

Run through bench/plugins/run.sh (a Release build); see docs/PERFORMANCE.md.
"""
import argparse, os, statistics, subprocess, sys, tempfile, time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "compare"))
from compare import Desktop, build_watcher, colour, make_picture, run, stop  # noqa: E402

SIZE = "3264x2448"  # 8 MP, a phone's photo


def corpus(root, count):
    jpeg, heic = os.path.join(root, "jpeg"), os.path.join(root, "heic")
    os.makedirs(jpeg, exist_ok=True)
    os.makedirs(heic, exist_ok=True)
    for i in range(count):
        j = os.path.join(jpeg, "p%02d.jpg" % i)
        make_picture(j, SIZE, colour(i), 30)
        h = os.path.join(heic, "p%02d.heic" % i)
        if not os.path.exists(h):
            run(["convert", j, "-quality", "80", h])
    return {"jpeg": jpeg, "heic": heic}


def settings(desk, minutes):
    folder = desk.env["XDG_CONFIG_HOME"] + "/soramine"
    os.makedirs(folder, exist_ok=True)
    desk.env["SORAMINE_STATE_LOG"] = desk.home + "/state.log"
    desk.env["SORAMINE_MENU_LOG"] = desk.home + "/menus.log"
    # No plug-in list: the shipped plug-ins are listed and used, as at a first start.
    with open(folder + "/settings.ini", "w", encoding="utf-8") as f:
        f.write("[Main]\r\nSettingList=（標準）\r\nSettingName=（標準）\r\nHotKeyLocal=1\r\n"
                "[HotKey]\r\n次の画像へ=39,0\r\n"
                f"[Options]\r\ntxtMinutes={minutes}\r\noptNoSort=0\r\noptSortByFileName=1\r\n"
                "chkStretchImage=1\r\nchkMinWhenStart=1\r\n; end\r\n")


def start(binary, desk, folder):
    return subprocess.Popen([binary, folder], env=desk.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ok(answer):
    return answer and answer[0] == "ok"


def steps(binary, watcher, workdir, folder, count):
    """Milliseconds between pictures drawn in a show at a 1 s interval."""
    desk = Desktop(workdir, watcher)
    settings(desk, "1")
    p = start(binary, desk, folder)
    try:
        times = []
        for i in range(count):
            c = colour(i)
            a = desk.ask(f"wait {c[0]} {c[1]} {c[2]} 20000")
            if not ok(a):
                break
            times.append(int(a[1]))
        return [(b - a) / 1e6 for a, b in zip(times, times[1:])]
    finally:
        stop(p)
        desk.close()


def click_to_menu(desk):
    """A right click where the pointer is: milliseconds to the pop-up menu mapped (nan: none)."""
    desk.ask("mapwatch")
    clicked = time.monotonic_ns()  # the click's own start counts against the program
    run(["xdotool", "click", "3"], env=desk.env)
    m = desk.ask("mapwait 5000")
    return (int(m[1]) - clicked) / 1e6 if ok(m) else float("nan")


def keys_and_menus(binary, watcher, workdir, folder, count):
    """Next key to the next picture drawn (decoded ahead), and click to menu
    while the step after a quick next key waits for its picture."""
    desk = Desktop(workdir, watcher)
    settings(desk, "600")
    p = start(binary, desk, folder)
    nexts, menus, idle, shownAtClick = [], [], [], []
    try:
        c = colour(0)
        if not ok(desk.ask(f"wait {c[0]} {c[1]} {c[2]} 20000")):
            return nexts, menus, idle, shownAtClick
        i = 1
        while i + 1 < count:
            time.sleep(3)  # the next picture is decoded ahead meanwhile
            # A right click with nothing being decoded: what the click itself takes.
            run(["xdotool", "mousemove", "960", "540"], env=desk.env)
            idle.append(click_to_menu(desk))
            run(["xdotool", "key", "Escape"], env=desk.env)
            time.sleep(0.3)
            c = colour(i)
            a = desk.ask(f"keywait Right {c[0]} {c[1]} {c[2]} 20000")
            if not ok(a):
                break
            nexts.append((int(a[2]) - int(a[1])) / 1e6)
            # At once the next key again: that picture is only being decoded.
            c = colour(i + 1)
            run(["xdotool", "key", "Right"], env=desk.env)
            menus.append(click_to_menu(desk))
            shown = desk.ask(f"wait {c[0]} {c[1]} {c[2]} 1")
            shownAtClick.append(ok(shown))
            run(["xdotool", "key", "Escape"], env=desk.env)
            if not ok(desk.ask(f"wait {c[0]} {c[1]} {c[2]} 20000")):
                break
            i += 2
        return nexts, menus, idle, shownAtClick
    finally:
        stop(p)
        desk.close()


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--binary", required=True)
    ap.add_argument("--corpus", required=True)
    ap.add_argument("--count", type=int, default=12)
    ap.add_argument("--rounds", type=int, default=2)
    args = ap.parse_args()
    workdir = tempfile.mkdtemp(prefix="soramine-heic-")
    watcher = build_watcher(workdir)
    folders = corpus(args.corpus, args.count)
    results = {k: {"step": [], "next": [], "menu": [], "idle": [], "early": 0} for k in folders}
    for _ in range(args.rounds):
        for kind, folder in folders.items():  # side by side: one of each in turn
            results[kind]["step"] += steps(args.binary, watcher, workdir, folder, args.count)
            n, m, idle, s = keys_and_menus(args.binary, watcher, workdir, folder, args.count)
            results[kind]["next"] += n
            results[kind]["menu"] += [x for x in m if x == x]
            results[kind]["idle"] += [x for x in idle if x == x]
            results[kind]["early"] += sum(1 for x in s if not x)
    med = lambda v: statistics.median(v) if v else float("nan")
    print("| measure | HEIC (plug-in) | JPEG (loader) | HEIC / JPEG |")
    print("|---|---|---|---|")
    for key, name in (("step", "step of a show at 1 s (ms, median)"), ("next", "next key → picture drawn (ms, median)"),
                      ("menu", "click → pop-up menu mapped during a decode (ms, median)"),
                      ("idle", "the same click with nothing decoding (ms, median)")):
        h, j = med(results["heic"][key]), med(results["jpeg"][key])
        print(f"| {name} | {h:.0f} | {j:.0f} | {h / j:.2f} |")
    for key in ("step", "next", "menu", "idle"):
        for kind in folders:
            v = results[kind][key]
            if v:
                print(f"{kind} {key}: n={len(v)} min={min(v):.0f} max={max(v):.0f}", file=sys.stderr)
    for kind in folders:
        print(f"{kind}: menus opened while the picture was still awaited: {results[kind]['early']} "
              f"of {len(results[kind]['menu'])}", file=sys.stderr)


if __name__ == "__main__":
    main()
