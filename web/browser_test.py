#!/usr/bin/env python3
"""Plays the web build in headless Chromium the way a phone would: a portrait viewport with
touch, a level played to its outcome by the pilot, a touch drag on a handle that must land a
blow, screenshots, and a reload that must keep the profile. Talks to the browser over its
DevTools protocol on the loopback address only. Exits non-zero on any failure."""

import argparse
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

import websocket  # Debian: python3-websocket

VIEW_W, VIEW_H = 390, 844


class Page:
    def __init__(self, ws_url):
        self.ws = websocket.create_connection(ws_url, timeout=60)
        self.next_id = 0
        self.console = []

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("method") == "Runtime.consoleAPICalled":
                args = msg["params"].get("args", [])
                self.console.append(" ".join(str(a.get("value", "")) for a in args))
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError(f"{method}: {msg['error']}")
                return msg.get("result", {})

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"page error in {expression!r}: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, seconds, what):
        end = time.time() + seconds
        while time.time() < end:
            value = self.eval(expression)
            if value:
                return value
            time.sleep(0.2)
        raise RuntimeError(f"timed out after {seconds} s waiting for {what}")

    def navigate(self, url):
        self.call("Page.navigate", url=url)
        end = time.time() + 30
        while time.time() < end:
            try:
                if self.eval("document.readyState") in ("interactive", "complete") and \
                        self.eval("location.href") == url:
                    return
            except RuntimeError:
                pass
            time.sleep(0.1)
        raise RuntimeError(f"the page {url} did not load")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        print(f"browser: screenshot {path}")

    def probe(self):
        text = self.eval("typeof Module !== 'undefined' && Module.ccall ? "
                         "Module.ccall('vorn_probe', 'string', [], []) : ''")
        return json.loads(text) if text else None

    def touch(self, kind, x, y):
        points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=points)

    def touch_path(self, points, step_seconds):
        """A whole finger stroke sent at a thumb's pace: each event goes out on time rather than
        after the browser has answered the one before (a software-drawn page answers slowly)."""
        ids = []
        for i, (x, y) in enumerate(points):
            kind = "touchStart" if i == 0 else "touchEnd" if i == len(points) - 1 else "touchMove"
            self.next_id += 1
            ids.append(self.next_id)
            touches = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": 1}]
            self.ws.send(json.dumps({"id": self.next_id, "method": "Input.dispatchTouchEvent",
                                     "params": {"type": kind, "touchPoints": touches}}))
            time.sleep(step_seconds)
        pending = set(ids)
        while pending:
            msg = json.loads(self.ws.recv())
            pending.discard(msg.get("id"))


def quiet(handle):
    """A page reloaded in the middle of a download closes its connection: not an error."""
    def run(self):
        try:
            handle(self)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
    return run


