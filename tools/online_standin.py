#!/usr/bin/python3
"""Stand-in for the online score and replay service, for tests only.

An HTTPS server on 127.0.0.1 with a throwaway certificate authority made at
start, scripted replies and a request log. It never ships.

Start:  /usr/bin/python3 tools/online_standin.py FOLDER
  FOLDER (created when missing) receives everything the service makes:
    ca.pem        the test CA's certificate; point CURL_CA_BUNDLE at its
                  absolute path (never use --insecure). Set NO_PROXY=127.0.0.1
                  too, or a proxy in the environment gets the requests.
    address       "https://127.0.0.1:PORT", written (atomically) once the
                  port listens; wait for this file before the first request.
    script.json   the scripted replies, read again on every request, so a
                  test may rewrite it (atomically: write beside, then rename)
                  between requests.
    log/          one pair of files per request, numbered from 0001 in
                  arrival order: NNNN.body (the raw request body) and then
                  NNNN.head, whose first line is "METHOD TARGET" (TARGET is
                  the path with its query) and whose further lines are the
                  request's headers as "Name: value". A .head file appears
                  only once its .body is complete.
  The test launcher takes the service's address from VOSCA_TEST_SERVICE;
  C++ tests use tests/support/online_standin.h, which does all of this.
  From a shell script, for example:
    exec 9> >(/usr/bin/python3 tools/online_standin.py "$dir/svc")
    until [ -f "$dir/svc/address" ]; do sleep 0.05; done
    export VOSCA_TEST_SERVICE=$(cat "$dir/svc/address")
    export CURL_CA_BUNDLE="$dir/svc/ca.pem" NO_PROXY=127.0.0.1
    ... and "exec 9>&-" stops it.
  The service ends when its standard input closes (the test that started it
  ended or closed the pipe) or when it is killed.

Start:  /usr/bin/python3 tools/online_standin.py FOLDER --heartbeat
  For a test that can hand the service no pipe (a Windows test under Wine
  starts a program of this machine detached): the test keeps touching
  FOLDER/alive and creates FOLDER/stop to end the service. The service ends
  on "stop", or when "alive" is older than 30 s (the test died), and then
  writes FOLDER/stopped once nothing listens on its port any more.

script.json: {"routes": [ROUTE, ...]}; the first route that matches a request
answers it. A request that no route matches gets 404 with an empty body.
ROUTE fields (all optional but "path"):
  "method"       "GET", "POST", ... or "*" (default "*")
  "path"         the exact target, path and query ("/r/ab.vkr"), or a prefix
                 ending in "*" ("/downloads/*" matches every download)
  "times"        answer only this many matching requests, then let later
                 routes answer (default: every time)
  "status"       the HTTP status (default 200)
  "body"         the body as text (UTF-8)
  "body_file"    the body: the bytes of this file (absolute path)
  "fill"         the body: this many bytes of "x", made while sending, so a
                 huge body costs the service no memory
  "chunked"      true: send the body with chunked transfer coding and no
                 Content-Length (default false)
  "delay_ms"     wait this long before sending the status line
  "stall_after"  send this many body bytes, then send nothing more until the
                 client gives up (the connection stays open)
  "close_after"  send this many body bytes, then close the connection; with
                 a Content-Length reply the body ends short of it
  "location"     a Location header (with a 3xx status: a redirect)
  "headers"      {"Name": "value", ...}: further reply headers
"""

import http.server
import json
import os
import socket
import ssl
import subprocess
import sys
import threading
import time

CHUNK = 16384


