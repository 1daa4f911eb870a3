#!/usr/bin/python3
# Reads the accessibility tree of the running applications over AT-SPI, as a screen
# reader does (system python3: it needs gi and pyatspi).
#
#   atspi_reader.py focus [application]   the control the keyboard is on: the deepest
#                                         focused node, "role|name|state,state,..."
#   atspi_reader.py tree [application]    every node, indented, "role|name|states"
#
# Only applications whose name contains [application] are read. Exit status 1, with
# nothing printed, when nothing is focused.
import sys

import pyatspi

# The states a test asks about; the others are left out of what is printed.
STATES = {
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_CHECKABLE: "checkable",
    pyatspi.STATE_EXPANDED: "expanded",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_SELECTED: "selected",
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_ACTIVE: "active",
}
# Bounds the walk: a tree deeper or wider than this is not a view of ours.
MAX_DEPTH = 60
MAX_CHILDREN = 500


def describe(node):
    states = node.getState()
    held = [name for state, name in STATES.items() if states.contains(state)]
    try:
        action = node.queryAction()
        held += ["action:" + action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        pass
    return "%s|%s|%s" % (node.getRoleName(), node.name or "", ",".join(held))


def children(node):
    for i in range(min(node.childCount, MAX_CHILDREN)):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield child


def applications(wanted):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        if wanted in (app.name or ""):
            yield app


def deepest_focused(node, depth=0):
    # A focus scope (a dialog, a page) is focused together with the control inside
    # it: the control a person is on is the deepest focused node.
    found = node if node.getState().contains(pyatspi.STATE_FOCUSED) else None
    if depth >= MAX_DEPTH:
        return found
    for child in children(node):
        if not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        deeper = deepest_focused(child, depth + 1)
        if deeper is not None:
            found = deeper
    return found


def print_tree(node, depth=0):
    print("  " * depth + describe(node))
    if depth < MAX_DEPTH:
        for child in children(node):
            print_tree(child, depth + 1)


def main(argv):
    command = argv[1] if len(argv) > 1 else "focus"
    wanted = argv[2] if len(argv) > 2 else ""
    if command == "tree":
        for app in applications(wanted):
            print_tree(app)
        return 0
    if command == "focus":
        for app in applications(wanted):
            node = deepest_focused(app)
            if node is not None:
                print(describe(node))
                return 0
        return 1
    print("unknown command: " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
