"""The program's window on the accessibility bus (Atspi), as a screen reader sees it. Run by
a11y-bus.sh with the system's python (the one with the GObject bindings).

Usage:
  a11y-tree.py address     asks the session bus for the accessibility bus (org.a11y.Bus starts
                           it on demand) and prints its address
  a11y-tree.py more|last   one reading of the tree. Each reading is a new client, because a
                           client caches the tree it has read and the page draws its screen only
                           once its core has loaded. With "more", status 3 asks for another
                           reading (the screen is not drawn yet); otherwise prints ok/FAIL lines
                           and "N passed, N failed", status 1 on a failure.
"""
import sys

import gi

gi.require_version('Atspi', '2.0')
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# Method calls wait up to 10 s and a starting application up to 60 s (the defaults, under a
# second, time out on a loaded machine while the web process lays out the page).
CALL_TIMEOUT_MS = 10_000
STARTUP_TIMEOUT_MS = 60_000
# The page's tree has a few hundred nodes; a bound keeps a runaway walk finite.
MAX_NODES = 5000


def bus_address():
    """The accessibility bus of the session bus in DBUS_SESSION_BUS_ADDRESS."""
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                              GLib.VariantType.new('(s)'), Gio.DBusCallFlags.NONE, CALL_TIMEOUT_MS, None)
    return reply.unpack()[0]


def walk(node, found):
    """Role and name of every node below node, in document order."""
    if node is None or len(found) >= MAX_NODES:
        return found
    found.append((node.get_role_name(), node.get_name() or ''))
    for i in range(node.get_child_count()):
        walk(node.get_child_at_index(i), found)
    return found


def window_tree():
    """The names of the applications on the bus, and the name of the one with a frame titled
    Ravn Generator with the nodes of that frame (None and [] when there is none)."""
    desktop = Atspi.get_desktop(0)
    apps = []
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is None:
            continue
        apps.append(app.get_name())
        for j in range(app.get_child_count()):
            frame = app.get_child_at_index(j)
            if frame is not None and frame.get_role_name() == 'frame' and frame.get_name() == 'Ravn Generator':
                return apps, app.get_name(), walk(frame, [])
    return apps, None, []


def reading(last):
    Atspi.set_timeout(CALL_TIMEOUT_MS, STARTUP_TIMEOUT_MS)
    error = None
    try:
        apps, app, nodes = window_tree()
    except GLib.Error as e:  # a node went away while it was read, or the program is busy
        apps, app, nodes, error = [], None, [], e.message
    drawn = ('push button', 'Generate') in nodes
    if not drawn and not last:
        return 3
    checks = [
        (f'window "Ravn Generator" of {app} on the accessibility bus', app is not None),
        ('the page is a web document in the tree', ('document web', 'Ravn Generator') in nodes),
        ('the menu entries are buttons with their titles',
         sum(1 for r, n in nodes if r == 'push button' and 'Nicknames' in n) == 1),
        ('the screen heading is a heading', ('heading', 'Nicknames') in nodes),
        ('the main action is a button named Generate', drawn),
    ]
    failed = 0
    for name, good in checks:
        print(('ok   ' if good else 'FAIL ') + name)
        failed += not good
    if failed:
        print('applications on the bus:', apps)
        print('tree:', nodes[:40])
        if error:
            print('reading failed:', error)
    print(f'{len(checks) - failed} passed, {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    mode = sys.argv[1:]
    if mode == ['address']:
        print(bus_address())
        sys.exit(0)
    if mode not in (['more'], ['last']):
        sys.exit(__doc__)
    sys.exit(reading(mode == ['last']))