def make_certificates(folder):
    """A CA and a leaf for IP 127.0.0.1, EC P-256, valid for two days."""
    def run(*args):
        subprocess.run(["openssl", *args], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # The address also as a DNS name: the curl of the Windows tests uses
    # mbed TLS 2, which matches a host against DNS names only.
    with open(os.path.join(folder, "leaf.ext"), "w") as ext:
        ext.write("basicConstraints=critical,CA:FALSE\n"
                  "keyUsage=critical,digitalSignature\n"
                  "extendedKeyUsage=serverAuth\n"
                  "subjectAltName=IP:127.0.0.1,DNS:127.0.0.1\n")
    run("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
        "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Vosca Kelpa test CA",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    run("req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256",
        "-nodes", "-keyout", "leaf.key", "-out", "leaf.csr", "-subj", "/CN=127.0.0.1")
    run("x509", "-req", "-in", "leaf.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-set_serial", "1", "-days", "2", "-extfile", "leaf.ext", "-out", "leaf.pem")


class Service:
    def __init__(self, folder):
        self.folder = folder
        self.log = os.path.join(folder, "log")
        os.makedirs(self.log, exist_ok=True)
        self.lock = threading.Lock()
        self.count = 0
        self.used = {}

    def routes(self):
        try:
            with open(os.path.join(self.folder, "script.json"), "rb") as f:
                return json.loads(f.read().decode("utf-8")).get("routes", [])
        except FileNotFoundError:
            return []

    def pick(self, method, target):
        with self.lock:
            for index, route in enumerate(self.routes()):
                want = route.get("method", "*")
                if want != "*" and want != method:
                    continue
                path = route.get("path", "")
                if path.endswith("*"):
                    if not target.startswith(path[:-1]):
                        continue
                elif path != target:
                    continue
                times = route.get("times")
                if times is not None:
                    key = (index, json.dumps(route, sort_keys=True))
                    if self.used.get(key, 0) >= times:
                        continue
                    self.used[key] = self.used.get(key, 0) + 1
                return route
        return {"status": 404, "body": ""}

    def record(self, method, target, headers, body):
        with self.lock:
            self.count += 1
            number = self.count
        stem = os.path.join(self.log, "%04d" % number)
        with open(stem + ".body", "wb") as f:
            f.write(body)
        lines = ["%s %s" % (method, target)] + ["%s: %s" % (k, v) for k, v in headers.items()]
        with open(stem + ".head.tmp", "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("\n".join(lines) + "\n")
        os.replace(stem + ".head.tmp", stem + ".head")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    service = None

    def log_message(self, *args):
        pass

    def setup(self):
        self.request.settimeout(30)
        self.request.do_handshake()
        super().setup()

    def handle_one(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            body = self.read_chunked()
        self.service.record(self.command, self.path, self.headers, body)
        self.answer(self.service.pick(self.command, self.path))

    def read_chunked(self):
        data = b""
        while True:
            size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
            if size == 0:
                while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                    pass
                return data
            data += self.rfile.read(size)
            self.rfile.readline()

    def answer(self, route):
        delay = route.get("delay_ms", 0)
        if delay:
            time.sleep(delay / 1000.0)
        if "fill" in route:
            size, source = int(route["fill"]), None
        elif "body_file" in route:
            with open(route["body_file"], "rb") as f:
                source = f.read()
            size = len(source)
        else:
            source = route.get("body", "").encode("utf-8")
            size = len(source)
        chunked = bool(route.get("chunked", False))

        self.send_response(int(route.get("status", 200)))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(size))
        if "location" in route:
            self.send_header("Location", route["location"])
        for name, value in route.get("headers", {}).items():
            self.send_header(name, value)
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

        stall = route.get("stall_after")
        cut = route.get("close_after")
        limit = size
        if stall is not None:
            limit = min(limit, int(stall))
        if cut is not None:
            limit = min(limit, int(cut))
        sent = 0
        while sent < limit:
            n = min(CHUNK, limit - sent)
            piece = b"x" * n if source is None else source[sent:sent + n]
            if chunked:
                self.wfile.write(b"%x\r\n" % n + piece + b"\r\n")
            else:
                self.wfile.write(piece)
            sent += n
        self.wfile.flush()
        if stall is not None and sent < size:
            # Hold the connection open without a byte more until the client
            # gives up and closes it.
            self.connection.settimeout(0.1)
            while True:
                try:
                    if self.connection.recv(1) == b"":
                        return
                except (socket.timeout, ssl.SSLWantReadError):
                    continue
                except OSError:
                    return
        if cut is not None and sent < size:
            return
        if chunked:
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()

    def do_GET(self):
        self.handle_one()

    do_POST = do_PUT = do_DELETE = do_PATCH = do_HEAD = do_GET


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, context, *args):
        self.context = context
        super().__init__(*args)

    def get_request(self):
        sock, address = super().get_request()
        # The handshake happens in the request's own thread, so one slow or
        # broken client never holds up the others.
        return self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False), address

    def handle_error(self, request, client_address):
        pass


def main():
    folder = os.path.abspath(sys.argv[1])
    os.makedirs(folder, exist_ok=True)
    make_certificates(folder)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, "leaf.pem"), os.path.join(folder, "leaf.key"))

    Handler.service = Service(folder)
    server = Server(context, ("127.0.0.1", 0), Handler)
    address = "https://127.0.0.1:%d" % server.server_address[1]
    with open(os.path.join(folder, "address.tmp"), "w") as f:
        f.write(address)
    os.replace(os.path.join(folder, "address.tmp"), os.path.join(folder, "address"))

    def watch_stdin():
        # The test that started the service owns the other end of this pipe:
        # when it ends for any reason, so does the service.
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    def watch_heartbeat():
        alive = os.path.join(folder, "alive")
        while not os.path.exists(os.path.join(folder, "stop")):
            try:
                if time.time() - os.stat(alive).st_mtime > 30:
                    break
            except OSError:
                break
            time.sleep(0.05)
        server.shutdown()

    heartbeat = sys.argv[2:] == ["--heartbeat"]
    threading.Thread(target=watch_heartbeat if heartbeat else watch_stdin, daemon=True).start()
    server.serve_forever(poll_interval=0.05)
    # Only a heartbeat ends the loop: replies still stalled on their
    # connections must not keep the test waiting.
    server.socket.close()
    with open(os.path.join(folder, "stopped"), "w"):
        pass
    os._exit(0)


if __name__ == "__main__":
    main()
