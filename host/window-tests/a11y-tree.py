"""One reading of the program's window through the accessibility bus (Atspi), as a screen
reader sees it. Run by a11y-bus.sh with the system's python (the one with the GObject
bindings). Each reading is a new client, because a client caches the tree it has read and the
page draws its screen only once its core has loaded.

Usage: a11y-tree.py more|last. Exit status 3 with "more" asks for another reading (the screen
is not drawn yet); otherwise prints ok/FAIL lines and "N passed, N failed", status 1 on a
failure."""
import sys

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi  # noqa: E402


def walk(node, found):
    """Role and name of every node below node (a few thousand at most)."""
    if node is None or len(found) > 5000:
        return found
    found.append((node.get_role_name(), node.get_name() or ''))
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), found)
    return found


def window_tree():
    """The application name and the nodes of the frame titled Ravn Generator."""
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        for j in range(app.get_child_count()):
            frame = app.get_child_at_index(j)
            if frame is not None and frame.get_role_name() == 'frame' and frame.get_name() == 'Ravn Generator':
                return app.get_name(), walk(frame, [])
    return None, []


try:
    app, nodes = window_tree()
except Exception:  # the tree changed while it was read
    app, nodes = None, []
drawn = ('push button', 'Generate') in nodes
if not drawn and sys.argv[1:] != ['last']:
    sys.exit(3)
checks = [
    (f'window "Ravn Generator" of {app} on the accessibility bus', app is not None),
    ('the page is a web document in the tree', ('document web', 'Ravn Generator') in nodes),
    ('the menu entries are buttons with their titles', sum(1 for r, n in nodes if r == 'push button' and 'Nicknames' in n) == 1),
    ('the screen heading is a heading', ('heading', 'Nicknames') in nodes),
    ('the main action is a button named Generate', drawn),
]
failed = 0
for name, good in checks:
    print(('ok   ' if good else 'FAIL ') + name)
    failed += not good
if failed:
    print('tree:', nodes[:40])
print(f'{len(checks) - failed} passed, {failed} failed')
sys.exit(1 if failed else 0)
