// A pixel watcher for the side-by-side bench: it samples small patches of the
// screen (the root window of $DISPLAY) and answers commands read from stdin,
// one a line, so that every viewer is timed from outside in the same way.
//
//   wait R G B TIMEOUT_MS        -> "ok T" (CLOCK_MONOTONIC ns when a patch of
//                                   that mean colour was first seen) or "timeout"
//   keywait KEYSYM R G B TIMEOUT -> presses KEYSYM (XTest), then as wait; "ok T0 T"
//   settle R G B TIMEOUT QUIET   -> as wait, then watches the picture area (the
//                                   patches that show that colour or did) until
//                                   it has not changed for QUIET ms: "ok T TS",
//                                   TS the last change (the frame it settled in)
//   rapid KEYSYM N GAP TIMEOUT R1 G1 B1 ... RN GN BN
//                                -> presses KEYSYM N times GAP ms apart and
//                                   notes which of the N colours were drawn:
//                                   "ok T0 TN SEEN" when the Nth was drawn
//                                   after the last press, or "timeout T0 SEEN";
//                                   SEEN is one 0/1 a picture
//   count SECONDS                -> "changes N": how often the colour shown
//                                   changed (a new picture drawn) in that time
//   mapwatch                     -> "armed": from now on top-level windows
//                                   that are mapped are noted
//   mapwait TIMEOUT_MS           -> "ok T" when the next top-level window
//                                   (under openbox: its frame) was mapped
//
// The bench's pictures are one saturated colour each under noise, so a patch
// whose mean is within a small distance of a picture's colour shows that
// picture, whatever the viewer draws around it.
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

extern int XTestFakeKeyEvent(Display *, unsigned int, int, unsigned long);

enum { kPatch = 8, kCols = 5, kRows = 3, kTolerance = 28 };

static Display *display;
static Window root;
static int screenW, screenH;

static long long nowNs(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// The mean colour of each patch; returns the number of patches read.
static int sample(int means[][3])
{
    int n = 0;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            const int x = screenW * (2 * c + 1) / (2 * kCols) - kPatch / 2;
            const int y = screenH * (2 * r + 1) / (2 * kRows) - kPatch / 2;
            XImage *img = XGetImage(display, root, x, y, kPatch, kPatch, AllPlanes, ZPixmap);
            if (!img)
                continue;
            long sum[3] = {0, 0, 0};
            for (int py = 0; py < kPatch; ++py) {
                for (int px = 0; px < kPatch; ++px) {
                    const unsigned long p = XGetPixel(img, px, py);
                    sum[0] += (p >> 16) & 0xff;
                    sum[1] += (p >> 8) & 0xff;
                    sum[2] += p & 0xff;
                }
            }
            XDestroyImage(img);
            for (int k = 0; k < 3; ++k)
                means[n][k] = (int)(sum[k] / (kPatch * kPatch));
            ++n;
        }
    }
    return n;
}

static int near(const int a[3], const int b[3], int tolerance)
{
    for (int k = 0; k < 3; ++k)
        if (abs(a[k] - b[k]) > tolerance)
            return 0;
    return 1;
}

static int shows(const int want[3])
{
    int means[kCols * kRows][3];
    const int n = sample(means);
    for (int i = 0; i < n; ++i)
        if (near(means[i], want, kTolerance))
            return 1;
    return 0;
}

static long long waitFor(const int want[3], long timeoutMs)
{
    const long long end = nowNs() + timeoutMs * 1000000LL;
    for (;;) {
        if (shows(want))
            return nowNs();
        if (nowNs() > end)
            return -1;
        struct timespec pause = {0, 300000};
        nanosleep(&pause, NULL);
    }
}

// After the first frame that shows want: the last change of a patch that
// shows want or showed it (a redraw at another size, a re-layout), once the
// patches have stood still for quietMs; at most timeoutMs after the first.
static long long settleAfter(const int want[3], long long first, long quietMs, long timeoutMs)
{
    int last[kCols * kRows][3];
    const int n = sample(last);
    long long changed = first;
    const long long end = first + timeoutMs * 1000000LL;
    for (;;) {
        const long long now = nowNs();
        if (now - changed > quietMs * 1000000LL || now > end)
            return changed;
        struct timespec pause = {0, 300000};
        nanosleep(&pause, NULL);
        int means[kCols * kRows][3];
        const int m = sample(means);
        const long long seen = nowNs();
        for (int i = 0; i < m && i < n; ++i) {
            const int same = means[i][0] == last[i][0] && means[i][1] == last[i][1] && means[i][2] == last[i][2];
            if (!same && (near(means[i], want, kTolerance) || near(last[i], want, kTolerance)))
                changed = seen;
            memcpy(last[i], means[i], sizeof last[i]);
        }
    }
}

enum { kMaxRapid = 64 };

