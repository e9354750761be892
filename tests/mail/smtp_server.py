"""Loopback SMTP server for the mail tests.

Usage: smtp_server.py MODE DIR [CERT KEY]
  MODE starttls   STARTTLS required before anything else, login required (user "player",
                  password "right-pass"), with the certificate CERT/KEY.
  MODE plain      no STARTTLS offered; a login would be taken over the bare connection.
Prints the port on the first line of stdout once it listens. Each received message is written
byte for byte to DIR/message-N.eml; every login attempt appends a line to DIR/logins.txt.
Stops when stdin closes or after 60 seconds, whichever comes first.
"""
import logging
import socket
import warnings
import ssl
import sys
import threading
from pathlib import Path

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

USER = b"player"
PASSWORD = b"right-pass"


class Handler:
    def __init__(self, out):
        self.out = out
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        (self.out / f"message-{self.count}.eml").write_bytes(envelope.original_content)
        return "250 OK"


def main():
    warnings.simplefilter("ignore")
    # The failure cases make the server log the handshakes they break; the tests check the outcome.
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    mode, out = sys.argv[1], Path(sys.argv[2])

    def authenticator(server, session, envelope, mechanism, auth_data):
        with open(out / "logins.txt", "a") as f:
            f.write(f"{mechanism} tls={session.ssl is not None}\n")
        ok = isinstance(auth_data, LoginPassword) and (auth_data.login, auth_data.password) == (
            USER,
            PASSWORD,
        )
        return AuthResult(success=ok, handled=False)

    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    options = dict(hostname="127.0.0.1", port=port, authenticator=authenticator,
                   auth_required=True)
    if mode == "starttls":
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        options.update(tls_context=context, require_starttls=True, auth_require_tls=True)
    else:
        options.update(auth_require_tls=False)
    controller = Controller(Handler(out), decode_data=False, **options)
    controller.start()
    print(port, flush=True)
    done = threading.Event()
    threading.Thread(target=lambda: (sys.stdin.read(), done.set()), daemon=True).start()
    done.wait(60)
    controller.stop()


if __name__ == "__main__":
    main()
