#!/usr/bin/python3
"""An HTTP server for the tests, on 127.0.0.1, whose answers the test sets.

Prints the port it listens on as the first line of stdout, then serves until
killed. With "--tls CERTIFICATE KEY" it speaks HTTPS with that identity. Control requests (never counted):
  POST /__control/route   JSON {"path", "status", "body" (base64), "headers",
                          "delay" (seconds before answering), "cut_after"
                          (bytes of the body sent before the connection is
                          cut), "stall" (seconds to wait after the headers),
                          "generate" (the body is that many bytes of "x", made
                          as they are sent), "announce" (false: no
                          Content-Length, the body ends with the connection),
                          "piece" and "interval" (the body is sent in pieces
                          of that many bytes, that many seconds apart)}
  GET  /__control/counts  JSON {"GET /path": n, "HEAD /path": n, ...,
                          "connections": n}
  POST /__control/reset   forgets routes and counts
Unknown paths answer 404.
"""
import base64
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

lock = threading.Lock()
routes = {}
counts = {}
connections = [0]


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        with lock:
            connections[0] += 1

    def control(self):
        if self.path == "/__control/route" and self.command == "POST":
            length = int(self.headers.get("Content-Length", "0"))
            spec = json.loads(self.rfile.read(length))
            with lock:
                routes[spec["path"]] = spec
            self.reply_json({})
        elif self.path == "/__control/counts":
            with lock:
                data = dict(counts)
                data["connections"] = connections[0]
            self.reply_json(data)
        elif self.path == "/__control/reset":
            with lock:
                routes.clear()
                counts.clear()
                connections[0] = 0
            self.reply_json({})
        else:
            self.send_error(404)

    def reply_json(self, data):
        body = json.dumps(data).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def serve(self):
        if self.path.startswith("/__control/"):
            return self.control()
        key = self.command + " " + self.path
        with lock:
            counts[key] = counts.get(key, 0) + 1
            spec = routes.get(self.path)
        if spec is None:
            body = b"not found"
            self.send_response(404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)
            return
        time.sleep(spec.get("delay", 0))
        body = base64.b64decode(spec.get("body", ""))
        length = spec.get("generate", len(body))
        self.send_response(spec.get("status", 200))
        for name, value in spec.get("headers", {}).items():
            self.send_header(name, value)
        if spec.get("announce", True):
            self.send_header("Content-Length", str(length))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.flush()
        time.sleep(spec.get("stall", 0))
        if self.command == "HEAD":
            return
        cut = spec.get("cut_after")
        if cut is not None:
            self.wfile.write(body[:cut])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        try:
            self.send_body(spec, body, length)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def send_body(self, spec, body, length):
        piece = spec.get("piece") or 65536
        interval = spec.get("interval", 0)
        sent = 0
        while sent < length:
            size = min(piece, length - sent)
            self.wfile.write(body[sent:sent + size] if "generate" not in spec else b"x" * size)
            self.wfile.flush()
            sent += size
            if interval and sent < length:
                time.sleep(interval)

    do_GET = serve
    do_HEAD = serve
    do_POST = serve


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) == 4 and sys.argv[1] == "--tls":
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        # A client that refuses the certificate fails the handshake in
        # accept(); the server drops that connection and serves on.
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
