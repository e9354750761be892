"""The real mouse and keyboard of the X display (XTest), for the tests that work the game's window,
and the environment those runs of the game get."""
import ctypes
import os
import shutil
import time


def isolated_env(out_dir, name):
    """The environment for one run of the game: its data (the app folder SDL gives, with the
    picture cache in it), cache and settings folders of its own, empty, so that neither the
    machine's own folders nor an earlier run decides what the run does."""
    env = dict(os.environ)
    for var, sub in (("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache"),
                     ("XDG_CONFIG_HOME", "config")):
        path = os.path.join(out_dir, name + "-" + sub)
        shutil.rmtree(path, ignore_errors=True)
        os.makedirs(path)
        env[var] = path
    return env


class XTest:
    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.dpy = self.x11.XOpenDisplay(None)
        if not self.dpy:
            raise RuntimeError("no X display (run under xvfb-run)")
        for f in (self.xtst.XTestFakeMotionEvent, self.xtst.XTestFakeButtonEvent,
                  self.xtst.XTestFakeKeyEvent, self.x11.XFlush, self.x11.XKeysymToKeycode,
                  self.x11.XSetInputFocus):
            f.argtypes = None
        self.x11.XStringToKeysym.restype = ctypes.c_ulong

    def flush(self):
        self.x11.XFlush(ctypes.c_void_p(self.dpy))

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(ctypes.c_void_p(self.dpy), -1, x, y, 0)
        self.flush()

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(ctypes.c_void_p(self.dpy), 1, 1 if down else 0, 0)
        self.flush()

    def key(self, name, down):
        sym = self.x11.XStringToKeysym(name.encode())
        code = self.x11.XKeysymToKeycode(ctypes.c_void_p(self.dpy), ctypes.c_ulong(sym))
        self.xtst.XTestFakeKeyEvent(ctypes.c_void_p(self.dpy), code, 1 if down else 0, 0)
        self.flush()

    def tap_key(self, name, hold=0.05):
        self.key(name, True)
        time.sleep(hold)
        self.key(name, False)

    def focus(self, to_game):
        """Takes the keyboard focus away from every window (the game's window loses it) or gives
        it back to the window under the pointer, as a window manager would."""
        none, pointer_root, revert_to_parent = 0, 1, 2
        self.x11.XSetInputFocus(ctypes.c_void_p(self.dpy), ctypes.c_ulong(pointer_root if to_game else none),
                                revert_to_parent, 0)
        self.flush()
