"""Where things are on the screen: every locator the journeys use, in one place, so a moved button is
mended here only.

A locator is the word a person reads on a control and the part of the window to look in, or a key
chord. Regions are fractions of the window's inside (left, top, right, bottom), so they follow the
window's size."""

# Keys (xdotool spelling).
KEY_QUIT = "ctrl+q"
KEY_UNDO = "ctrl+z"
KEY_REDO = "ctrl+shift+z"
KEY_SHARE = "ctrl+s"
KEY_OPEN_PDF = "ctrl+o"
KEY_SEARCH = "ctrl+f"

# Parts of the window.
WHOLE = (0.0, 0.0, 1.0, 1.0)
TOP_BAR = (0.0, 0.0, 1.0, 0.14)          # the menu bar and the note pane's bar of buttons
CANVAS = (0.0, 0.10, 0.86, 1.0)          # the note canvas, left of the page strip
PAGE_STRIP = (0.86, 0.10, 1.0, 1.0)

# Controls found by their words: (words, region). The first word found wins.
WELCOME_CONTINUE = (("Continue",), WHOLE)
TOOL_SELECT = (("Select",), TOP_BAR)
TOOL_PEN = (("Pen",), TOP_BAR)
TOOL_HIGHLIGHTER = (("Highlighter",), TOP_BAR)
TOOL_ERASER = (("Eraser",), TOP_BAR)
NOTE_CLOSE = (("Close",), TOP_BAR)
NOTE_PAGES = (("Pages",), TOP_BAR)
# The edit menu over a text selection of the page.
MENU_HIGHLIGHT = (("Highlight",), WHOLE)
# A way to add a text box to a page: none offered yet beyond dropping text onto the canvas.
TOOL_TEXT_BOX = (("Text", "Textbox", "TextBox"), TOP_BAR)

# The notes flavour.
KEY_NEW_FOLDER = "ctrl+shift+n"
NEW_NOTE = (("New",), WHOLE)             # "New Note" below the document list
SEARCH_HIT = (("lighthouse",), WHOLE)
