#!/usr/bin/env python3
"""Renders the manual in headless Chromium and checks it as a reader meets it.

Usage: manual_in_browser.py MANUAL.html SCREENSHOT_DIR [ANCHOR ...]

Every internal link must lead to an anchor of the page, every anchor named
on the command line (the ones the program opens the manual at) must exist,
every picture must load, and the page must log no error to the console.
A picture of each section is written to SCREENSHOT_DIR (manual-section-NN-<id>.png).
Chromium is driven over its DevTools pipe, so one browser does all of it in
a few seconds.
"""
import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

CHECKS = r"""
(() => {
  const faults = [];
  const ids = new Map();
  for (const e of document.querySelectorAll('[id]'))
    ids.set(e.id, (ids.get(e.id) || 0) + 1);
  for (const [id, n] of ids)
    if (n > 1) faults.push(`anchor #${id} is there ${n} times`);
  for (const a of document.querySelectorAll('a[href]')) {
    const href = a.getAttribute('href');
    if (href.startsWith('#')) {
      const id = decodeURIComponent(href.slice(1));
      if (!document.getElementById(id)) faults.push(`link "${a.textContent}" leads to a missing anchor ${href}`);
    }
  }
  for (const img of document.images)
    if (!img.complete || img.naturalWidth === 0) faults.push(`picture ${img.getAttribute('src')} does not load`);
  const sections = [...document.querySelectorAll('h1[id], h2[id]')].map((h, i, all) => {
    const top = h.getBoundingClientRect().top + window.scrollY;
    const next = all[i + 1];
    const bottom = next ? next.getBoundingClientRect().top + window.scrollY : document.documentElement.scrollHeight;
    return {id: h.id, top, height: Math.max(1, bottom - top)};
  });
  return JSON.stringify({faults, ids: [...ids.keys()], sections, width: document.documentElement.scrollWidth});
})()
"""


class Browser:
    def __init__(self, chromium, profile):
        to_browser_r, self._to_browser = os.pipe()
        self._from_browser, from_browser_w = os.pipe()

        # The browser reads commands from its fd 3 and writes to its fd 4;
        # move the ends out of the way first, so neither dup2 clobbers the other.
        def pipes():
            r, w = os.dup(to_browser_r), os.dup(from_browser_w)
            os.dup2(r, 3)
            os.dup2(w, 4)

        args = [chromium, '--headless=new', '--remote-debugging-pipe', '--no-sandbox', '--disable-gpu',
                '--no-first-run', '--no-default-browser-check', '--disable-extensions', '--mute-audio',
                f'--user-data-dir={profile}', 'about:blank']
        self.process = subprocess.Popen(args, close_fds=False, preexec_fn=pipes,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self._buffer = b''
        self._next_id = 0
        self.events = []

    def _read(self):
        while b'\0' not in self._buffer:
            chunk = os.read(self._from_browser, 1 << 20)
            if not chunk:
                raise RuntimeError('Chromium closed its pipe')
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b'\0', 1)
        return json.loads(message)

    def call(self, method, session=None, **params):
        self._next_id += 1
        message = {'id': self._next_id, 'method': method, 'params': params}
        if session:
            message['sessionId'] = session
        os.write(self._to_browser, json.dumps(message).encode() + b'\0')
        while True:
            reply = self._read()
            if reply.get('id') == self._next_id:
                if 'error' in reply:
                    raise RuntimeError(f'{method}: {reply["error"]}')
                return reply.get('result', {})
            self.events.append(reply)

    def wait_for(self, method, timeout=30):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for i, event in enumerate(self.events):
                if event.get('method') == method:
                    return self.events.pop(i)
            self.events.append(self._read())
        raise RuntimeError(f'no {method} within {timeout} s')

    def close(self):
        try:
            self.call('Browser.close')
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()


def console_errors(events):
    errors = []
    for e in events:
        method, params = e.get('method'), e.get('params', {})
        if method == 'Runtime.consoleAPICalled' and params.get('type') in ('error', 'assert'):
            errors.append(' '.join(str(a.get('value', a.get('description', ''))) for a in params.get('args', [])))
        elif method == 'Runtime.exceptionThrown':
            errors.append(params['exceptionDetails'].get('text', 'exception'))
        elif method == 'Log.entryAdded' and params['entry'].get('level') == 'error':
            errors.append(params['entry'].get('text', ''))
    return errors


def main():
    manual = pathlib.Path(sys.argv[1]).resolve()
    shots = pathlib.Path(sys.argv[2])
    wanted = sys.argv[3:]
    chromium = shutil.which('chromium') or shutil.which('chromium-browser')
    if not chromium:
        print('chromium is not installed (tools/packages.txt, group test)')
        return 1
    if not manual.is_file():
        print(f'{manual} is missing')
        return 1
    shots.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(chromium, profile)
        try:
            target = next(t for t in browser.call('Target.getTargets')['targetInfos'] if t['type'] == 'page')
            session = browser.call('Target.attachToTarget', targetId=target['targetId'], flatten=True)['sessionId']
            for domain in ('Page', 'Runtime', 'Log'):
                browser.call(f'{domain}.enable', session)
            browser.call('Emulation.setDeviceMetricsOverride', session, width=1000, height=800,
                         deviceScaleFactor=1, mobile=False)
            browser.call('Page.navigate', session, url=manual.as_uri())
            browser.wait_for('Page.loadEventFired')
            result = browser.call('Runtime.evaluate', session, expression=CHECKS, returnByValue=True)
            report = json.loads(result['result']['value'])
            faults = report['faults']
            faults += [f'the program opens the manual at #{a}, which it does not have' for a in wanted
                       if a not in report['ids']]
            faults += [f'console: {e}' for e in console_errors(browser.events)]
            for old in shots.glob('manual-section-*.png'):
                old.unlink()
            for n, s in enumerate(report['sections'], 1):
                clip = {'x': 0, 'y': s['top'], 'width': report['width'], 'height': min(s['height'], 4000), 'scale': 1}
                picture = browser.call('Page.captureScreenshot', session, format='png', clip=clip,
                                       captureBeyondViewport=True)
                (shots / f'manual-section-{n:02d}-{s["id"]}.png').write_bytes(base64.b64decode(picture['data']))
        finally:
            browser.close()
    for f in faults:
        print(f'FAULT: {f}')
    print(f'{len(report["sections"])} sections rendered, pictures in {shots}')
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
