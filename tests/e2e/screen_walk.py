"""Walks the real program from the menu bar to one of its screens, waiting
for each screen on the way before the next keys go: through the Worksheets
menu and a whole addition design to its action line and the name entry of
F10, or through the Formats menu to the list of saved formats."""
import collections
import dataclasses


@dataclasses.dataclass(frozen=True)
class Design:
    """The answers an addition design is given, each typed one character a
    key, so that an answer may hold keys the question refuses first."""
    top: str = "2"        # digits of the top number
    middle: str = "x"     # x leaves the middle number out
    bottom: str = "3"     # digits of the bottom number
    decimals: str = "2"   # decimal places
    across: str = "5"     # problems across the page
    down: str = "4"       # problems down the page


# A screen, the one its route comes from, the text typed and the keys pressed
# there to reach it, a text that shows it is up, and how a failure names it.
Screen = collections.namedtuple("Screen", "name before typed pressed shown what")


def screens(design):
    """Every screen a walk reaches; the bar, where every walk starts, is no
    screen of its own here."""
    d = design
    return [
        Screen("worksheets menu", "bar", "", ["Enter"], "Recall", "the Worksheets menu"),
        Screen("create sub-menu", "worksheets menu", "c", [], "Multiplication",
               "the Create sub-menu"),
        Screen("top question", "create sub-menu", "a", [],
               "Select number of digits for top number 1, 2, 3 or 4:", "the top question"),
        Screen("middle question", "top question", d.top, [],
               "Enter x to omit the middle number:", "the middle question"),
        Screen("bottom question", "middle question", d.middle, [],
               "Select number of digits for bottom number", "the bottom question"),
        Screen("sample", "bottom question", d.bottom, [], "<Esc> to reselect problem",
               "the sample prompt"),
        Screen("ranges", "sample", "", ["Enter"], "(Number ranges)", "the ranges window"),
        Screen("ranges closing", "ranges", "", ["Enter"], "<Escape> - reselect ranges",
               "the ranges closing prompt"),
        Screen("decimals question", "ranges closing", "", ["Enter"],
               "Number of decimal places: 1 thru 3", "the decimals question"),
        Screen("decimals", "decimals question", d.decimals, [],
               "<Esc> to reselect decimal places", "the decimals prompt"),
        Screen("across question", "decimals", "", ["Enter"],
               "Input number of problems across page ( 3 to 7 )", "the across question"),
        Screen("down question", "across question", d.across, ["Enter"],
               "Input number of problems down page ( 3 to 10 )", "the down question"),
        Screen("layout", "down question", d.down, ["Enter"], "<Esc> to change layout",
               "the layout prompt"),
        Screen("action line", "layout", "", ["Enter"], "F10 to save format", "the action line"),
        Screen("name entry", "action line", "", ["F10"], "Input Name", "the name entry"),
        Screen("formats menu", "worksheets menu", "r", [], "View List", "the Formats menu"),
        Screen("format list", "formats menu", "v", [], "(Name)", "the list of formats"),
    ]


def route(to, design=Design()):
    """The screens from the bar to the one named, in the order they come."""
    by_name = {screen.name: screen for screen in screens(design)}
    if to not in by_name:
        raise ValueError(f"no screen named {to!r}")
    path = []
    while to != "bar":
        path.append(by_name[to])
        to = by_name[to].before
    return path[::-1]


def walk_to(s, to, design=Design(), checks=None):
    """From the bar to the screen named. checks maps a screen of the route to
    what to do once it is up, before the walk goes on: look at it, or press
    keys after which the walk's next keys still lead on."""
    checks = dict(checks or {})
    path = route(to, design)
    unknown = set(checks) - {screen.name for screen in path}
    if unknown:
        # A check that would never run must not pass for one that did.
        raise ValueError(f"checks for screens not on the way to {to!r}: {sorted(unknown)}")
    for screen in path:
        s.text(*screen.typed)
        s.keys(*screen.pressed)
        s.wait_text(screen.shown, screen.what)
        if screen.name in checks:
            checks[screen.name](s)
