#!/usr/bin/env python3
"""FTP server for the upload tests: pyftpdlib on 127.0.0.1 on a free port.

Prints "PORT <n>" once it accepts connections. Keeps a JSON file of what it
saw (logins, most sessions and most uploads at once) for the tests to read.
"""
import argparse
import json
import os
import sys
import threading
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.servers import ThreadedFTPServer


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--root", required=True)
    p.add_argument("--user", default="tester")
    p.add_argument("--password", default="secret")
    p.add_argument("--locked", action="append", default=[],
                   help="folder below the root where nothing may be written")
    p.add_argument("--throttle", type=int, default=0, help="bytes per second per upload")
    p.add_argument("--anonymous", action="store_true")
    p.add_argument("--stats", required=True)
    p.add_argument("--no-mlsd", action="store_true", help="answer MLSD with 500")
    p.add_argument("--store-wire", action="store_true",
                   help="store ASCII uploads as they come, without turning CR LF into LF")
    p.add_argument("--greet", type=int, default=-1,
                   help="greet only this many sessions; later ones are accepted and never answered")
    args = p.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    if args.anonymous:
        authorizer.add_anonymous(args.root, perm="elradfmwMT")
    for folder in args.locked:
        path = os.path.join(args.root, folder)
        os.makedirs(path, exist_ok=True)
        authorizer.override_perm(args.user, path, perm="elr", recursive=True)
        if args.anonymous:
            authorizer.override_perm("anonymous", path, perm="elr", recursive=True)

    lock = threading.Lock()
    stats = {"logins": 0, "failed_logins": 0, "sessions": 0, "max_sessions": 0,
             "uploads": 0, "max_uploads": 0, "stored": 0, "greeted": 0, "unanswered": 0}

    def save():
        tmp = args.stats + ".tmp"
        with open(tmp, "w") as f:
            json.dump(stats, f)
        os.replace(tmp, args.stats)

    class Handler(FTPHandler):
        def handle(self):
            with lock:
                greeted = args.greet < 0 or stats["greeted"] < args.greet
                if greeted:
                    stats["greeted"] += 1
                else:
                    stats["unanswered"] += 1
                save()
            if greeted:
                super().handle()

        def on_connect(self):
            with lock:
                stats["sessions"] += 1
                stats["max_sessions"] = max(stats["max_sessions"], stats["sessions"])
                save()

        def on_disconnect(self):
            with lock:
                stats["sessions"] -= 1
                save()

        def on_login(self, username):
            with lock:
                stats["logins"] += 1
                save()

        def on_login_failed(self, username, password):
            with lock:
                stats["failed_logins"] += 1
                save()

        def ftp_STOR(self, file, mode="w"):
            with lock:
                stats["uploads"] += 1
                stats["max_uploads"] = max(stats["max_uploads"], stats["uploads"])
                save()
            self._counted_upload = True
            return super().ftp_STOR(file, mode)

        def _upload_ended(self):
            if getattr(self, "_counted_upload", False):
                self._counted_upload = False
                with lock:
                    stats["uploads"] -= 1
                    save()

        def on_file_received(self, file):
            with lock:
                stats["stored"] += 1
            self._upload_ended()

        def on_incomplete_file_received(self, file):
            self._upload_ended()

        def ftp_MLSD(self, path):
            if args.no_mlsd:
                self.respond("500 Command not understood.")
                return
            return super().ftp_MLSD(path)

    if args.throttle > 0:
        # Each session has a thread of its own (below), so sleeping after a
        # read slows this upload alone, evenly.
        class SlowDTP(DTPHandler):
            ac_in_buffer_size = 4096

            def handle_read(self):
                before = self.tot_bytes_received
                super().handle_read()
                got = self.tot_bytes_received - before
                if got > 0:
                    time.sleep(got / float(args.throttle))

            handle_read_event = handle_read

        Handler.dtp_handler = SlowDTP
    if args.store_wire:
        # What most servers do by default: the bytes as they came, whatever
        # the transfer type.
        base_dtp = Handler.dtp_handler

        class WireDTP(base_dtp):
            def enable_receiving(self, type, cmd):
                super().enable_receiving(type, cmd)
                self._data_wrapper = None

        Handler.dtp_handler = WireDTP
    Handler.authorizer = authorizer
    Handler.banner = "upload test server ready"
    Handler.auth_failed_timeout = 0.05

    # One thread per session: the single-threaded server stalls now and then
    # when several clients use active mode at once.
    server = ThreadedFTPServer(("127.0.0.1", 0), Handler)
    save()
    port = server.socket.getsockname()[1]
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()
    server.serve_forever()


if __name__ == "__main__":
    main()
