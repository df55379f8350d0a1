#!/usr/bin/env python3
"""A small SMTP server on 127.0.0.1 for the tests (aiosmtpd).

Prints its port on the first line of its output. Every accepted message is written into the
folder given as the first argument: <n>.eml holds the bytes as received, <n>.envelope the
envelope sender on its first line and one recipient per further line.
Options:
  --auth USER:PASSWORD   require a login with these credentials (offered without TLS)
  --tls CERT KEY         TLS from the first byte with this certificate
  --starttls CERT KEY    offer STARTTLS with this certificate
  --silent               accept connections and never say anything
  --lifetime SECONDS     end by itself after this time (default 120)
"""
import argparse
import asyncio
import os
import socket
import ssl
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".envelope", "w") as f:
            f.write("\n".join([envelope.mail_from] + list(envelope.rcpt_tos)) + "\n")
        return "250 OK"


def authenticator(user, password):
    def check(server, session, envelope, mechanism, auth_data):
        ok = (auth_data.login.decode() == user and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False)
    return check


def context(cert, key):
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    return ctx


def serve_silently(lifetime):
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    print(listener.getsockname()[1], flush=True)
    held = []
    while True:
        connection, _ = listener.accept()
        held.append(connection)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--auth")
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--starttls", nargs=2)
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args()

    threading.Timer(args.lifetime, lambda: os._exit(0)).start()
    if args.silent:
        serve_silently(args.lifetime)
        return

    handler = Recorder(args.folder)
    options = {"decode_data": False, "hostname": "localhost"}
    if args.auth:
        user, password = args.auth.split(":", 1)
        warnings.simplefilter("ignore")  # a login without TLS is what the tests want
        options.update(authenticator=authenticator(user, password), auth_required=True,
                       auth_require_tls=False)
    if args.starttls:
        options.update(tls_context=context(*args.starttls), require_starttls=False)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(
        lambda: SMTP(handler, **options), "127.0.0.1", 0,
        ssl=context(*args.tls) if args.tls else None))
    print(server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
