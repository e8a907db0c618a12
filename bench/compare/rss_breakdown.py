#!/usr/bin/env python3
"""What a running process's resident memory is made of, from /proc/PID/smaps.

    bench/compare/rss_breakdown.py PID [--files 12]

Groups: the heap and anonymous mappings (the program's own data, thread
stacks), shared memory (the X server's backing stores), the libraries that
Qt needs, those that only libmpv pulls in, fonts, and every other file.
See docs/PERFORMANCE.md.
"""
import argparse, collections, os, re, subprocess


def deps(lib):
    """The real paths of what the dynamic linker loads for one library."""
    try:
        out = subprocess.run(["ldd", lib], capture_output=True, text=True).stdout
    except OSError:
        return set()
    return {os.path.realpath(f[2]) for f in (l.split() for l in out.splitlines()) if len(f) > 2 and f[1] == "=>"}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pid")
    ap.add_argument("--files", type=int, default=12, help="how many of the largest files to list")
    args = ap.parse_args()
    rss = collections.Counter()
    name = None
    with open(f"/proc/{args.pid}/smaps") as f:
        for line in f:
            m = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
            if m:
                name = m.group(1) or "[anon]"
            elif line.startswith("Rss:"):
                rss[name] += int(line.split()[1])
    mapped = [n for n in rss if n.startswith("/")]
    mpv = next((os.path.realpath(n) for n in mapped if "libmpv" in n), None)
    mpv_deps = deps(mpv) if mpv else set()
    qt_deps = set()
    for n in mapped:
        if "libQt6" in n or "/qt6/plugins/" in n:
            qt_deps |= deps(n) | {os.path.realpath(n)}
    groups = collections.Counter()
    for n, kb in rss.items():
        real = os.path.realpath(n) if n.startswith("/") else n
        if n in ("[heap]", "[anon]") or n.startswith("[stack"):
            g = "heap, anonymous, stacks"
        elif n.startswith("/memfd:") or n.startswith("/SYSV") or "(deleted)" in n:
            g = "shared memory (backing stores)"
        elif "/fonts/" in n or "fontconfig" in n:
            g = "fonts"
        elif real in qt_deps:
            g = "Qt and the libraries it needs"
        elif real in mpv_deps or real == mpv:
            g = "libmpv and what only it pulls in"
        elif n.startswith("["):
            g = "kernel ([vdso] …)"
        else:
            g = "other files (the program, plug-ins, locales)"
        groups[g] += kb
    total = sum(rss.values())
    for g, kb in groups.most_common():
        print(f"{kb / 1024:8.1f} MB  {g}")
    print(f"{total / 1024:8.1f} MB  resident in all")
    print()
    for n, kb in sorted(((n, kb) for n, kb in rss.items() if n.startswith("/")), key=lambda x: -x[1])[: args.files]:
        print(f"{kb / 1024:8.1f} MB  {n}")


if __name__ == "__main__":
    main()
