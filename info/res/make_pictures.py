#!/usr/bin/env python3
"""Makes the pictures and the clip of the information library's hidden forms into a folder,
one file a resource, named <type>/<name>: shapes, gradients and date texts of our own (no
photos of anyone), and a short test pattern made by ffmpeg."""
import math
import os
import subprocess
import sys

from PIL import Image, ImageDraw, ImageFont

OUT = sys.argv[1]
W, H = 480, 360


def font(size):
    for name in ("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                 "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"):
        if os.path.exists(name):
            return ImageFont.truetype(name, size)
    return ImageFont.load_default()


def save(image, kind, name, fmt):
    os.makedirs(os.path.join(OUT, kind), exist_ok=True)
    path = os.path.join(OUT, kind, name)
    if fmt == "JPEG":
        image.convert("RGB").save(path, "JPEG", quality=80)
    else:
        image.save(path, fmt)


def gradient(top, bottom, size=(W, H)):
    w, h = size
    image = Image.new("RGB", size)
    draw = ImageDraw.Draw(image)
    for y in range(h):
        t = y / max(1, h - 1)
        draw.line([(0, y), (w, y)], fill=tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)))
    return image


def text_centre(draw, xy, text, size, fill):
    f = font(size)
    box = draw.textbbox((0, 0), text, font=f)
    draw.text((xy[0] - (box[2] - box[0]) / 2, xy[1] - (box[3] - box[1]) / 2), text, font=f, fill=fill)


def picture(seed, date, caption):
    """A gradient sky, rings and a polygon that differ by seed, with the date and a caption."""
    hue = [(40, 90, 170), (170, 60, 50), (40, 140, 90), (120, 60, 150), (200, 130, 30), (30, 130, 160)][seed % 6]
    image = gradient(hue, tuple(min(255, c + 110) for c in hue))
    draw = ImageDraw.Draw(image)
    for i in range(5):
        r = 30 + 22 * i + 7 * (seed % 3)
        cx, cy = 120 + 40 * ((seed + i) % 5), 150 + 10 * ((seed * 3 + i) % 4)
        draw.ellipse([cx - r, cy - r, cx + r, cy + r], outline=(255, 255, 255), width=3)
    n = 3 + seed % 5
    points = [(360 + 70 * math.cos(2 * math.pi * k / n + seed), 160 + 70 * math.sin(2 * math.pi * k / n + seed))
              for k in range(n)]
    draw.polygon(points, fill=(255, 230, 120))
    text_centre(draw, (W / 2, 40), date, 34, (255, 255, 255))
    text_centre(draw, (W / 2, H - 36), caption, 22, (20, 20, 30))
    return image


def main():
    album = ["18/06/2014"] * 8
    for i, date in enumerate(album):
        save(picture(i, date, "Album %d / 8" % (i + 1)), "JPG", "14_%02d" % i, "JPEG")
    forms = {"15_00": ("16/06/2015", "Buon compleanno"), "17_00": ("16/06/2016", "Clicca qui"),
             "17_01": ("16/06/2016", "Sorpresa!"), "18_00": ("28/06/2017", "Auguri"),
             "20_00": ("20/06/2019", "Prima"), "20_01": ("20/06/2019", "Seconda"),
             "21_00": ("02/07/2020", "In grigio"), "23_00": ("06/07/2022", "Prima"),
             "23_01": ("06/07/2022", "Clicca per chiudere"), "24_00": ("22/06/2023", "Prima"),
             "24_01": ("22/06/2023", "Clicca per chiudere"), "26_00": ("2026", "Clicca per il video")}
    for i, (name, (date, caption)) in enumerate(sorted(forms.items())):
        save(picture(i + 3, date, caption), "JPG", name, "JPEG")

    # The game's hidden picture: a landscape of stripes and a sun.
    photo = gradient((250, 170, 60), (60, 20, 90), (400, 300))
    draw = ImageDraw.Draw(photo)
    draw.ellipse([140, 60, 260, 180], fill=(255, 240, 150))
    for k in range(6):
        y = 190 + 18 * k
        draw.rectangle([0, y, 400, y + 9], fill=(30 + 20 * k, 60 + 15 * k, 120 + 10 * k))
    text_centre(draw, (200, 30), "Complimenti!", 26, (255, 255, 255))
    save(photo, "QNDATA", "PHOTO", "JPEG")

    # The blot: opaque black where the photo shows through, transparent elsewhere.
    splash = Image.new("RGBA", (64, 48), (0, 0, 0, 0))
    draw = ImageDraw.Draw(splash)
    draw.ellipse([10, 8, 54, 40], fill=(0, 0, 0, 255))
    for angle in range(0, 360, 45):
        x, y = 32 + 24 * math.cos(math.radians(angle)), 24 + 18 * math.sin(math.radians(angle))
        draw.ellipse([x - 6, y - 5, x + 6, y + 5], fill=(0, 0, 0, 255))
    save(splash, "BITMAP", "SPLASH", "PNG")

    ufo = Image.new("RGBA", (40, 20), (0, 0, 0, 0))
    draw = ImageDraw.Draw(ufo)
    draw.polygon([(20, 0), (40, 20), (0, 20)], fill=(80, 220, 255, 255))
    draw.rectangle([16, 8, 24, 20], fill=(250, 250, 250, 255))
    save(ufo, "BITMAP", "UFO", "PNG")

    colours = [(230, 60, 60), (60, 200, 90), (70, 120, 240), (240, 200, 40), (200, 80, 220)]
    for i, colour in enumerate(colours):
        sprite = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
        draw = ImageDraw.Draw(sprite)
        if i % 2:
            draw.ellipse([2, 2, 30, 30], fill=colour + (255,))
        else:
            draw.polygon([(16, 1), (31, 16), (16, 31), (1, 16)], fill=colour + (255,))
        draw.ellipse([11, 11, 21, 21], fill=(255, 255, 255, 255))
        save(sprite, "BITMAP", "SPRITE%d" % i, "PNG")
    fire = Image.new("RGBA", (6, 24), (0, 0, 0, 0))
    ImageDraw.Draw(fire).rectangle([1, 0, 4, 23], fill=(255, 250, 120, 255))
    save(fire, "BITMAP", "FIRE", "PNG")

    # The clip: two seconds of colour bars, small enough to live in the library.
    os.makedirs(os.path.join(OUT, "RCDATA"), exist_ok=True)
    subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "smptebars=size=160x120:rate=10",
                    "-t", "2", "-c:v", "libx264", "-preset", "veryslow", "-crf", "35", "-pix_fmt", "yuv420p",
                    "-movflags", "+faststart", "-f", "mp4", os.path.join(OUT, "RCDATA", "EGG2026")], check=True)


main()
