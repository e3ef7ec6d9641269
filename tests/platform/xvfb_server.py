"""An Xvfb server on a display it picks itself (-displayfd), so that checks running at once never
share one. For the Xvfb checks beside this file."""
import os
import subprocess


def start_xvfb(width, height, stderr=subprocess.DEVNULL):
    """Starts Xvfb at width x height; returns (the server, its display number as text, "" when it
    did not start). -noreset: SDL's probe of the display closes its connection, and a server left
    without clients would reset under the game's next one."""
    r, w = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "%dx%dx24" % (width, height),
                               "-nolisten", "tcp", "-noreset"], pass_fds=[w], stdout=subprocess.DEVNULL, stderr=stderr)
    os.close(w)
    # The number and its newline come in two writes; closing the pipe between them ends the server.
    display = b""
    while not display.endswith(b"\n"):
        part = os.read(r, 16)
        if not part:
            break
        display += part
    os.close(r)
    return server, display.decode().strip()
