#!/usr/bin/env python3
"""Plays volley_physics from an input script and checks the game it played.

Runs the program from its folder with the script (RUZO_INPUT_SCRIPT), the
trace (RUZO_TRACE) and OpenAL's loopback device, then checks:
  - exit code 0 and standard output against the expected skeleton
    (tests/tools/transcript.py patterns), standard error empty;
  - misses: every "P1/P2 Missed entirely" serves again, and the score
    labels (traced as "gui text <label> <text>") count the points: player 1
    scores on "P2 Missed entirely", player 2 on "P1 Missed entirely";
  - R: every "Key pressed: 19" serves at once and scores nothing;
  - boosting: "Boosting is ON " once a frame while B is held, then OFF;
  - contacts: each "Collision ball with Wall" / "... Paddle" log line plays
    plink.wav / ding.wav, traced at the ball's position (near a wall, near
    a paddle).

usage: check_played.py PROGRAM SCRIPT EXPECTED WORKDIR
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import transcript  # noqa: E402

SERVE = re.compile(r"V Dir: [23] H Dir: [01] Angle: [0-9.]+$")
PLAY = re.compile(r"audio play \.\./\.\./media/audio/(ding|plink)\.wav at (\S+) (\S+) (\S+)$")
LABEL = re.compile(r"gui text (Scores_Player[12]) (.*)$")


class Failed(Exception):
    pass


def check(condition, text):
    if not condition:
        raise Failed(text)


def run(program, script, workdir):
    trace = os.path.join(workdir, "played.trace")
    if os.path.exists(trace):
        os.remove(trace)
    env = dict(os.environ, RUZO_INPUT_SCRIPT=os.path.abspath(script), RUZO_TRACE=trace,
               RUZO_AUDIO_DEVICE="loopback", RUZO_QUIT_AFTER="60")
    proc = subprocess.run([os.path.abspath(program)], cwd=os.path.dirname(os.path.abspath(program)), env=env,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=110)
    lines = []
    if os.path.exists(trace):
        with open(trace, encoding="utf-8") as f:
            lines = f.read().splitlines()
    return proc, proc.stdout.decode(errors="replace").splitlines(), lines


def check_game(out, trace):
    # Serves: after every miss and every R, the next line is the serve.
    misses = {"P1": 0, "P2": 0}
    presses = 0
    for i, line in enumerate(out):
        m = re.fullmatch(r"(P[12]) Missed entirely", line)
        if m:
            misses[m.group(1)] += 1
        if line == "Key pressed: 19":
            presses += 1
        if m or line == "Key pressed: 19":
            check(i + 1 < len(out) and SERVE.match(out[i + 1]),
                  "line %d (%s) is not followed by a serve but by %r" % (i + 1, line, out[i + 1:i + 2]))
    check(presses >= 10, "only %d R presses reached the game" % presses)
    check(misses["P1"] + misses["P2"] >= 1, "no ball passed a paddle")

    # The labels: "Volley 1: 0" and "Volley 2: 0" at the start, then both
    # rewritten after each miss and never otherwise (R scores nothing).
    labels = [LABEL.match(line).groups() for line in trace if LABEL.match(line)]
    check(labels[:2] == [("Scores_Player1", "Volley 1: 0"), ("Scores_Player2", "Volley 2: 0")],
          "the labels do not start at 0: %s" % labels[:2])
    total = misses["P1"] + misses["P2"]
    check(len(labels) == 2 + 2 * total,
          "%d label texts for %d misses: labels change only on a miss" % (len(labels), total))
    final = dict(labels)
    check(final["Scores_Player1"] == "Volley 1: %d" % misses["P2"],
          "player 1's label reads %r after %d misses of paddle 2" % (final["Scores_Player1"], misses["P2"]))
    check(final["Scores_Player2"] == "Volley 2: %d" % misses["P1"],
          "player 2's label reads %r after %d misses of paddle 1" % (final["Scores_Player2"], misses["P1"]))
    check(any(text.endswith(": 1") for _, text in labels), "no label ever read 1")

    # Boosting: a line per frame while B was held (half a second).
    on = out.count("Boosting is ON ")
    check(on >= 5, "B held for half a second wrote %d 'Boosting is ON ' lines" % on)
    check(out.count("Boosting is OFF ") >= 1, "U did not turn boosting off")

    # Contacts and their sounds at the ball.
    plays = [PLAY.match(line) for line in trace if PLAY.match(line)]
    walls = out.count("ruzo: Collision ball with Wall")
    paddles = out.count("ruzo: Collision ball with Paddle")
    check(walls >= 1, "the ball never touched a wall")
    check(walls == sum(1 for p in plays if p.group(1) == "plink"),
          "%d wall contacts but %d plinks" % (walls, sum(1 for p in plays if p.group(1) == "plink")))
    check(paddles == sum(1 for p in plays if p.group(1) == "ding"),
          "%d paddle contacts but %d dings" % (paddles, sum(1 for p in plays if p.group(1) == "ding")))
    for p in plays:
        x, y, z = (float(v) for v in p.groups()[1:])
        # The ball's node as the previous frame left it: within a frame's
        # travel of the contact.
        check(abs(y - 1) < 0.5, "%s played at height %.2f" % (p.group(1), y))
        if p.group(1) == "plink":
            check(3.0 < abs(z) < 6.0 and abs(x) < 10.5, "plink away from the walls at %.2f %.2f %.2f" % (x, y, z))
        else:
            check(5.5 < abs(x) < 10.5, "ding away from the paddles at %.2f %.2f %.2f" % (x, y, z))
    return "%d misses (P1 %d, P2 %d), %d R presses, %d wall and %d paddle contacts, %d boosted frames" % (
        total, misses["P1"], misses["P2"], presses, walls, paddles, on)


def main(program, script, expected, workdir):
    proc, out, trace = run(program, script, workdir)
    err = proc.stderr.decode(errors="replace")
    ok = True
    if proc.returncode != 0:
        print("exit code %d, expected 0" % proc.returncode)
        ok = False
    with open(expected, encoding="utf-8") as f:
        skeleton = f.read().splitlines()
    if not transcript.match(skeleton, out):
        print("standard output does not match %s" % expected)
        ok = False
    if err.strip():
        print("standard error is not empty:")
        print(err)
        ok = False
    try:
        print(check_game(out, trace))
    except Failed as e:
        print("the game did not play as it should: %s" % e)
        ok = False
    if not ok:
        print("--- standard output ---")
        print("\n".join(out))
        return 1
    print("played game checks out")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
