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

# The note canvas's tool keys (the toolbar shows the tools as icons without words). They act while the
# canvas has the keyboard focus and no text is being edited.
KEY_TOOL_PEN = "p"
KEY_TOOL_HIGHLIGHTER = "h"
KEY_TOOL_ERASER = "e"
KEY_TOOL_LASSO = "l"
KEY_TOOL_TEXT = "t"             # page text is selected by dragging; a double click places a text box
# A point of the canvas where a click does nothing but give the canvas the keyboard focus: the grey
# margin left of the page.
CANVAS_NEUTRAL = (0.02, 0.6)

# Controls found by their words: (words, region). The first word found wins.
WELCOME_CONTINUE = (("Continue",), WHOLE)
# Shown while a note is open: the button of the page strip at the toolbar's right end.
NOTE_PAGES = (("Pages",), TOP_BAR)
# The edit menu over a text selection of the page.
MENU_HIGHLIGHT = (("Highlight",), WHOLE)

# The notes flavour.
KEY_NEW_FOLDER = "ctrl+shift+n"
SIDEBAR = (0.0, 0.0, 0.3, 1.0)
NEW_FOLDER = (("Folder",), SIDEBAR)     # "New Folder" below the folder list
NEW_NOTE = (("Note",), WHOLE)            # "New Note" over the document list
SEARCH_FIELD = (("Search",), WHOLE)       # the document list's search field, by its placeholder
SEARCH_HIT = (("Found",), WHOLE)        # a result row: "N Found · date", then its excerpt
# A row of the hits inside one note, which a result row of the search opens: "Page N", then its excerpt.
SEARCH_PAGE_HIT = (("Page",), WHOLE)
# The note pane opened from the search, right of the narrowed search pane.
NOTE_BESIDE_SEARCH = (0.25, 0.10, 0.86, 1.0)
# A notebook paragraph's context menu item that opens the list styles (bullet, lettered, numbered).
LIST_STYLE_MENU = (("Style",), WHOLE)
# The compact toolbar of a narrow window: its carousel of tools at the window's foot.
COMPACT_TOOLBAR = (("Selector", "Draw"), (0.0, 0.75, 1.0, 1.0))

# The page grid ("Thumbnails"), opened by "Pages" in the note pane's bar: its commands above the pages.
GRID_ADD = (("Add",), WHOLE)
GRID_DELETE = (("Delete",), WHOLE)
KEY_CLOSE_GRID = "Escape"
# The grid's add menu, and its delete confirmation over the grid's pages (windows of their own).
MENU_BLANK_PAGE = (("Blank",), WHOLE)
CONFIRM_DELETE = (("Delete",), (0.0, 0.06, 1.0, 0.9))

# The Settings (File › Settings…), a window of its own, and its Sync section.
KEY_FILE_MENU = "alt+f"                  # the menu bar's File menu (its title's mnemonic)
MENU_SETTINGS = (("Settings",), WHOLE)
SETTINGS_ADDRESS = (("address",), WHOLE)        # the label "Service address" left of its field
SETTINGS_USER = (("User",), WHOLE)              # the label "User name"
SETTINGS_SIGN_UP = (("Up",), WHOLE)             # the button "Sign Up"
SETTINGS_SIGNED_IN = (("Signed",), WHOLE)       # "Signed in as NAME" once the account answered

# A document row's context menu in the notes flavour's list, and the sidebar's Trash.
ROW_DELETE = (("Delete",), WHOLE)
# The Trash button below the folder list, at the sidebar's right edge: read in the sidebar's foot only, where
# tesseract keeps the word whole (over the whole sidebar it splits it at the splitter's shadow).
ROW_ADD_PEOPLE = (("People",), WHOLE)  # a row menu's "Add People"
ROW_STOP_SHARING = (("Stop",), WHOLE)  # a shared note's row menu: "Stop Sharing"
SIDEBAR_TRASH = (("Trash",), (0.0, 0.85, 0.34, 1.0))

# Sharing: the sheet "Add People" opens (a window of its own), File › "Accept Invitation…", and what the
# colleague is told.
SHARE_USER_NAME = (("User",), WHOLE)           # the invite field's placeholder "User name"
SHARE_INVITE = (("Invite",), WHOLE)
SHARE_INVITED = (("Invited", "Joined"), WHOLE)  # the participant's state in the list of people
SHARE_CAN_EDIT = (("edit",), WHOLE)            # the participant's permission "Can edit"
SHARE_COPY = (("Copy",), WHOLE)                # "Copy Invitation"
SHARE_COPIED = (("clipboard",), WHOLE)         # "The invitation is on the clipboard."
SHARE_DONE = (("Done",), WHOLE)
MENU_ACCEPT_INVITATION = (("Accept",), WHOLE)
SHARE_JOINED_TOLD = (("library",), WHOLE)      # "NAME shares “TITLE” with you. It is in your library now."
SHARE_ENDED_TOLD = (("stopped", "ended", "longer"), WHOLE)
SYNC_REFUSED = (("refused",), WHOLE)           # "Some changes could not be synced": "1 item was refused …"

