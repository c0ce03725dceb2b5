#!/usr/bin/env python3
"""Serves the browser build of farmgame on this machine.

    web/serve.py [FOLDER] [--port N] [--bind ADDRESS]

The game's threads share memory, which a browser allows only to a page that
is isolated from other sites: every answer carries the two headers that say
so (a static host must send the same two). The game's own files are given
their right types, and nothing is cached, so a rebuild shows on a reload.
"""

import argparse
import functools
import http.server
import os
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
}


class GameRequestHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        for name, value in ISOLATION_HEADERS.items():
            self.send_header(name, value)
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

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
    page = os.path.join(args.folder, "index.html")
    if not os.path.isfile(page):
        print(f"serve: no page at {page} (scripts/web builds it)", file=sys.stderr)
        return 1
    handler = functools.partial(GameRequestHandler, directory=args.folder)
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
