#!/usr/bin/env python3
"""A stand-in for the update service and its package host, for the tests.

Serves HTTPS on 127.0.0.1 (a free port, printed on the first line of stdout) with the given
certificate. POST /api/updates answers from a table of replies keyed by the form's app_key and
logs each request (path, headers, body in hex) as one JSON line. GET /files/NAME serves:
  full      1000 bytes with their Content-Length
  short     a Content-Length of 1000 and 500 bytes, then the connection closes
  nolength  1000 bytes without a Content-Length, then the connection closes
  stall     a Content-Length of 1000 and nothing, until the client gives up
"""
import argparse
import json
import socketserver
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, HTTPServer

PACKAGE = bytes(range(256)) * 3 + bytes(232)  # 1000 bytes


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def log_request_line(self, body):
        entry = {"method": self.command, "path": self.path,
                 "headers": {k.lower(): v for k, v in self.headers.items()},
                 "body": body.hex()}
        with self.server.log_lock, open(self.server.log_path, "a") as log:
            log.write(json.dumps(entry) + "\n")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        self.log_request_line(body)
        text = body.split(b"\0", 1)[0].decode("utf-8", "replace")
        form = dict(p.split("=", 1) for p in text.split("&") if "=" in p)
        with open(self.server.replies_path) as f:
            replies = json.load(f)
        reply = replies.get(form.get("app_key", ""), {"status": 404, "body": "no such target"})
        data = reply.get("body", "")
        if not isinstance(data, str):
            data = json.dumps(data)
        data = data.encode() + b" " * reply.get("pad", 0)
        self.send_response(reply.get("status", 200))
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        self.log_request_line(b"")
        name = self.path.rsplit("/", 1)[-1]
        if name not in ("full", "short", "nolength", "stall"):
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if name != "nolength":
            self.send_header("Content-Length", str(len(PACKAGE)))
        self.end_headers()
        if name == "full" or name == "nolength":
            self.wfile.write(PACKAGE)
        elif name == "short":
            self.wfile.write(PACKAGE[:500])
        else:
            time.sleep(self.server.stall_seconds)
        self.wfile.flush()


class Server(socketserver.ThreadingMixIn, HTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--replies", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--stall-seconds", type=float, default=20)
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.replies_path = args.replies
    server.log_path = args.log
    server.log_lock = threading.Lock()
    server.stall_seconds = args.stall_seconds
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    # The test closes our stdin when it is done; the server ends with it.
    threading.Thread(target=lambda: (sys.stdin.read(), server.shutdown()), daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
