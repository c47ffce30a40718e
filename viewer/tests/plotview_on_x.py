#!/usr/bin/python3
"""plotview in a real X window, driven as a user drives it.

Starts an X server of its own (Xvfb, no TCP), runs plotview on a drawing of three sheets
(sheet 1 drawn in yellow, 2 in green, 3 in cyan) and sends it real pointer and key events
with xdotool. After each step a screenshot of the window must show the change within WAIT
seconds, without any further event: wheel forward and back about the pointer, the toolbar's
zooms, a pan drag, a zoom window, each sheet chosen in the list, a LINE drawn through the
command line and the pointer, the about box answered with a key, and the save question on
closing. The screenshots are kept in $QN_KEEP_PICTURES when it is set, and after a failure.

  plotview_on_x.py PLOTVIEW DRAWING
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageGrab

WAIT = 3.0  # seconds a change may take to reach the screen
POLL = 0.03
YELLOW, GREEN, CYAN = (255, 255, 0), (0, 255, 0), (0, 255, 255)
SHEET_COLOURS = [YELLOW, GREEN, CYAN]
TOOLBAR = ["Apri", "Salva", "Salva in PDF", "Stampa", "Zoom estensioni", "Zoom finestra", "Zoom in", "Zoom out", "Pan"]


class Failure(Exception):
    pass


class XServer:
    """Xvfb on a display number it picks itself, stopped however the test ends."""

    def __enter__(self):
        read, write = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(write)
        number = b""
        deadline = time.monotonic() + 10
        while not number.endswith(b"\n"):
            ready, _, _ = select.select([read], [], [], max(0.0, deadline - time.monotonic()))
            chunk = os.read(read, 16) if ready else b""
            if not chunk:
                os.close(read)
                self.__exit__(None, None, None)
                raise Failure("the X server did not start: " + self.process.stderr.read1().decode(errors="replace"))
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        return False


def colour_mask(image, colour):
    """White where the image has the colour (antialiased edges included)."""
    bands = ImageChops.difference(image, Image.new("RGB", image.size, colour)).split()
    near = [band.point(lambda v: 255 if v < 90 else 0) for band in bands]
    return ImageChops.multiply(ImageChops.multiply(near[0], near[1]), near[2])


def colour_count(image, colour):
    return colour_mask(image, colour).histogram()[255]


def colour_box(image, colour):
    return colour_mask(image, colour).getbbox()


def runs(flags, gap=1):
    """(first, last) of the runs of true flags, runs closer than `gap` joined."""
    found = []
    for i, on in enumerate(flags):
        if not on:
            continue
        if found and i - found[-1][1] <= gap:
            found[-1][1] = i
        else:
            found.append([i, i])
    return [tuple(r) for r in found]


class Viewer:
    def __init__(self, plotview, drawing, display, folder):
        self.display = display
        self.pictures = os.environ.get("QN_KEEP_PICTURES") or os.path.join(folder, "pictures")
        os.makedirs(self.pictures, exist_ok=True)
        self.shots = 0
        self.pointer = None
        root = os.path.join(folder, "root")
        env = {"PATH": "/usr/bin:/bin", "DISPLAY": display, "QT_QPA_PLATFORM": "xcb", "LANG": "C.UTF-8"}
        for name, sub in [("HOME", "home"), ("XDG_CONFIG_HOME", "home/.config"), ("XDG_CACHE_HOME", "home/.cache"),
                          ("QN_REGISTRY_DIR", "registry"), ("TMPDIR", "tmp"), ("XDG_RUNTIME_DIR", "runtime")]:
            env[name] = os.path.join(root, sub)
            os.makedirs(env[name], mode=0o700, exist_ok=True)
        for name in ["ASAN_OPTIONS", "UBSAN_OPTIONS"]:
            if name in os.environ:
                env[name] = os.environ[name]
        # On X the toolkit talks to the session bus, whose client keeps its buffers for the
        # process's life: the leak checker of a sanitized build is told so.
        suppressions = os.path.join(folder, "leaks.supp")
        with open(suppressions, "w") as out:
            out.write("leak:libdbus-1.so\n")
        env["LSAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("LSAN_OPTIONS"), "suppressions=" + suppressions]))
        # The debug switch shows the frame's command line.
        with open(os.path.join(env["QN_REGISTRY_DIR"], "HKEY_CURRENT_USER.reg"), "w", newline="") as hive:
            hive.write("Windows Registry Editor Version 5.00\r\n\r\n"
                       "[HKEY_CURRENT_USER\\Software\\Norvane\\R12.2\\All Products]\r\n\"QnDebug\"=dword:00000001\r\n")
        self.env = env
        self.drawing = os.path.join(folder, os.path.basename(drawing))
        shutil.copyfile(drawing, self.drawing)
        self.log = open(os.path.join(folder, "plotview.log"), "w")
        self.process = subprocess.Popen([plotview, self.drawing], env=env, stdout=self.log, stderr=subprocess.STDOUT)
        try:
            self.window = self.wait_window(os.path.basename(drawing), "the viewer's window")
            self.xdotool("windowfocus", "--sync", self.window)
            geometry = dict(line.split("=") for line in self.xdotool("getwindowgeometry", "--shell", self.window).split())
        except BaseException:
            self.close()
            raise
        self.left, self.top = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.log.close()

    def xdotool(self, *args):
        done = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True, timeout=10)
        return done.stdout

    def visible_windows(self):
        return set(self.xdotool("search", "--onlyvisible", "--name", "").split())

    def wait_window(self, name, what):
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            found = self.xdotool("search", "--onlyvisible", "--name", name).split()
            if found:
                return found[0]
            if self.process.poll() is not None:
                raise Failure(f"{what}: plotview ended with {self.process.returncode}")
            time.sleep(0.1)
        raise Failure(f"{what} did not appear")

    def shot(self):
        return ImageGrab.grab(bbox=(self.left, self.top, self.left + self.width, self.top + self.height),
                              xdisplay=self.display).convert("RGB")

    def keep(self, image, step):
        self.shots += 1
        path = os.path.join(self.pictures, f"x{self.shots:02d}_{step.replace(' ', '_')}.png")
        image.save(path)
        print(f"  {step}: {path}")

    def until(self, step, before, check=lambda image: None, wait=WAIT):
        """The first screenshot within `wait` seconds that differs from `before` and passes
        `check` (None for fine, else what is wrong)."""
        deadline = time.monotonic() + wait
        why = "the screen did not change"
        while True:
            image = self.shot()
            if before is None or ImageChops.difference(image, before).getbbox():
                why = check(image)
                if why is None:
                    self.keep(image, step)
                    return image
            if time.monotonic() > deadline:
                self.keep(image, step + " FAILED")
                raise Failure(f"{step}: {why} within {wait} s")
            time.sleep(POLL)

    # Input, in window coordinates.
    def move(self, x, y):
        # --sync waits for the pointer to move: never when it stands there already.
        if (x, y) != self.pointer:
            self.xdotool("mousemove", "--sync", self.left + x, self.top + y)
        self.pointer = (x, y)

    def click(self, x, y, button=1):
        self.move(x, y)
        self.xdotool("click", button)

    def keys(self, *names):
        self.xdotool("key", "--delay", "30", *names)


def find_panel(image):
    """The drawing panel: the largest black rectangle of the window (the lines drawn across
    it break the black for a few pixels)."""
    black = colour_mask(image, (0, 0, 0))
    columns = list(black.resize((image.width, 1), Image.BOX).getdata())
    rows = list(black.resize((1, image.height), Image.BOX).getdata())
    x0, x1 = max(runs([v > 64 for v in columns], 6), key=lambda r: r[1] - r[0])
    y0, y1 = max(runs([v > 64 for v in rows], 6), key=lambda r: r[1] - r[0])
    return x0, y0, x1 + 1, y1 + 1


def dark_runs(image, box, axis, gap, threshold=90, least=1):
    """Runs of at least `least` columns (axis 0) or rows (axis 1) of `box` holding text
    (pixels darker than `threshold`)."""
    dark = image.crop(box).convert("L").point(lambda v: 255 if v < threshold else 0)
    size = (dark.width, 1) if axis == 0 else (1, dark.height)
    found = runs([v > 0 for v in dark.resize(size, Image.BOX).getdata()], gap)
    return [r for r in found if r[1] - r[0] + 1 >= least]


def main(plotview, drawing):
    started = time.monotonic()
    folder = tempfile.mkdtemp(prefix="plotview_on_x_")
    original = open(drawing, "rb").read()
    with XServer() as x:
        viewer = Viewer(plotview, drawing, x.display, folder)
        try:
            run_steps(viewer)
            if open(viewer.drawing, "rb").read() != original:
                raise Failure("closing without saving: the drawing was written")
        finally:
            viewer.close()
    print(f"plotview on X: every step shown at once ({time.monotonic() - started:.1f} s)")
    # A failure keeps the folder, its screenshots and the viewer's log for a look.
    shutil.rmtree(folder, ignore_errors=True)


def sheet_pixels(image):
    return [colour_count(image, c) for c in SHEET_COLOURS]


def run_steps(v):
    first = v.until("drawing opened", None,
                    lambda image: None if min(sheet_pixels(image)) > 200 else "the drawing is not shown")
    panel_box = find_panel(first)
    px0, py0, px1, py1 = panel_box
    if px1 - px0 < 400 or py1 - py0 < 300:
        raise Failure(f"no drawing panel found (black area {panel_box})")

    def green(image):
        box = colour_box(image.crop(panel_box), GREEN)
        if not box:
            raise Failure("sheet 2 is not on screen")
        return box[0] + px0, box[1] + py0, box[2] + px0, box[3] + py0

    def all_sheets(image):
        counts = sheet_pixels(image.crop(panel_box))
        return None if min(counts) > 200 else f"not all three sheets drawn (pixels by sheet {counts})"

    def near(a, b, tolerance=2):
        return all(abs(p - q) <= tolerance for p, q in zip(a, b))

    home = green(first)
    home_width = home[2] - home[0]

    # The wheel about the pointer: the corner of sheet 2 under it stays there.
    corner = (home[0], home[1])
    v.move(*corner)

    def zoomed_about_corner(factor):
        def check(image):
            box = green(image)
            if not near(box[:2], corner):
                return f"the corner under the pointer moved from {corner} to {box[:2]}"
            ratio = (box[2] - box[0]) / home_width
            return None if abs(ratio - factor) < 0.06 * factor else f"sheet 2 is {ratio:.2f} times as wide, not {factor}"
        return check

    before = first
    v.xdotool("click", 4)
    before = v.until("wheel forward", before, zoomed_about_corner(2))
    v.xdotool("click", 5)
    before = v.until("wheel back", before, zoomed_about_corner(1))

    # The toolbar: its buttons by their text, left to right.
    buttons = dark_runs(v.shot(), (px0, py0 - 24, px1, py0), 0, 8)
    if len(buttons) < len(TOOLBAR):
        raise Failure(f"toolbar: {len(buttons)} buttons found, {len(TOOLBAR)} expected")

    def press(name):
        first_x, last_x = buttons[TOOLBAR.index(name)]
        v.click(px0 + (first_x + last_x) // 2, py0 - 12)

    def width_is(factor, centred=True):
        def check(image):
            box = green(image)
            ratio = (box[2] - box[0]) / home_width
            if abs(ratio - factor) > 0.06 * factor:
                return f"sheet 2 is {ratio:.2f} times as wide, not {factor}"
            centre, home_centre = (box[0] + box[2]) / 2, (home[0] + home[2]) / 2
            return None if not centred or abs(centre - home_centre) <= 3 else f"sheet 2 left its place ({box})"
        return check

    press("Zoom in")
    before = v.until("Zoom in", before, width_is(2))
    press("Zoom out")
    before = v.until("Zoom out", before, width_is(1))

    # A pan drag: the picture follows the hand, during the drag and at its end.
    press("Pan")
    start = ((px0 + px1) // 2, (py0 + py1) // 2)
    v.move(*start)
    v.xdotool("mousedown", 1)
    def moved_by(dx, dy):
        def check(image):
            box = green(image)
            shift = (box[0] - home[0], box[1] - home[1])
            return None if near(shift, (dx, dy)) else f"the picture moved by {shift}, not ({dx}, {dy})"
        return check

    v.move(start[0] + 30, start[1] + 15)
    before = v.until("pan drag under way", before, moved_by(30, 15))
    v.move(start[0] + 60, start[1] + 30)
    v.xdotool("mouseup", 1)
    before = v.until("pan drag", before, moved_by(60, 30))
    v.keys("Escape")
    press("Zoom estensioni")
    before = v.until("Zoom estensioni", before, lambda image: None if near(green(image), home) else "not back to the extents")

    # A zoom window drawn around sheet 2: the band shows while dragging, then sheet 2 fills
    # the panel.
    press("Zoom finestra")
    v.move(home[0] - 8, home[1] - 8)
    v.xdotool("mousedown", 1)
    v.move(home[2] + 8, home[3] + 8)

    def band_shown(image):
        # The band inverts every other pixel of its outline: white dots on the black.
        top = image.crop((home[0] - 8, home[1] - 8, home[2] + 9, home[1] - 7))
        dots = colour_count(top, (255, 255, 255))
        return None if dots > (home[2] - home[0]) // 4 else f"no band along its top edge ({dots} dots)"

    before = v.until("zoom window band", before, band_shown)
    v.xdotool("mouseup", 1)

    def fills_panel(image):
        box = green(image)
        ratio = (box[2] - box[0]) / home_width
        return None if ratio > 2 else f"sheet 2 is only {ratio:.2f} times as wide"

    before = v.until("zoom window", before, fills_panel)
    v.keys("Escape")
    press("Zoom estensioni")
    before = v.until("Zoom estensioni again", before, all_sheets)

    # Each sheet chosen in the list: that sheet alone.
    # The rows' numbers in the first column; the header's border lines are lighter.
    rows = dark_runs(v.shot(), (2, py0 - 20, 34, py1), 1, 1, threshold=140, least=4)
    if len(rows) < 3:
        raise Failure(f"sheet list: {len(rows)} rows found, 3 expected")
    for k, colour in enumerate(SHEET_COLOURS):
        def alone(image, k=k):
            counts = sheet_pixels(image.crop(panel_box))
            others = [n for i, n in enumerate(counts) if i != k]
            return None if counts[k] > 200 and max(others) < 5 else f"not sheet {k + 1} alone (pixels by sheet {counts})"
        first_y, last_y = rows[k]
        v.click(18, py0 - 20 + (first_y + last_y) // 2)
        before = v.until(f"sheet {k + 1} chosen", before, alone)

    # LINE typed over the drawing, its points given with the pointer: each segment is drawn
    # as its end is clicked (the command draws no rubber band).
    middle_y = (py0 + py1) // 2
    a, b = (px0 + 120, middle_y - 90), (px0 + 320, middle_y - 40)
    v.move(*a)
    v.xdotool("type", "--delay", "30", "line")
    before = v.until("LINE typed", before)
    v.keys("Return")
    before = v.until("LINE started", before)
    v.click(*a)
    before = v.until("LINE first point", before)

    def line_drawn(image):
        mid = ((a[0] + b[0]) // 2, (a[1] + b[1]) // 2)
        area = (mid[0] - 3, mid[1] - 3, mid[0] + 4, mid[1] + 4)
        lit = colour_mask(image.crop(area), (0, 0, 0)).histogram()[0]
        return None if lit > 0 else "no line between the two points"

    v.click(*b)
    before = v.until("LINE segment", before, line_drawn)
    v.keys("Return")
    before = v.until("LINE ended", before, line_drawn)

    # The about box, a window of another library, answered with a key.
    menus = dark_runs(v.shot(), (0, 0, px0, py0 - 24), 0, 8)
    if len(menus) < 3:
        raise Failure(f"menu bar: {len(menus)} menus found, 3 expected")

    def menu(index, key):
        first_x, last_x = menus[index]
        v.click((first_x + last_x) // 2, (py0 - 24) // 2)
        v.keys(key)

    windows = v.visible_windows()
    menu(2, "i")
    box = None
    deadline = time.monotonic() + WAIT
    while not box and time.monotonic() < deadline:
        box = next(iter(v.visible_windows() - windows), None)
        time.sleep(POLL)
    if not box:
        raise Failure("about box: no window came")
    under = before
    before = v.until("about box shown", before)
    v.keys("Return")
    before = v.until("about box answered", before,
                     lambda image: None if not ImageChops.difference(image, under).getbbox() else "the window is not as before")

    # Closing asks to save the changed drawing: Cancel keeps the viewer, No closes it unsaved.
    def ask_to_save(step):
        windows = v.visible_windows()
        menu(0, "e")
        deadline = time.monotonic() + WAIT
        while time.monotonic() < deadline:
            if v.visible_windows() - windows:
                return v.until(step, before)
            if v.process.poll() is not None:
                raise Failure(f"{step}: the viewer closed without asking")
            time.sleep(POLL)
        v.keep(v.shot(), step + " FAILED")
        raise Failure(f"{step}: no question came")

    under = before
    before = ask_to_save("save question")
    v.keys("Escape")

    def kept(image):
        if v.process.poll() is not None:
            return "the viewer closed"
        return None if not ImageChops.difference(image, under).getbbox() else "the window is not as before"

    before = v.until("save question cancelled", before, kept)
    ask_to_save("save question again")
    v.keys("n")
    deadline = time.monotonic() + WAIT
    while v.window in v.visible_windows():
        if time.monotonic() > deadline:
            raise Failure("answered No: the window stayed open")
        time.sleep(POLL)
    try:
        # The sanitized build checks for leaks as it ends, which takes a while on a busy machine.
        code = v.process.wait(30)
    except subprocess.TimeoutExpired:
        raise Failure("answered No: the window closed but the viewer did not end")
    if code != 0:
        raise Failure(f"answered No: the viewer ended with {code}")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    for tool in ["Xvfb", "xdotool"]:
        if not shutil.which(tool):
            sys.exit(f"{tool} is missing: run scripts/setup")
    try:
        main(sys.argv[1], sys.argv[2])
    except Failure as failure:
        sys.exit(f"plotview on X: {failure}")
