#!/usr/bin/env python3
"""Runs a program from its own folder and compares its output with a transcript.

The expected file holds the standard output line by line. Inside a line,
{{regex}} matches a Python regular expression (for pointer values, times and
paths); everything else matches literally. A line that is exactly {{...}}
matches any number of lines (as few as possible).

Standard input (--stdin):
  absent or @eof       end of input at once (/dev/null)
  @after=S:TEXT        a pipe that stays open S seconds, then receives TEXT
                       (\\n escapes allowed) and closes; the run fails when
                       the program has ended before TEXT was due
  @open=S              a pipe that stays open S seconds, then closes
  <path>               the file's contents

Trace (--trace FILE --trace-expect EXPECTED): the program runs with
RUZO_TRACE=FILE (removed first); the file's lines must then match EXPECTED,
with the same patterns as standard output.

Screenshot (--screenshot PNG --picture CHECK): the program runs with
RUZO_SCREENSHOT=PNG (removed first); after the transcript check,
`python3 CHECK PNG` runs with this folder on PYTHONPATH (see picture.py).
The run fails when the program leaves no PNG or the check fails.
"""
import argparse
import difflib
import os
import re
import subprocess
import sys
import threading
import time


def line_matches(pattern, line):
    parts = re.split(r"\{\{(.*?)\}\}", pattern)
    regex = "".join(re.escape(p) if i % 2 == 0 else "(?:%s)" % p for i, p in enumerate(parts))
    return re.fullmatch(regex, line) is not None


def match(expected, actual):
    """Matches lines with {{...}} as a lazy any-lines wildcard."""
    memo = {}

    def go(i, j):
        key = (i, j)
        if key in memo:
            return memo[key]
        if i == len(expected):
            ok = j == len(actual)
        elif expected[i] == "{{...}}":
            ok = any(go(i + 1, k) for k in range(j, len(actual) + 1))
        else:
            ok = j < len(actual) and line_matches(expected[i], actual[j]) and go(i + 1, j + 1)
        memo[key] = ok
        return ok

    sys.setrecursionlimit(100000)
    return go(0, 0)


def feed(proc, delay, text, state=None):
    """Sends text after delay, then closes; state["ended early"] tells
    whether the program had ended by then."""
    try:
        time.sleep(delay)
        if state is not None:
            state["ended early"] = proc.poll() is not None
        if text:
            proc.stdin.write(text.encode())
            proc.stdin.flush()
    except (BrokenPipeError, OSError):
        pass
    finally:
        try:
            proc.stdin.close()
        except OSError:
            pass


def collect(proc):
    """Reads both outputs to their end and waits, leaving stdin to feed().

    (Popen.communicate would close a piped stdin at once, so a program
    waiting for input would see its end straight away.)
    """
    chunks = {}

    def read(name, stream):
        chunks[name] = stream.read()

    readers = [threading.Thread(target=read, args=(n, s)) for n, s in (("out", proc.stdout), ("err", proc.stderr))]
    for r in readers:
        r.start()
    proc.wait()
    for r in readers:
        r.join()
    return chunks["out"], chunks["err"]


def compare(what, expect_file, actual):
    """Matches lines against an expected file; prints a diff when they differ."""
    with open(expect_file, encoding="utf-8") as f:
        expected = f.read().splitlines()
    if match(expected, actual):
        return True
    print("%s differs from %s:" % (what, expect_file))
    for d in difflib.unified_diff(expected, actual, "expected", "actual", lineterm=""):
        print(d)
    return False


def check_picture(check, png):
    """Runs a picture check script on the screenshot; True when it passes."""
    if not os.path.isfile(png):
        print("no screenshot: the program left nothing at %s" % png)
        return False
    env = dict(os.environ)
    tools = os.path.dirname(os.path.abspath(__file__))
    env["PYTHONPATH"] = os.pathsep.join(p for p in (tools, env.get("PYTHONPATH")) if p)
    result = subprocess.run([sys.executable, os.path.abspath(check), png], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    sys.stdout.write(result.stdout.decode(errors="replace"))
    if result.returncode != 0:
        print("picture check %s failed on %s" % (os.path.basename(check), png))
        return False
    print("picture check %s passes on %s" % (os.path.basename(check), png))
    return True


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--expect", required=True)
    ap.add_argument("--stdin", default="@eof")
    ap.add_argument("--exit", type=int, default=0)
    ap.add_argument("--stderr")
    ap.add_argument("--trace")
    ap.add_argument("--trace-expect")
    ap.add_argument("--screenshot")
    ap.add_argument("--picture")
    ap.add_argument("args", nargs="*")
    a = ap.parse_args()

    program = os.path.abspath(a.program)
    cwd = os.path.dirname(program)
    stdin_arg, delay, text = subprocess.DEVNULL, None, ""
    if a.stdin.startswith("@after="):
        s, _, text = a.stdin[len("@after="):].partition(":")
        delay, text = float(s), text.encode().decode("unicode_escape")
        stdin_arg = subprocess.PIPE
    elif a.stdin.startswith("@open="):
        delay, stdin_arg = float(a.stdin[len("@open="):]), subprocess.PIPE
    elif a.stdin != "@eof":
        stdin_arg = open(a.stdin, "rb")

    env = dict(os.environ)
    # Files the program writes for the checks: fresh ones for each run.
    for check, output, variable in ((a.picture, "screenshot", "RUZO_SCREENSHOT"),
                                    (a.trace_expect, "trace", "RUZO_TRACE")):
        if not check:
            continue
        path = getattr(a, output)
        if not path:
            ap.error("the %s check needs --%s" % (output, output))
        path = os.path.abspath(path)
        setattr(a, output, path)
        if os.path.exists(path):
            os.remove(path)
        env[variable] = path

    proc = subprocess.Popen([program] + a.args, cwd=cwd, stdin=stdin_arg, env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    fed = {}
    if delay is not None:
        feeder = threading.Thread(target=feed, args=(proc, delay, text, fed), daemon=True)
        feeder.start()
        out, err = collect(proc)
        if a.stdin.startswith("@after="):
            feeder.join()
    else:
        out, err = proc.communicate()
    out = out.decode(errors="replace")
    err = err.decode(errors="replace")

    ok = compare("standard output", a.expect, out.splitlines())
    if a.stderr is not None:
        ok = compare("standard error", a.stderr, err.splitlines()) and ok
    if a.trace_expect:
        traced = []
        if os.path.isfile(a.trace):
            with open(a.trace, encoding="utf-8", errors="replace") as f:
                traced = f.read().splitlines()
        ok = compare("the trace " + a.trace, a.trace_expect, traced) and ok
    if fed.get("ended early") and a.stdin.startswith("@after="):
        ok = False
        print("the program ended before its input came (%s)" % a.stdin)
    if proc.returncode != a.exit:
        ok = False
        print("exit code %d, expected %d" % (proc.returncode, a.exit))
    if a.picture:
        ok = check_picture(a.picture, a.screenshot) and ok
    if not ok:
        print("--- standard error ---")
        print(err)
        return 1
    print("transcript matches %s" % os.path.basename(a.expect))
    return 0


if __name__ == "__main__":
    sys.exit(main())
