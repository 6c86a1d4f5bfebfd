#!/usr/bin/env python3
"""A small HTTP(S) server for the download tests, on 127.0.0.1.

Prints the port it listens on (first line of its output) and serves:
  /file/.../N       N bytes (byte i is i % 251) with Content-Length
  /chunked/N        the same bytes, chunked, without a length
  /status/CODE      that status with a short body
  /truncated/N      announces N bytes, sends half, closes
  /stall/N          announces N bytes, sends half, then sends nothing
  /pause/N/AT/KEY   announces N bytes, sends AT, waits for /release/KEY, sends the rest
  /release/KEY      lets the responses paused under KEY go on
  /redirect/K/PATH  K redirects (302), then PATH
  /to/URL           one redirect (302) to the absolute URL
  anything else     the file of that path below --root, or 404
Options: --root DIR, --tls CERT KEY (HTTPS). Ends on SIGTERM.
"""
import argparse
import http.server
import os
import signal
import socket
import ssl
import sys
import threading
import time
import urllib.parse

BLOCK = bytes(i % 251 for i in range(251)) * 4096
RELEASES = {}
RELEASES_LOCK = threading.Lock()


def release_event(key):
    with RELEASES_LOCK:
        return RELEASES.setdefault(key, threading.Event())


def pattern(start, count):
    """count bytes of the pattern from offset start."""
    out = bytearray()
    offset = start % 251
    while count > 0:
        chunk = BLOCK[offset:offset + count]
        out += chunk
        count -= len(chunk)
        offset = 0
    return bytes(out)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."

    def log_message(self, fmt, *args):
        pass

    def head(self, status, length=None, extra=()):
        self.send_response(status)
        if length is not None:
            self.send_header("Content-Length", str(length))
        for key, value in extra:
            self.send_header(key, value)
        self.end_headers()

    def body(self, start, count):
        sent = 0
        while sent < count:
            chunk = min(len(BLOCK), count - sent)
            self.wfile.write(pattern(start + sent, chunk))
            sent += chunk

    def do_GET(self):
        self.close_connection = True
        parts = [p for p in urllib.parse.unquote(self.path.split("?")[0]).split("/") if p]
        try:
            self.route(parts)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def route(self, parts):
        kind = parts[0] if parts else ""
        if kind == "file":
            n = int(parts[-1])
            self.head(200, n)
            self.body(0, n)
        elif kind == "chunked":
            n = int(parts[-1])
            self.head(200, None, [("Transfer-Encoding", "chunked")])
            sent = 0
            while sent < n:
                chunk = min(65536, n - sent)
                self.wfile.write(b"%x\r\n" % chunk + pattern(sent, chunk) + b"\r\n")
                sent += chunk
            self.wfile.write(b"0\r\n\r\n")
        elif kind == "status":
            code = int(parts[1])
            text = b"status %d\n" % code
            self.head(code, len(text))
            self.wfile.write(text)
        elif kind == "truncated":
            n = int(parts[-1])
            self.head(200, n)
            self.body(0, n // 2)
            self.wfile.flush()
        elif kind == "stall":
            n = int(parts[-1])
            self.head(200, n)
            self.body(0, n // 2)
            self.wfile.flush()
            # Keeps the connection open until the client gives up (or a minute has passed).
            self.connection.settimeout(60)
            try:
                self.connection.recv(1)
            except (socket.timeout, OSError):
                pass
        elif kind == "pause":
            n, at = int(parts[1]), int(parts[2])
            event = release_event(parts[3] if len(parts) > 3 else "")
            self.head(200, n)
            self.body(0, at)
            self.wfile.flush()
            event.wait(60)
            self.body(at, n - at)
        elif kind == "release":
            release_event(parts[1] if len(parts) > 1 else "").set()
            self.head(200, 0)
        elif kind == "redirect":
            k = int(parts[1])
            target = "/" + "/".join(parts[2:])
            location = target if k <= 1 else "/redirect/%d%s" % (k - 1, target)
            self.head(302, 0, [("Location", location)])
        elif kind == "to":
            location = self.path[len("/to/"):]
            self.head(302, 0, [("Location", urllib.parse.unquote(location))])
        else:
            path = os.path.realpath(os.path.join(self.root, *parts)) if parts else ""
            root = os.path.realpath(self.root)
            if path.startswith(root + os.sep) and os.path.isfile(path):
                with open(path, "rb") as f:
                    data = f.read()
                self.head(200, len(data))
                self.wfile.write(data)
            else:
                text = b"not found\n"
                self.head(404, len(text))
                self.wfile.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
    args = parser.parse_args()
    Handler.root = args.root
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    signal.signal(signal.SIGTERM, lambda *a: os._exit(0))
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
