#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the tests.

Serves the files of the folder given as the first argument and prints its port on the first
line of its output. Special paths:
  /hang             accepts the request and never answers
  /redirect/<path>  answers 302 with Location /<path>
  /redirect-ftp     answers 302 with an ftp:// Location
Ends by itself after the number of seconds given as the second argument (default 120).
"""
import http.server
import os
import sys
import threading
import time


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/hang":
            time.sleep(3600)
            return
        if self.path.startswith("/redirect/"):
            self.send_response(302)
            self.send_header("Location", "/" + self.path[len("/redirect/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path == "/redirect-ftp":
            self.send_response(302)
            self.send_header("Location", "ftp://127.0.0.1/updates/tandrevo_version.txt")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        user_agent = self.headers.get("User-Agent", "")
        with open(os.path.join(self.directory, "user_agent.log"), "a") as log:
            log.write(user_agent + "\n")
        super().do_GET()


def main():
    root = sys.argv[1]
    lifetime = float(sys.argv[2]) if len(sys.argv) > 2 else 120.0

    def handler(*args, **kwargs):
        return Handler(*args, directory=root, **kwargs)

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    threading.Timer(lifetime, lambda: os._exit(0)).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
