#!/usr/bin/env python3
"""A mail server for the mail channel's tests: SMTP on 127.0.0.1 (aiosmtpd),
on a free port that it prints as its first line of output. Each message it
takes is written to the folder given, as message-N.eml: a "X-Envelope-To:"
line for each envelope recipient, then the data as it came. A recipient
named with --refuse is answered 550, so the client has a reason to tell.
Runs until its standard input closes or it is ended."""

import argparse
import asyncio
import os
import sys

from aiosmtpd.smtp import SMTP


class Keeper:
    def __init__(self, folder, refused):
        self.folder = folder
        self.refused = {address.lower() for address in refused}
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.refused:
            return "550 5.1.1 <%s>: no such pager here" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        path = os.path.join(self.folder, "message-%d.eml" % self.count)
        head = b"".join(b"X-Envelope-To: " + to.encode() + b"\r\n" for to in envelope.rcpt_tos)
        data = envelope.original_content or envelope.content
        if isinstance(data, str):
            data = data.encode("utf-8")
        with open(path + ".part", "wb") as kept:
            kept.write(head + data)
        os.replace(path + ".part", path)
        return "250 Message accepted"


async def serve(args):
    keeper = Keeper(args.folder, args.refuse)
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(keeper), host="127.0.0.1", port=0)
    print(server.sockets[0].getsockname()[1], flush=True)
    # The test ends the server by closing its standard input (or by ending it).
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    await reader.read()
    server.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--folder", required=True, help="where the messages taken are written")
    parser.add_argument("--refuse", action="append", default=[], help="a recipient answered 550")
    asyncio.run(serve(parser.parse_args()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
