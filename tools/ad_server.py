#!/usr/bin/env python3
"""A loopback ad server for tests and for playing against.

It answers the game's three configuration posts and the blank check as a scenario file says, checks
that every post carries the seven form fields in their order, and logs each request as one JSON
line. It listens on 127.0.0.1 only and stops by itself after --max-seconds.

    tools/ad_server.py --scenario S.json [--port 0] [--log requests.jsonl] [--max-seconds 300]
                       [--cert CERT.pem --key KEY.pem]

With --cert and --key it speaks https.

It prints "listening on 127.0.0.1:PORT" once it is ready (port 0 picks a free port).

The scenario is a JSON object from path to an answer, or to a list of answers taken one per
request (the last one repeats). An answer is an object:
    body     text of the reply ("6#4#5"); "repeat": N makes it that text repeated to N bytes
    status   HTTP status (200)
    delay    seconds to wait before answering (0)
    drip     seconds between the body's bytes, sent one at a time (0: all at once)
    drop     true: close the connection without an answer
A path the scenario does not name gets 404.
"""
import argparse
import json
import socket
import ssl
import sys
import threading
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

FIELDS = ["id", "AppId", "appver", "osver", "model", "appname", "language"]
POST_PATHS = {"/sdk/banner.aspx", "/sdk/inter.aspx", "/sdk/reward.aspx"}


class State:
    def __init__(self, scenario, log_path):
        self.scenario = scenario
        self.counts = {}
        self.lock = threading.Lock()
        self.log = open(log_path, "a", encoding="utf-8") if log_path else None

    def answer_for(self, path):
        with self.lock:
            entry = self.scenario.get(path)
            if entry is None:
                return None
            n = self.counts.get(path, 0)
            self.counts[path] = n + 1
            if isinstance(entry, list):
                return entry[min(n, len(entry) - 1)] if entry else None
            return entry

    def record(self, item):
        line = json.dumps(item)
        with self.lock:
            if self.log:
                self.log.write(line + "\n")
                self.log.flush()
            else:
                print(line, flush=True)


def check_form(body):
    """The fields in order, or a problem."""
    try:
        pairs = urllib.parse.parse_qsl(body, keep_blank_values=True, strict_parsing=True)
    except ValueError as e:
        return None, "the body is no form: %s" % e
    names = [k for k, _ in pairs]
    if names != FIELDS:
        return pairs, "fields %s, expected %s" % (names, FIELDS)
    return pairs, None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "QuobbletAdServer"

    def log_message(self, fmt, *args):  # the JSON log replaces the default lines
        pass

    def handle_any(self, method):
        state = self.server.state
        path = urllib.parse.urlsplit(self.path).path
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        item = {"method": method, "path": path, "client_port": self.client_address[1]}
        problem = None
        if method == "POST":
            pairs, problem = check_form(raw)
            item["fields"] = pairs
            if path not in POST_PATHS:
                problem = problem or "no form post is expected here"
        elif path in POST_PATHS:
            problem = "a form post is expected here"
        if problem:
            item["problem"] = problem
            state.record(item)
            self.reply(400, b"bad request: " + problem.encode())
            return
        answer = state.answer_for(path)
        if answer is None:
            item["answer"] = 404
            state.record(item)
            self.reply(404, b"")
            return
        item["answer"] = {k: v for k, v in answer.items() if k != "body"}
        state.record(item)
        time.sleep(float(answer.get("delay", 0)))
        if answer.get("drop"):
            self.close_connection = True
            try:
                self.connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            return
        body = str(answer.get("body", "")).encode("utf-8")
        if "repeat" in answer and body:
            size = int(answer["repeat"])
            body = (body * (size // len(body) + 1))[:size]
        self.reply(int(answer.get("status", 200)), body, float(answer.get("drip", 0)))

    def reply(self, status, body, drip=0.0):
        try:
            self.send_response(status)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if drip > 0:
                for i in range(len(body)):
                    self.wfile.write(body[i:i + 1])
                    self.wfile.flush()
                    time.sleep(drip)
            else:
                self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the game gave up on this request

    def do_GET(self):
        self.handle_any("GET")

    def do_POST(self):
        self.handle_any("POST")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--port", type=int, default=8765)
    ap.add_argument("--log", default="")
    ap.add_argument("--max-seconds", type=float, default=300.0)
    ap.add_argument("--cert", default="")
    ap.add_argument("--key", default="")
    args = ap.parse_args()
    with open(args.scenario, encoding="utf-8") as f:
        scenario = json.load(f)
    if not isinstance(scenario, dict):
        sys.exit("the scenario must be a JSON object from path to answer")
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    server.state = State(scenario, args.log)
    timer = threading.Timer(args.max_seconds, server.shutdown)
    timer.daemon = True
    timer.start()
    print("listening on 127.0.0.1:%d" % server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
