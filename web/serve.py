#!/usr/bin/env python3
"""Serves the browser build of farmgame on this machine.

    web/serve.py [FOLDER] [--port N] [--bind ADDRESS]

FOLDER is the build folder (build-web/game); its published site (site/,
made by web/publish.py) is what is served when it is there.

The game's threads share memory, which a browser allows only to a page that
is isolated from other sites: every answer carries the two headers that say
so (a static host must send the same two). The game's own files are given
their right types. A file written compressed beside itself (.br, .gz) is
sent so to a browser that takes it, with Content-Encoding. Files whose
names hold their content's hash (index.<hash>.wasm) may be kept a year;
everything else is asked again on every load, so a new build shows at once.
"""

import argparse
import functools
import http.server
import os
import re
import sys

ISOLATION_HEADERS = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html; charset=utf-8",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
}

# index.<12 hex digits>.wasm and the like, as web/publish.py names them.
HASHED_NAME = re.compile(r"/index\.[0-9a-f]{12}\.[a-z.]+$")
KEEP_A_YEAR = "public, max-age=31536000, immutable"
ASK_AGAIN = "no-cache"
# The encodings tried, best first, by the end of the file that holds each.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted_encodings(header):
    """The encodings an Accept-Encoding header takes (those with q=0 left out)."""
    taken = set()
    for part in (header or "").split(","):
        name, _, params = part.strip().partition(";")
        q = params.strip()
        if q.startswith("q=") and q[2:].strip() in ("0", "0.0", "0.00", "0.000"):
            continue
        if name:
            taken.add(name.strip().lower())
    return taken


class GameRequestHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        for name, value in ISOLATION_HEADERS.items():
            self.send_header(name, value)
        super().end_headers()

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()  # the redirect to the folder's own address
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404, "File not found")
            return None
        encoding, served = None, path
        taken = accepted_encodings(self.headers.get("Accept-Encoding"))
        for name, end in ENCODINGS:
            if name in taken and os.path.isfile(path + end):
                encoding, served = name, path + end
                break
        try:
            f = open(served, "rb")
        except OSError:
            self.send_error(404, "File not found")
            return None
        size = os.fstat(f.fileno()).st_size
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(size))
        self.send_header("Cache-Control", KEEP_A_YEAR if HASHED_NAME.search(path) else ASK_AGAIN)
        self.end_headers()
        return f

    def log_message(self, format, *args):
        if os.environ.get("FARM_SERVE_QUIET"):
            return
        super().log_message(format, *args)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Serve the browser build of farmgame.")
    parser.add_argument("folder", nargs="?", default=os.path.join(root, "build-web", "game"))
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1")
    args = parser.parse_args()
    folder = args.folder
    if os.path.isfile(os.path.join(folder, "site", "index.html")):
        folder = os.path.join(folder, "site")
    page = os.path.join(folder, "index.html")
    if not os.path.isfile(page):
        print(f"serve: no page at {page} (scripts/web builds it)", file=sys.stderr)
        return 1
    handler = functools.partial(GameRequestHandler, directory=folder)
    server = http.server.ThreadingHTTPServer((args.bind, args.port), handler)
    host, port = server.server_address[:2]
    print(f"serve: farmgame at http://{host}:{port}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
