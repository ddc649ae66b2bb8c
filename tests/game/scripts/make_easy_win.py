#!/usr/bin/env python3
"""Writes easy_win.txt, the driver script of a whole Easy game that ends in a win.

The plan: a serpentine maze of Pellet towers (eight walls two columns thick, each open at the top
or the bottom in turn), the first sixteen built before Play, the rest as the gold comes in; the
first levels are called early; afterwards the script alternates between tapping the next planned
spot (a build when it is free and affordable, a mere selection otherwise) and double-tapping the
next tower (an upgrade when affordable, a refusal otherwise). Every action is harmless when it
cannot happen, so the script needs no feedback; a seeded run replays it frame for frame. Actions
stop once the last wave is queued, so that no tap lands on the result dialog.

The towers in the middle rows, which the flyers pass, are upgraded most often.
Run it again after changing the plan: python3 make_easy_win.py > easy_win.txt
"""

FRAME = 1 / 30
SLICE = 20  # frames between two actions: longer than the 0.5 s double-tap window
EARLY_CALLS = 6  # levels 2 to 7 are called this many slices apart
EARLY_GAP = 18  # slices (12 s) between two early calls
LEVEL_TIME = 36  # seconds between two automatic waves in Easy
WAVES = 50
BUILD_ONLY = 480  # slices (320 s) of building only, so that the maze is whole before upgrades
ATTEMPTS = 60  # upgrade attempts on one tower before the next: enough to take it to its last level
TRACE = False  # a dump every minute of game time, to see how a changed plan fares


def plan():
    spots = []
    for wall in range(8):
        col = 3 + 3 * wall
        rows = range(2, 21, 2) if wall % 2 == 0 else range(22, 3, -2)
        spots += [(row, col) for row in rows]
    return spots


def route(spots):
    """Cells of the ground route through the finished maze (breadth-first, four neighbours), plus
    the flyers' straight line along row 13."""
    taken = set()
    for row, col in spots:
        taken |= {(row, col), (row + 1, col), (row, col + 1), (row + 1, col + 1)}
    start = [(row, 1) for row in range(10, 16)]
    exits = {(row, 28) for row in range(10, 16)}
    came = {cell: None for cell in start}
    queue = list(start)
    end = None
    while queue:
        cell = queue.pop(0)
        if cell in exits:
            end = cell
            break
        row, col = cell
        for step in ((0, 1), (1, 0), (-1, 0), (0, -1)):
            nxt = (row + step[0], col + step[1])
            inside = 2 <= nxt[0] <= 23 and 2 <= nxt[1] <= 27
            if nxt not in came and nxt not in taken and (inside or nxt in exits):
                came[nxt] = cell
                queue.append(nxt)
    cells = []
    while end is not None:
        cells.append(end)
        end = came[end]
    return cells + [(13, col) for col in range(1, 29)]


def upgrade_order(spots):
    """Towers by how much of the creeps' way lies in their reach. A Pellet's damage per gold is the
    same at every level, so the best use of gold is to raise the tower that covers the most, up
    to its last level (which also reaches farther), then the next."""
    cells = route(spots)

    def coverage(spot, reach):
        x, y = 45 * spot[1], 45 * spot[0]
        return sum(1 for r, c in cells if (45 * c - 22.5 - x) ** 2 + (45 * r - 22.5 - y) ** 2 <= reach**2)

    return sorted(spots, key=lambda spot: -coverage(spot, 240))


def centre(row, col):
    return 45 * col + 45, 45 * row + 45


def main():
    spots = plan()
    out = ["# A whole Easy game won with a serpentine Pellet maze (written by make_easy_win.py).",
           "until-game"]
    # Help pages (four), then Easy in the chooser.
    out += ["tap 1005 214"] * 4 + ["frames 1", "tap 398 835", "frames 1"]
    out.append("# the first sixteen towers, while the game waits for Play")
    for row, col in spots[:16]:
        x, y = centre(row, col)
        out.append(f"tap {x} {y}")
        out.append("frames 20")
    out += ["dump", "tap 1860 1220", "# Play"]

    # When each level is queued: early calls first, then the countdown every 36 s.
    calls = [EARLY_GAP * (i + 1) for i in range(EARLY_CALLS)]
    last_call = calls[-1] * SLICE * FRAME
    last_wave_time = last_call + (WAVES - 1 - EARLY_CALLS) * LEVEL_TIME
    slices = int(last_wave_time / (SLICE * FRAME)) + 1

    build = 16
    upgrades = upgrade_order(spots)
    upgrade_slice = 0
    for s in range(1, slices):
        if TRACE and s % 90 == 0:
            out.append("dump")
        if s in calls:
            out.append("tap 1565 1220  # Next Level")
        elif s < BUILD_ONLY or s % 2 == 0:
            row, col = spots[build % len(spots)]
            build += 1
            x, y = centre(row, col)
            out.append(f"tap {x} {y}")
        else:
            row, col = upgrades[(upgrade_slice // ATTEMPTS) % len(upgrades)]
            upgrade_slice += 1
            x, y = centre(row, col)
            out += [f"tap {x} {y}", "frames 3", f"tap {x} {y}"]
            out.append(f"frames {SLICE - 3}")
            continue
        out.append(f"frames {SLICE}")
    out.append("# every wave is queued: hands off until the result")
    out.append("frames 6000")
    out.append("dump")
    out.append("# close the result: the summary takes the information panel")
    out += ["tap 1205 1036", "frames 1", "dump"]
    print("\n".join(out))


if __name__ == "__main__":
    import sys

    TRACE = "--trace" in sys.argv
    main()
