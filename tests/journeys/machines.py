"""Steps of the journeys that sync: a machine of the notes flavour with its own data folder and
keyring, its sign-in through the Settings, and what its stores hold of the library."""

import time

import app
import checks
import locators
import services
import ui


class Machine:
    """One computer of the user's: a data folder, a desktop keyring, and its way to the service (a door
    of its own, which the journey can close to take it offline)."""

    def __init__(self, ctx, name, folder, service):
        self.ctx = ctx
        self.name = name
        self.folder = folder
        self.keyring = services.Keyring(folder)
        self.keyring.start()
        folder.bus_address = self.keyring.bus_address
        ctx.at_finish(self.keyring.stop)
        self.door = services.Door(service.port)
        self.door.open()
        ctx.at_finish(self.door.close)
        self.program = None
        self.window = None
        self.flavour = "inkwarden"

    def start(self, flavour="inkwarden"):
        from journeys import open_window  # the journeys' shared first step
        self.flavour = flavour
        shown_before = set(self.ctx.desktop.windows(flavour))
        self.program = self.ctx.start(flavour, folder=self.folder)
        self.window = open_window_of(self.ctx, flavour, shown_before, open_window)
        return self.window

    def raise_window(self):
        self.ctx.desktop.xdotool("windowactivate", "--sync", self.window.wid, check=False)
        ui.settle(self.ctx, timeout=5, quiet=0.4)

    def quit(self):
        self.raise_window()
        ui.quit_program(self.ctx, self.program)
        self.program = None

    def store(self):
        return checks.cloud_store(self.folder)


def open_window_of(ctx, flavour, shown_before, open_window):
    """The window of the program just started when another of the same class is already open."""
    deadline = time.time() + 60
    while time.time() < deadline:
        fresh = [w for w in ctx.desktop.windows(flavour) if w not in shown_before]
        if fresh:
            break
        time.sleep(0.2)
    else:
        raise TimeoutError(f"no new {flavour} window")
    ctx.desktop.xdotool("windowactivate", "--sync", fresh[-1], check=False)
    return open_window(ctx, flavour)


def sign_in(ctx, machine, address, user, password, sign_up=False):
    """Opens File › Settings…, enters the service's address, the user name and the password, signs up or
    in, waits for "Signed in as USER" and closes the settings."""
    window = machine.window
    machine.raise_window()
    ctx.desktop.key(locators.KEY_FILE_MENU)
    ui.settle(ctx, timeout=3, quiet=0.3)
    shown_before = set(ctx.desktop.windows(machine.flavour))
    ui.click(ctx, window, locators.MENU_SETTINGS)
    dialog = ui.wait_for_dialog(ctx, machine.flavour, shown_before)
    label = ui.find(ctx, dialog, locators.SETTINGS_ADDRESS)
    if not label:
        raise LookupError("the settings show no service address")
    # The fields begin right of the form's widest label, "Service address"; the rows follow each other.
    field_x = label.left + label.width + 60
    ctx.desktop.click(field_x, label.center[1])
    ctx.desktop.key("ctrl+a")
    ctx.desktop.type(address)
    ctx.desktop.key("Tab")
    user_label = ui.find(ctx, dialog, locators.SETTINGS_USER)
    if not user_label:
        raise LookupError("the settings show no user name field")
    ctx.desktop.click(field_x, user_label.center[1])
    ctx.desktop.type(user)
    ctx.desktop.key("Tab")
    ctx.desktop.type(password)
    if sign_up:
        ui.click(ctx, dialog, locators.SETTINGS_SIGN_UP)
    else:
        ctx.desktop.key("Return")
    signed_in = app.wait_until(lambda: ui.find(ctx, dialog, locators.SETTINGS_SIGNED_IN, timeout=0), 60, interval=1)
    ctx.check(signed_in, "the settings do not say the machine is signed in")
    ctx.shot("the settings say signed in")  # the settings screen as the user sees it, in either look
    ctx.desktop.key("Escape")
    app.wait_until(lambda: dialog.wid not in ctx.desktop.windows(machine.flavour), 15, interval=0.2)


def notes_of(machine):
    """{record name: (title, folder record name or None, in the trash)} of a machine's stored notes."""
    with machine.store() as store:
        return {row["recordName"]: row for row in checks.notes(store)}


def paragraph_texts(machine, words):
    """How many stored paragraphs hold each of `words` (their text is archived; the words are plain UTF-8
    inside): {word: count}."""
    with machine.store() as store:
        blobs = [data or b"" for (data,) in store.rows('SELECT "textData" FROM "TParagraph"')]
    return {word: sum(1 for data in blobs if word.encode() in bytes(data)) for word in words}


def ink_count(machine):
    with machine.store() as store:
        return store.rows('SELECT COUNT(*) FROM "Annotation" WHERE "type" LIKE \'%Ink\'')[0][0]


def folder_names(machine):
    with machine.store() as store:
        return [name for (name,) in store.rows(f'SELECT "name" FROM "{checks.table(store, "Folder")}"')]
