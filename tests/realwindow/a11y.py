#!/usr/bin/python3
"""The program's controls as the accessibility bus (AT-SPI) shows them to an assistive tool: every
named control carries its control name as its accessible description, so a test finds "BitBtn1J"
the way a screen reader would, then clicks it with xdotool where it is on the screen.

  a11y.py bus                          start the accessibility bus (before the programs start)
  a11y.py where PID NAME [SECONDS]     "x y w h" of the shown control NAME of process PID
  a11y.py click PID NAME [SECONDS]     a click in the middle of it (xdotool)
  a11y.py text PID NAME [SECONDS]      its text (a field's or a label's; a gauge's value)
  a11y.py enabled PID NAME SECONDS     waits until it is enabled; fails when it never is
  a11y.py cell PID NAME ROW COLUMN     the text of a table's cell
  a11y.py alert PID                    the text of a message box shown, if any (exit 1 if none)
  a11y.py answer PID                   a click on the message box's first button

Waiting commands look again until the control is shown or the seconds are over.
"""
import re
import subprocess
import sys
import time

import dbus

ACCESSIBLE = 'org.a11y.atspi.Accessible'
SHOWING, ENABLED = 25, 8
ROLE_ALERT, ROLE_DIALOG, ROLE_LABEL, ROLE_PUSH_BUTTON = 2, 16, 29, 43


def a11y_bus():
    session = dbus.SessionBus()
    address = session.get_object('org.a11y.Bus', '/org/a11y/bus').GetAddress(
        dbus_interface='org.a11y.Bus')
    return dbus.bus.BusConnection(address)


BUS = a11y_bus()


def call(ref, interface, method, *args):
    return getattr(BUS.get_object(ref[0], ref[1], introspect=False), method)(
        *args, dbus_interface=interface)


def prop(ref, name):
    return call(ref, 'org.freedesktop.DBus.Properties', 'Get', ACCESSIBLE, name)


def states(ref):
    low, high = call(ref, ACCESSIBLE, 'GetState')
    return int(low) | int(high) << 32


def children(ref):
    return [(str(c[0]), str(c[1])) for c in call(ref, ACCESSIBLE, 'GetChildren')]


def app_of(pid):
    root = ('org.a11y.atspi.Registry', '/org/a11y/atspi/accessible/root')
    for app in children(root):
        owner = BUS.call_blocking('org.freedesktop.DBus', '/org/freedesktop/DBus',
                                  'org.freedesktop.DBus', 'GetConnectionUnixProcessID', 's',
                                  (app[0],))
        if int(owner) == pid:
            return app
    return None


def shown(ref, want):
    """The first shown object below `ref` for which `want` holds, depth first."""
    try:
        if not states(ref) & (1 << SHOWING):
            return None
        if want(ref):
            return ref
        for child in children(ref):
            found = shown(child, want)
            if found:
                return found
    except dbus.exceptions.DBusException:
        return None  # gone while looked at
    return None


def find(pid, name, seconds=10.0):
    """The shown control of that name, and its window."""
    deadline = time.time() + seconds
    while True:
        app = app_of(pid)
        if app:
            for window in children(app):
                found = shown(window, lambda r: str(prop(r, 'Description')) == name)
                if found:
                    return found, window
        if time.time() > deadline:
            sys.exit('a11y: no control %s shown in process %d' % (name, pid))
        time.sleep(0.3)


def where(ref):
    x, y, w, h = call(ref, 'org.a11y.atspi.Component', 'GetExtents', dbus.UInt32(0))
    return int(x), int(y), int(w), int(h)


def raise_window(pid, window):
    """The control's window above the others, as a click on it would bring it with a window
    manager: the X window of the process with the window's caption."""
    caption = '^%s$' % re.escape(str(prop(window, 'Name')))
    found = subprocess.run(['xdotool', 'search', '--all', '--onlyvisible', '--pid', str(pid),
                            '--name', caption], capture_output=True, text=True).stdout.split()
    for x_window in found:
        subprocess.run(['xdotool', 'windowraise', x_window], check=False)


def text(ref):
    """A field's or a label's text; a gauge's value."""
    try:
        return str(call(ref, 'org.a11y.atspi.Text', 'GetText', 0, -1))
    except dbus.exceptions.DBusException:
        pass
    try:
        value = call(ref, 'org.freedesktop.DBus.Properties', 'Get', 'org.a11y.atspi.Value',
                     'CurrentValue')
        return '%g' % float(value)
    except dbus.exceptions.DBusException:
        return str(prop(ref, 'Name'))


def role(ref):
    return int(call(ref, ACCESSIBLE, 'GetRole'))


def message_box(pid):
    """A message box the process shows (a window that is an alert, or a dialog without a control
    name of its own), if any."""
    app = app_of(pid)
    for window in children(app) if app else []:
        try:
            if states(window) & (1 << SHOWING) and (
                    role(window) == ROLE_ALERT or
                    role(window) == ROLE_DIALOG and str(prop(window, 'Description')) == ''):
                return window
        except dbus.exceptions.DBusException:
            pass
    return None


def click(pid, ref, window):
    raise_window(pid, window)
    x, y, w, h = where(ref)
    subprocess.run(['xdotool', 'mousemove', '--sync', str(x + w // 2), str(y + h // 2)],
                   check=True)
    # Without a window manager nothing gives the window under the mouse the keyboard: the click
    # does, as a window manager would.
    under = subprocess.run(['xdotool', 'getmouselocation', '--shell'], check=True,
                           capture_output=True, text=True).stdout
    window = dict(line.split('=', 1) for line in under.split())['WINDOW']
    try:  # a window that has the keyboard already is not waited for
        subprocess.run(['xdotool', 'windowfocus', '--sync', window], check=False, timeout=2)
    except subprocess.TimeoutExpired:
        pass
    subprocess.run(['xdotool', 'click', '1'], check=True)


def main(argv):
    command = argv[1]
    if command == 'bus':
        return 0  # reaching it started it
    pid = int(argv[2])
    if command in ('alert', 'answer'):
        box = message_box(pid)
        if not box:
            return 1
        if command == 'alert':
            labels = []
            shown(box, lambda r: role(r) == ROLE_LABEL and labels.append(str(prop(r, 'Name'))))
            print('\n'.join(label for label in labels if label))
        else:
            click(pid, shown(box, lambda r: role(r) == ROLE_PUSH_BUTTON), box)
        return 0
    name = argv[3]
    if command == 'cell':
        table, _ = find(pid, name)
        cell = call(table, 'org.a11y.atspi.Table', 'GetAccessibleAt', int(argv[4]), int(argv[5]))
        print(str(prop((str(cell[0]), str(cell[1])), 'Name')))
        return 0
    seconds = float(argv[4]) if len(argv) > 4 else 10.0
    if command == 'enabled':
        deadline = time.time() + seconds
        while not states(find(pid, name, seconds)[0]) & (1 << ENABLED):
            if time.time() > deadline:
                sys.exit('a11y: %s never became enabled' % name)
            time.sleep(0.2)
        return 0
    ref, window = find(pid, name, seconds)
    if command == 'where':
        print('%d %d %d %d' % where(ref))
    elif command == 'click':
        click(pid, ref, window)
    elif command == 'text':
        print(text(ref))
    else:
        sys.exit('a11y: unknown command ' + command)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
