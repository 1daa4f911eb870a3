#!/usr/bin/env python3
"""Fills a data folder with a Gallery for trying the app by hand: N captures of two
saved devices and of this device, a few in the Trash, as PNG files of the given size.

    make_gallery_fixture.py <data folder> [count] [width] [height]

The data folder is what the app uses as its application-data folder (with
XDG_DATA_HOME=<x>, the folder <x>/Glintpane)."""
import json, os, random, struct, sys, uuid, zlib
from datetime import datetime, timedelta, timezone


def png(path, width, height, seed):
    rnd = random.Random(seed)
    top = [rnd.randrange(40, 220) for _ in range(3)]
    bottom = [rnd.randrange(40, 220) for _ in range(3)]
    rows = []
    band = max(1, height // 6)
    for y in range(height):
        t = y / max(1, height - 1)
        c = bytes(int(top[i] * (1 - t) + bottom[i] * t) for i in range(3))
        if (y // band) % 2 and y % band < band // 3:
            c = bytes(255 - v for v in c)
        rows.append(b"\0" + c * width)
    raw = zlib.compress(b"".join(rows), 1)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", raw) + chunk(b"IEND", b""))


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 300
    width = int(sys.argv[3]) if len(sys.argv) > 3 else 1920
    height = int(sys.argv[4]) if len(sys.argv) > 4 else 1080
    gallery = os.path.join(folder, "Gallery")
    os.makedirs(gallery, exist_ok=True)
    devices = [
        {"id": "d1", "fingerprint": "aa" * 20, "ip": "10.0.0.2", "port": 53317, "alias": "Office PC",
         "deviceType": "windows", "editedAlias": "Reception desk"},
        {"id": "d2", "fingerprint": "bb" * 20, "ip": "10.0.0.3", "port": 53317, "alias": "Studio Mac",
         "deviceType": "mac"},
    ]
    now = datetime.now(timezone.utc)
    items = []
    samples = 24  # distinct pictures, copied over and over
    for i in range(count):
        name = "Screenshot_%04d.png" % i
        source = os.path.join(gallery, "Screenshot_%04d.png" % (i % samples))
        target = os.path.join(gallery, name)
        if i < samples:
            png(target, width, height, i)
        else:
            os.link(source, target) if not os.path.exists(target) else None
        owner = i % 3
        item = {"id": uuid.uuid4().hex, "fileName": name,
                "timestamp": (now - timedelta(minutes=i)).strftime("%Y-%m-%dT%H:%M:%S.000Z"),
                "fingerprint": None, "alias": None, "whenDeleted": None, "version": 0}
        if owner < 2:
            item["fingerprint"] = devices[owner]["fingerprint"]
            item["alias"] = devices[owner]["alias"]
        if i % 25 == 7:
            item["whenDeleted"] = (now - timedelta(days=i % 29)).strftime("%Y-%m-%dT%H:%M:%S.000Z")
        items.append(item)
    path = os.path.join(folder, "settings.json")
    settings = json.load(open(path)) if os.path.exists(path) else {}
    settings["welcome_completed"] = True
    settings["gallery_items"] = [json.dumps(it, separators=(",", ":")) for it in items]
    settings["devices"] = [json.dumps(d, separators=(",", ":")) for d in devices]
    with open(path, "w") as f:
        json.dump(settings, f)


if __name__ == "__main__":
    main()