# The community (Window › Community, a window of its own in the notes flavour; its words are read in that
# window), and a row menu's "Upload", which opens its upload screen there.
KEY_WINDOW_MENU = "alt+w"
MENU_COMMUNITY = (("Community",), WHOLE)
ROW_UPLOAD = (("Upload",), WHOLE)
PANE_HEADER = (0.0, 0.0, 1.0, 0.09)            # "Community", Latest, Our Favs, Search, then the account's
PANE_SIGN_IN = (("Sign",), PANE_HEADER)        # the header's "Sign In" while signed out
PANE_OWN_PROFILE = (("Profile",), PANE_HEADER)  # the header's "My Profile" once signed in
NOTIFICATIONS = (("Notifications",), PANE_HEADER)
PANEL = (0.5, 0.0, 1.0, 1.0)                    # the side panel at the pane's right (sign-in, upload, comments)
SIGN_IN_CONTINUE = (("Continue",), PANEL)       # "You are signed in to your account as NAME." … Continue
SIGN_IN_JOIN = (("Join",), PANEL)               # the first sign-in's profile: user name (filled in), names, Join
UPLOAD_DESCRIPTION = (("Describe",), PANEL)    # the description's placeholder "Describe the note. …" (read faint)
UPLOAD_PUBLISH = (("Publish",), PANEL)          # the panel's heading "Publish to Community", its button below
FEED = (0.0, 0.09, 1.0, 1.0)
FEED_COMMENTS = (("comments", "comment"), FEED) # a feed row's comments button ("0 comments"), right of its like ("♡ 0")
FEED_GET = (("Get",), FEED)                    # the row's "Get", which reads "Open" once the note is in the library
FEED_OPEN = (("Open",), FEED)
COMMENT_FIELD = (("Write",), PANEL)            # the comment field's placeholder "Write a comment" (read faint)
COMMENT_TYPED = (("thank",), PANEL)            # a word of the journey's comment, in the field and then listed
COMMENT_SEND = (("Send",), PANEL)
NOTIFIED_LIKE = (("liked",), PANEL)            # "NAME liked your note TITLE"
NOTIFIED_COMMENT = (("commented",), PANEL)

# The PDF flavour's content editing: the toolbar's "Edit" tool (its title, in the note pane's bar, not the
# menu bar's Edit) and the bars over an opened paragraph or picture.
EDIT_TOOL = (("Edit",), TOP_BAR)                # the lowest word "Edit" there (the menu bar has one too)
EDIT_DONE = (("Done",), (0.0, 0.1, 1.0, 1.0))

# File › "Fill In Form…" and its screen (the main window's top pane): Draw, Eraser and Save at its top
# right, Done at its top left, and Done's question "Exit Fill Form Mode?".
MENU_FILL_IN_FORM = (("Fill",), WHOLE)
FILL_BAR = WHOLE                         # its words are read with the page's: none of these is on the form
FILL_DRAW = (("Draw",), FILL_BAR)
FILL_SAVE = (("Save",), FILL_BAR)
FILL_DONE = (("Done",), FILL_BAR)
EXIT_QUESTION_EXIT = (("Exit",), WHOLE)

# Recording and replay: the toolbar's microphone (an icon, right of "Pages") opens the bar of "Record",
# the play button, the timeline slider and the time ("00:10"); while it records it shows red, and a click
# on it then stops the recording.
MIC_RIGHT_OF_PAGES = 59                  # pixels from the middle of "Pages" to the microphone's
RECORD_BAR = (0.0, 0.0, 1.0, 0.2)     # with the toolbar above it: its words are read whole
RECORD_START = (("Record",), RECORD_BAR)
PLAY_RIGHT_OF_RECORD = 106              # pixels from the left of "Record" to the play button's middle

# Text recognition and Word in the PDF flavour: the empty library's button "Import with Text Recognition",
# the question when no camera can be used ("Choose a File…"), File › "Close PDF", the recognised scan's tile
# (named "OCR " and the date) and its menu's "Convert PDF to Word".
IMPORT_RECOGNITION = (("Recognition",), WHOLE)
CHOOSE_FILE = (("Choose",), WHOLE)
KEY_CLOSE_PDF = "ctrl+shift+w"
SEARCH_CANCEL = (("Cancel",), WHOLE)     # the search pane's Cancel, right of its field
SCAN_TILE_TITLE = (("OCR",), WHOLE)
MENU_CONVERT_TO_WORD = (("Word",), WHOLE)
