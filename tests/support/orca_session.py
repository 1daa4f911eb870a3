#!/usr/bin/python3
# Runs Debian's Orca (/usr/bin/orca, with its own arguments) for a test's display, as
# the user's Orca runs, with two differences a test needs:
# - its debug file is written line by line, so what it speaks can be read as it speaks
#   (Orca leaves the file block-buffered: lines would come in bursts of 8 KB);
# - it runs beside any other Orca on this machine (a developer's, another test's):
#   Orca refuses to start while another process named "orca" runs as this user, and
#   names its own process so. Each test's Orca has its own buses and display.
import importlib.machinery
import importlib.util
import sys

ORCA = "/usr/bin/orca"


def line_buffered_open(file, mode="r", *args, **kwargs):
    if "w" in mode and not args and "buffering" not in kwargs:
        kwargs["buffering"] = 1
    return open(file, mode, *args, **kwargs)


def main():
    loader = importlib.machinery.SourceFileLoader("orca_launcher", ORCA)
    spec = importlib.util.spec_from_loader("orca_launcher", loader)
    launcher = importlib.util.module_from_spec(spec)
    loader.exec_module(launcher)
    launcher.open = line_buffered_open
    launcher.otherOrcas = lambda: []
    launcher.setProcessName = lambda name: None
    sys.argv[0] = ORCA
    return launcher.main()


if __name__ == "__main__":
    sys.exit(main())
