#!/usr/bin/env python3
"""Runs netpacket_demo with a key arriving after about 4 seconds and checks
its transcript, and that the broadcast reached exactly the clients the
server counted: "server:broadcastHello() N client(s)" is followed by N
packet lines, each with an empty line after it, before the clients stop.

Usage: check_broadcast.py PROGRAM EXPECTED_TRANSCRIPT
"""
import os
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import transcript  # noqa: E402


def main():
    program, expected_file = os.path.abspath(sys.argv[1]), sys.argv[2]
    proc = subprocess.Popen([program], cwd=os.path.dirname(program), stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    threading.Thread(target=transcript.feed, args=(proc, 4.0, "x"), daemon=True).start()
    out, err = transcript.collect(proc)
    lines = out.decode(errors="replace").splitlines()
    errors = []
    with open(expected_file, encoding="utf-8") as f:
        if not transcript.match(f.read().splitlines(), lines):
            errors.append("standard output does not match %s" % expected_file)
    counts = [int(m.group(1)) for m in (re.fullmatch(r"server:broadcastHello\(\) (\d+) client\(s\)", l)
                                         for l in lines) if m]
    if len(counts) != 1:
        errors.append("expected one broadcast line, found %d" % len(counts))
    else:
        packet = "  client 0 packet(size=6) on channel 0"
        received = [i for i, l in enumerate(lines) if l == packet]
        if len(received) != counts[0]:
            errors.append("%d client(s) counted, %d packet line(s)" % (counts[0], len(received)))
        if any(i + 1 >= len(lines) or lines[i + 1] != "" for i in received):
            errors.append("a packet line without the empty line after it")
    if err:
        errors.append("standard error is not empty")
    if proc.returncode != 0:
        errors.append("exit code %d" % proc.returncode)
    if errors:
        print("\n".join(errors))
        print("--- standard output ---\n" + out.decode(errors="replace"))
        print("--- standard error ---\n" + err.decode(errors="replace"))
        return 1
    print("broadcast reached %d client(s)" % counts[0])
    return 0


if __name__ == "__main__":
    sys.exit(main())
