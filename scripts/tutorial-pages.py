#!/usr/bin/env python3
"""Serves the sample marketplace pages and pictures for the tutorial scripts.

Run as an HTTP proxy on 127.0.0.1 (the program's browser engine and downloader are
pointed at it), it answers every address itself: an item page ("/item.htm") with the
sample item page, and every .jpg, .png or .gif address with one of the sample
pictures of that kind. Nothing leaves the machine.

    tutorial-pages.py ITEM_PAGE PICTURE_FOLDER PORT_FILE
"""
import http.server
import pathlib
import sys
import urllib.parse
import zlib

KINDS = {".jpg": "image/jpeg", ".png": "image/png", ".gif": "image/gif"}


def main():
    item_page = pathlib.Path(sys.argv[1]).read_bytes()
    pictures = {kind: sorted(pathlib.Path(sys.argv[2]).glob("*" + kind)) for kind in KINDS}
    for kind, files in pictures.items():
        if not files:
            sys.exit(f"tutorial-pages: no {kind} pictures in {sys.argv[2]}")

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            path = urllib.parse.urlsplit(self.path).path
            if path.endswith("/item.htm"):
                self.answer(item_page, "text/html; charset=utf-8")
                return
            kind = path[path.rfind("."):].lower() if "." in path else ""
            if kind in KINDS:
                files = pictures[kind]
                # The same address always gets the same picture.
                self.answer(files[zlib.crc32(self.path.encode()) % len(files)].read_bytes(), KINDS[kind])
                return
            self.send_error(404)

        def answer(self, body, content_type):
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, format, *args):
            sys.stderr.write("tutorial-pages: " + (format % args) + "\n")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    pathlib.Path(sys.argv[3]).write_text(str(server.server_address[1]))
    server.serve_forever()


if __name__ == "__main__":
    main()
