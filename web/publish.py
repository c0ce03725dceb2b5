#!/usr/bin/env python3
"""Makes the folder a web host serves from the browser build's output.

    web/publish.py BUILD_FOLDER OUT_FOLDER --version VERSION [--icons FOLDER]

The game's own files (index.js, index.wasm, index.data, index.worker.js)
get their content's hash in their names (index.<hash>.wasm), so a host may
let browsers keep them for a year: a new build has new names, and a page
never mixes a program of one build with the data of another. index.html
names them (window.farmPage, with each file's size for the loading bar and
the game's version), and a service worker (service-worker.js, from
web/service_worker.js) keeps exactly that set for offline play. The web app
manifest, the icons and the favicon come beside them. Every file that
shrinks is also written compressed, .gz always and .br when Debian's brotli
is installed, for the host to send with Content-Encoding (web/serve.py does).
"""

import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Built name -> the end its published name keeps after the hash.
GAME_FILES = {
    "index.js": ".js",
    "index.wasm": ".wasm",
    "index.data": ".data",
    "index.worker.js": ".worker.js",
}
ICON_SIZES = (16, 32, 48, 64, 128, 256, 512)
# What is worth sending compressed (images are compressed already).
COMPRESSED_ENDS = (".html", ".js", ".wasm", ".data", ".webmanifest", ".svg", ".ico")
FILES_MARKER = "<!-- farm-page-files -->"
WORKER_MARKER = "/* farm-published */"


def content_hash(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()[:12]


def publish_game_files(build, out):
    files = {}
    for name, end in GAME_FILES.items():
        source = os.path.join(build, name)
        if not os.path.isfile(source):
            sys.exit(f"publish: no {source} (the page is not built)")
        published = "index." + content_hash(source) + end
        shutil.copyfile(source, os.path.join(out, published))
        files[name] = {"url": published, "bytes": os.path.getsize(source)}
    return files


def write_favicon(icons, path):
    """An .ico holding the small PNG icons as they are (browsers read PNG entries)."""
    images = []
    for size in (16, 32, 48):
        with open(os.path.join(icons, f"farmgame-{size}.png"), "rb") as f:
            images.append((size, f.read()))
    header = (0).to_bytes(2, "little") + (1).to_bytes(2, "little") + len(images).to_bytes(2, "little")
    entries, offset = b"", 6 + 16 * len(images)
    for size, data in images:
        entries += bytes([size % 256, size % 256, 0, 0]) + (1).to_bytes(2, "little") + (32).to_bytes(2, "little")
        entries += len(data).to_bytes(4, "little") + offset.to_bytes(4, "little")
        offset += len(data)
    with open(path, "wb") as f:
        f.write(header + entries + b"".join(data for _, data in images))


def publish_icons(icons, out):
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for size in ICON_SIZES:
        shutil.copyfile(os.path.join(icons, f"farmgame-{size}.png"), os.path.join(out, "icons", f"farmgame-{size}.png"))
    shutil.copyfile(os.path.join(icons, "farmgame.svg"), os.path.join(out, "icons", "farmgame.svg"))
    write_favicon(icons, os.path.join(out, "favicon.ico"))
    manifest = {
        "name": "Farm Driving",
        "short_name": "Farm Driving",
        "description": "Drive the farm's machines through its work and along the country roads.",
        "start_url": ".",
        "scope": ".",
        "display": "fullscreen",
        "orientation": "landscape",
        "background_color": "#1b2a1b",
        "theme_color": "#1b2a1b",
        "icons": [{"src": f"icons/farmgame-{size}.png", "sizes": f"{size}x{size}", "type": "image/png"}
                  for size in ICON_SIZES if size >= 48]
        + [{"src": "icons/farmgame.svg", "sizes": "any", "type": "image/svg+xml"}],
    }
    with open(os.path.join(out, "manifest.webmanifest"), "w") as f:
        json.dump(manifest, f, indent=2)
        f.write("\n")
    return ["manifest.webmanifest", "favicon.ico", "icons/farmgame.svg"] + [
        f"icons/farmgame-{size}.png" for size in ICON_SIZES]


def publish_page(build, out, version, files):
    with open(os.path.join(build, "index.html"), encoding="utf-8") as f:
        page = f.read()
    if FILES_MARKER not in page:
        sys.exit("publish: index.html has no place for the file list (" + FILES_MARKER + ")")
    listing = json.dumps({"version": version, "files": files}, sort_keys=True)
    page = page.replace(FILES_MARKER, f"<script>window.farmPage = {listing};</script>")
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write(page)


def publish_service_worker(out, version, files, others):
    with open(os.path.join(HERE, "service_worker.js"), encoding="utf-8") as f:
        worker = f.read()
    if WORKER_MARKER not in worker:
        sys.exit("publish: web/service_worker.js has no place for the file list (" + WORKER_MARKER + ")")
    # The cache is named by what it holds: a build that changes any file
    # makes a new cache, and the old one is dropped when it takes over.
    digest = hashlib.sha256()
    for name in ["index.html"] + others:
        with open(os.path.join(out, name), "rb") as f:
            digest.update(f.read())
    digest.update(json.dumps(files, sort_keys=True).encode())
    kept = {
        "cache": f"farmgame-{version}-{digest.hexdigest()[:12]}",
        "page": "./",
        "versioned": sorted(entry["url"] for entry in files.values()),
        "others": others,
    }
    worker = worker.replace(WORKER_MARKER, json.dumps(kept, indent=2, sort_keys=True) + ";\n", 1)
    with open(os.path.join(out, "service-worker.js"), "w", encoding="utf-8") as f:
        f.write(worker)


def compress(out):
    brotli = shutil.which("brotli")
    for folder, _, names in os.walk(out):
        for name in names:
            if not name.endswith(COMPRESSED_ENDS):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            # No name or time in the header: the same build gives the same bytes.
            with open(path + ".gz", "wb") as f:
                with gzip.GzipFile(filename="", mode="wb", fileobj=f, compresslevel=9, mtime=0) as packed:
                    packed.write(data)
            if brotli:
                subprocess.run([brotli, "--quality=11", "--force", "--keep", "--output=" + path + ".br", path],
                               check=True)


def main():
    root = os.path.dirname(HERE)
    parser = argparse.ArgumentParser(description="Publish the browser build of farmgame for a web host.")
    parser.add_argument("build")
    parser.add_argument("out")
    parser.add_argument("--version", required=True)
    parser.add_argument("--icons", default=os.path.join(root, "packaging", "icons"))
    args = parser.parse_args()
    shutil.rmtree(args.out, ignore_errors=True)
    os.makedirs(args.out)
    files = publish_game_files(args.build, args.out)
    others = publish_icons(args.icons, args.out)
    publish_page(args.build, args.out, args.version, files)
    publish_service_worker(args.out, args.version, files, others)
    compress(args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