def serve(site):
    class Handler(http.server.SimpleHTTPRequestHandler):
        handle_one_request = quiet(http.server.SimpleHTTPRequestHandler.handle_one_request)

        def log_message(self, *args):
            pass

    handler = functools.partial(Handler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile_dir):
    exe = shutil.which("chromium") or shutil.which("chromium-browser")
    if not exe:
        raise RuntimeError("chromium is not installed (apt-get install chromium)")
    proc = subprocess.Popen(
        [exe, "--headless=new", "--no-sandbox", "--remote-debugging-address=127.0.0.1",
         "--remote-debugging-port=0", f"--user-data-dir={profile_dir}",
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist",
         "--autoplay-policy=no-user-gesture-required", f"--window-size={VIEW_W},{VIEW_H}",
         "--no-first-run", "--no-default-browser-check", "about:blank"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    port_file = os.path.join(profile_dir, "DevToolsActivePort")
    for _ in range(300):
        if os.path.exists(port_file):
            with open(port_file) as f:
                lines = f.read().split()
            if lines:
                return proc, int(lines[0])
        time.sleep(0.1)
    proc.kill()
    raise RuntimeError("chromium did not open its DevTools port")


def open_page(port):
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json"))
    page = next(t for t in targets if t["type"] == "page")
    p = Page(page["webSocketDebuggerUrl"])
    p.call("Runtime.enable")
    p.call("Page.enable")
    p.call("Emulation.setDeviceMetricsOverride", width=VIEW_W, height=VIEW_H,
           deviceScaleFactor=1, mobile=True)
    p.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    # A headless page never has the focus; the game would pause on its loss as on a phone.
    p.call("Emulation.setFocusEmulationEnabled", enabled=True)
    return p


def to_page(page, at):
    """A point given as fractions of the game's canvas, in the page's CSS pixels."""
    rect = page.eval("(() => { const r = document.getElementById('canvas')"
                     ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()")
    return rect[0] + at[0] * rect[2], rect[1] + at[1] * rect[3]


def flick(page, start, end, steps=10, seconds=0.16):
    points = [start]
    for i in range(1, steps + 1):
        t = i / steps
        t = 1 - (1 - t) * (1 - t)  # ease out, as a thumb does
        points.append((start[0] + (end[0] - start[0]) * t, start[1] + (end[1] - start[1]) * t))
    points.append(end)
    page.touch_path(points, seconds / steps)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    for old in ("web-loading.png", "web-fight.png", "web-drag.png"):
        if os.path.exists(os.path.join(args.out, old)):
            os.remove(os.path.join(args.out, old))
    server = serve(args.site)
    base = f"http://127.0.0.1:{server.server_address[1]}/"
    profile = tempfile.mkdtemp(prefix="vorn-chromium-")
    proc, port = start_browser(profile)
    results = {}
    try:
        page = open_page(port)

        # 1. The pilot plays a level to its outcome.
        started = time.time()
        # A slow line for the first load, so that the loading bar is seen.
        page.call("Network.enable")
        page.call("Network.emulateNetworkConditions", offline=False, latency=40,
                  downloadThroughput=1_500_000, uploadThroughput=500_000)
        page.navigate(base + "?autostart=1&autoplay=1&until=1&scene=Level_1_1")
        time.sleep(1.0)
        page.screenshot(os.path.join(args.out, "web-loading.png"))
        page.call("Network.emulateNetworkConditions", offline=False, latency=0,
                  downloadThroughput=-1, uploadThroughput=-1)
        page.wait_for("typeof Module !== 'undefined' && !!Module.calledRun", 120, "the game to start")
        results["secondsToStart"] = round(time.time() - started, 2)
        page.wait_for("(() => { const p = Module.ccall('vorn_probe','string',[],[]);"
                      " return JSON.parse(p).report.fightBegun === true; })()", 120, "the fight")
        page.screenshot(os.path.join(args.out, "web-fight.png"))
        a = page.probe()
        time.sleep(5)
        b = page.probe()
        results["framesPerSecond"] = round((b["frames"] - a["frames"]) /
                                           max(1e-6, b["seconds"] - a["seconds"]), 1)
        page.wait_for("Module.vornEnded === true", 600, "the level's outcome")
        report = page.probe()["report"]
        results["autoplay"] = {k: report.get(k) for k in
                               ("outcome", "frames", "simSeconds", "enemiesDefeated")}
        if report.get("outcome") not in ("victory", "defeat"):
            raise RuntimeError(f"the level ended without an outcome: {report}")

        # 2. A touch drag on the front hand's handle lands a blow.
        page.navigate(base + "?autostart=1&scene=Level_1_1")
        page.wait_for("typeof Module !== 'undefined' && !!Module.calledRun", 120, "the game to start")
        page.wait_for("(() => { const p = JSON.parse(Module.ccall('vorn_probe','string',[],[]));"
                      " return p.report.fightBegun === true && p.handles.length > 0; })()",
                      120, "the handles")
        landed = False
        tries = 0
        for tries in range(1, 31):
            p = page.probe()
            dealt = p["report"].get("damageDealt", 0) or 0
            if p["enemyHead"] is None or not p["handles"]:
                time.sleep(0.3)
                continue
            # The front hand, a kick, the other hand in turn; a few speeds of flick.
            names = ("Manipulator_Hand_R", "Manipulator_Foot_R", "Manipulator_Hand_L")
            by_name = {h["name"]: h["at"] for h in p["handles"]}
            name = names[(tries - 1) % len(names)]
            if name not in by_name:
                continue
            start = to_page(page, by_name[name])
            end = to_page(page, p["enemyHead"])
            if "Foot" in name:
                end = (end[0], (end[1] + start[1]) / 2)
            end = (end[0] + (end[0] - start[0]) * 0.6, end[1])
            # A software-drawn page runs at a few frames a second, and a drag is read once a
            # frame: a flick must span a few frames to be a drag at all (a phone's 60 frames a
            # second see a thumb's 0.16 s as ten).
            frame = 1.0 / max(1.0, results.get("framesPerSecond", 60.0))
            seconds = max(0.16, frame * (4, 6, 8)[((tries - 1) // len(names)) % 3])
            flick(page, start, end, seconds=seconds)
            time.sleep(0.6)
            if (page.probe()["report"].get("damageDealt", 0) or 0) > dealt:
                landed = True
                break
        results["touchFlicks"] = tries
        results["touchLanded"] = landed
        if not landed:
            raise RuntimeError(f"no touch flick landed a blow in {tries} tries")

        # 3. The campaign's profile survives a reload: the pilot wins a level from the launch
        # scene, and the page opened again finds the same profile.
        page.navigate(base + "?autostart=1&autoplay=1")
        page.wait_for("typeof Module !== 'undefined' && !!Module.calledRun", 120, "the game to start")
        page.wait_for("(() => { try { const p = JSON.parse(Module.ccall('vorn_probe','string',[],[]));"
                      " return p.store !== '' && p.report.outcome === 'victory'; }"
                      " catch (e) { return false; } })()", 300, "a won level")
        time.sleep(4)  # the payment is saved as the result is shown
        before = page.probe()["store"]
        # Every save is written back to the browser's storage in the background; one more
        # write-back started now ends after all of them.
        flushed = page.eval("Module.vornFlushed")
        page.eval("Module.vornFlush(); true")
        page.wait_for(f"Module.vornFlushed > {flushed}", 30, "the profile to be written back")
        page.navigate(base + "?autostart=1&scene=Launch&frames=1")
        page.wait_for("(() => { try { return JSON.parse(Module.ccall('vorn_probe','string',[],[]))"
                      ".store !== ''; } catch (e) { return false; } })()", 120, "the profile")
        after = page.probe()["store"]
        results["profileKept"] = before == after
        results["profile"] = after
        if before != after:
            raise RuntimeError(f"the profile changed across a reload: {before} -> {after}")
        print("browser: " + json.dumps(results))
        return 0
    except Exception as e:  # report and fail
        print(f"browser: FAILED: {e}", file=sys.stderr)
        print("browser: " + json.dumps(results), file=sys.stderr)
        return 1
    finally:
        proc.kill()
        proc.wait()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
