"""Runs a transcript check with RUZO_SCREENSHOT set and fails when the program
left a screenshot: it must have drawn no frame.

    check_no_frame.py <png> <transcript.py arguments>
"""
import os
import subprocess
import sys

png = os.path.abspath(sys.argv[1])
if os.path.exists(png):
    os.remove(png)
env = dict(os.environ, RUZO_SCREENSHOT=png)
tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools")
code = subprocess.call([sys.executable, os.path.join(tools, "transcript.py")] + sys.argv[2:], env=env)
if os.path.exists(png):
    print("a frame was drawn: the program left %s" % png)
    code = 1
sys.exit(code)
