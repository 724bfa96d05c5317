#!/usr/bin/python3
"""A front on loopback for the Solid server that turns hostile on the Pod.

  hostile_pod_proxy.py PORT UPSTREAM_PORT POD_PATH CONTROL_FILE LOG_FILE

Every request to 127.0.0.1:PORT goes on to the server at
127.0.0.1:UPSTREAM_PORT unchanged (the Host header too, so the server sees
the address it was given as its base), and its answer comes back. Requests
whose path starts with POD_PATH (the user's Pod, not the login's endpoints)
are treated as CONTROL_FILE says when they arrive:
  pass    (or no file) passed on
  500     answered 500 Internal Server Error
  reset   the connection reset (RST) before any answer
  stall   no answer at all, the connection held open
  put500  PUT requests answered 500, the others passed on (a set-up that
          fails part way, once its folders are made)
Each request is written to LOG_FILE as "<mode> <method> <path>", so that a
test can see which requests met a fault.

The standard library's HTTP server and client do the parsing; the proxy
only copies heads and bodies, so an answer is read whole before it goes on
(the login pages and the Pod's set-up files are small).
"""
import http.client
import os
import http.server
import socket
import struct
import sys
import threading
import time

port, upstream_port, pod_path, control_file, log_file = sys.argv[1:]
port, upstream_port = int(port), int(upstream_port)
log_lock = threading.Lock()
HOP_BY_HOP = {"connection", "keep-alive", "proxy-connection", "transfer-encoding", "te", "trailer", "upgrade"}


def mode():
    try:
        with open(control_file) as f:
            return f.read().strip() or "pass"
    except FileNotFoundError:
        return "pass"


def note(line):
    with log_lock, open(log_file, "a") as f:
        f.write(line + "\n")


class Front(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip(), 16)
                if size == 0:
                    while self.rfile.readline() not in (b"\r\n", b"\n", b""):
                        pass
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(int(self.headers.get("Content-Length") or 0))

    def reset(self):
        # SO_LINGER with a zero time makes close() send RST instead of FIN.
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.connection.close()
        self.close_connection = True

    def stall(self):
        # Holds the connection until the client gives up on it.
        self.connection.settimeout(1)
        while True:
            try:
                if self.connection.recv(1 << 16) == b"":
                    break
            except socket.timeout:
                continue
            except OSError:
                break
        self.close_connection = True

    def handle_any(self):
        data = self.body()
        now = mode() if self.path.startswith(pod_path) else "pass"
        if now == "put500" and self.command != "PUT":
            now = "pass"
        note("%s %s %s" % (now, self.command, self.path))
        if now in ("500", "put500"):
            text = b"the Pod is failing on purpose\n"
            self.send_response(500)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            self.wfile.write(text)
            return
        if now == "reset":
            return self.reset()
        if now == "stall":
            return self.stall()
        headers = [(k, v) for k, v in self.headers.items() if k.lower() not in HOP_BY_HOP | {"content-length"}]
        headers.append(("Content-Length", str(len(data))))
        try:
            upstream = http.client.HTTPConnection("127.0.0.1", upstream_port, timeout=120)
            # putrequest and putheader keep repeated headers and their order.
            upstream.putrequest(self.command, self.path, skip_host=True, skip_accept_encoding=True)
            for key, value in headers:
                upstream.putheader(key, value)
            upstream.endheaders(data)
            answer = upstream.getresponse()
            content = answer.read()
            upstream.close()
        except OSError as error:
            text = ("the Solid server is not reachable: %s\n" % error).encode()
            self.send_response(502)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(text)))
            self.end_headers()
            self.wfile.write(text)
            return
        self.send_response_only(answer.status, answer.reason)
        for key, value in answer.getheaders():
            if key.lower() not in HOP_BY_HOP and key.lower() != "content-length":
                self.send_header(key, value)
        if self.command != "HEAD" and answer.status not in (204, 304):
            self.send_header("Content-Length", str(len(content)))
        elif answer.getheader("Content-Length") is not None:
            self.send_header("Content-Length", answer.getheader("Content-Length"))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(content)

    do_GET = do_HEAD = do_PUT = do_POST = do_PATCH = do_DELETE = do_OPTIONS = handle_any


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", port), Front)
threading.Thread(target=server.serve_forever, daemon=True).start()
# Ends itself once the script that started it is gone, like the server.
parent = os.getppid()
while os.getppid() == parent:
    time.sleep(1)