// Presses code count times gapMs apart; seen[i] is set once colour i was on
// screen. Returns the time the last colour was first drawn after the last
// press, or -1 on time-out.
static long long rapidKeys(KeyCode code, int count, long gapMs, long timeoutMs, int colours[][3], char *seen,
                           long long *t0)
{
    memset(seen, '0', (size_t)count);
    seen[count] = 0;
    *t0 = nowNs();
    const long long end = *t0 + timeoutMs * 1000000LL;
    int pressed = 0;
    for (;;) {
        const long long now = nowNs();
        if (pressed < count && now >= *t0 + pressed * gapMs * 1000000LL) {
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XFlush(display);
            ++pressed;
        }
        int means[kCols * kRows][3];
        const int n = sample(means);
        const long long seenAt = nowNs();
        for (int c = 0; c < count; ++c)
            for (int i = 0; i < n && seen[c] == '0'; ++i)
                if (near(means[i], colours[c], kTolerance))
                    seen[c] = '1';
        if (pressed == count && seen[count - 1] == '1')
            return seenAt;
        if (seenAt > end)
            return -1;
        struct timespec pause = {0, 300000};
        nanosleep(&pause, NULL);
    }
}

// The colour most patches agree on shows the picture; a change of it counts.
static long countChanges(double seconds)
{
    const long long end = nowNs() + (long long)(seconds * 1e9);
    int last[3] = {-1000, -1000, -1000};
    long changes = 0;
    while (nowNs() < end) {
        int means[kCols * kRows][3];
        const int n = sample(means);
        const int *centre = means[n / 2];
        if (n > 0 && !near(centre, last, kTolerance)) {
            if (last[0] != -1000)
                ++changes;
            memcpy(last, centre, sizeof last);
        }
        struct timespec pause = {0, 300000};
        nanosleep(&pause, NULL);
    }
    return changes;
}

// The next MapNotify of a child of the root window, or -1 on time-out.
static long long waitForMap(long timeoutMs)
{
    const long long end = nowNs() + timeoutMs * 1000000LL;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify && event.xmap.event == root)
                return nowNs();
        }
        const long long left = (end - nowNs()) / 1000000LL;
        if (left <= 0)
            return -1;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, left > 5 ? 5 : (int)left);
    }
}

int main(void)
{
    display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "pixel_watch: cannot open the display\n");
        return 1;
    }
    root = DefaultRootWindow(display);
    screenW = DisplayWidth(display, DefaultScreen(display));
    screenH = DisplayHeight(display, DefaultScreen(display));
    setvbuf(stdout, NULL, _IOLBF, 0);
    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        int want[3];
        long timeout;
        char keyName[64];
        double seconds;
        long quiet;
        long gap;
        int count;
        int used;
        if (sscanf(line, "wait %d %d %d %ld", &want[0], &want[1], &want[2], &timeout) == 4) {
            const long long t = waitFor(want, timeout);
            if (t < 0)
                printf("timeout\n");
            else
                printf("ok %lld\n", t);
        } else if (sscanf(line, "settle %d %d %d %ld %ld", &want[0], &want[1], &want[2], &timeout, &quiet) == 5) {
            const long long t = waitFor(want, timeout);
            if (t < 0)
                printf("timeout\n");
            else
                printf("ok %lld %lld\n", t, settleAfter(want, t, quiet, timeout));
        } else if (sscanf(line, "rapid %63s %d %ld %ld%n", keyName, &count, &gap, &timeout, &used) == 4 && count > 0
                   && count < kMaxRapid) {
            int colours[kMaxRapid][3];
            const char *rest = line + used;
            int ok = 1;
            for (int c = 0; c < count && ok; ++c) {
                int step = 0;
                ok = sscanf(rest, "%d %d %d%n", &colours[c][0], &colours[c][1], &colours[c][2], &step) == 3;
                rest += step;
            }
            if (!ok) {
                printf("error\n");
                continue;
            }
            char seen[kMaxRapid + 1];
            long long t0 = 0;
            const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
            const long long t = rapidKeys(code, count, gap, timeout, colours, seen, &t0);
            if (t < 0)
                printf("timeout %lld %s\n", t0, seen);
            else
                printf("ok %lld %lld %s\n", t0, t, seen);
        } else if (sscanf(line, "keywait %63s %d %d %d %ld", keyName, &want[0], &want[1], &want[2], &timeout) == 5) {
            const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(keyName));
            const long long t0 = nowNs();
            XTestFakeKeyEvent(display, code, True, CurrentTime);
            XTestFakeKeyEvent(display, code, False, CurrentTime);
            XFlush(display);
            const long long t = waitFor(want, timeout);
            if (t < 0)
                printf("timeout\n");
            else
                printf("ok %lld %lld\n", t0, t);
        } else if (strncmp(line, "mapwatch", 8) == 0) {
            XSelectInput(display, root, SubstructureNotifyMask);
            XSync(display, True); // what was mapped before does not count
            printf("armed\n");
        } else if (sscanf(line, "mapwait %ld", &timeout) == 1) {
            const long long t = waitForMap(timeout);
            if (t < 0)
                printf("timeout\n");
            else
                printf("ok %lld\n", t);
        } else if (sscanf(line, "count %lf", &seconds) == 1) {
            printf("changes %ld\n", countChanges(seconds));
        } else {
            printf("error\n");
        }
    }
    XCloseDisplay(display);
    return 0;
}
