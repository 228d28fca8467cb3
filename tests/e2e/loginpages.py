"""Login pages served on 127.0.0.1 for the browser tests: one page for every address but the
ones the test names, and the forms posted to it, kept for the test to read. The server runs in a
thread of the test and stops with it."""

import http.server
import threading
import urllib.parse


class LoginPages:
    def __init__(self, page, others=None):
        self.posted = []
        pages = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                body = (others or {}).get(self.path.split("?")[0], page)
                self.answer(body.encode(), "text/html; charset=utf-8")

            def do_POST(self):
                length = int(self.headers.get("Content-Length", 0))
                pages.posted.append((self.headers.get("Host"), urllib.parse.parse_qs(
                    self.rfile.read(length).decode(), keep_blank_values=True)))
                self.answer(b"<!doctype html><title>Done</title><p>Signed in", "text/html")

            def answer(self, body, kind):
                self.send_response(200)
                self.send_header("Content-Type", kind)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *arguments):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.port = self.server.server_address[1]

    def stop(self):
        self.server.shutdown()
