#!/usr/bin/env python3
"""Writes the authored levels into data/Levels from the recipes below.

Each level is a recipe: a row string read bottom to top, one token per row after the start
planet, and a few knobs (world look, speed, seed). The planets zig-zag across the field; every
coin line, key and obstacle is placed from the flight line between a planet and the next one,
so a tap on the aim always has a clear way and a missed tap meets the hazards.

Row tokens (letters after the kind are the items standing with that row):
  P plain planet  B bomb  I ice  U bubble  G geyser  T T-rex  C checkpoint planet
  S small planet (scale 0.8)  A asteroid field of one  D asteroid field of two
  m/M up-and-down alien low/high   t tulip   n/N net high/low   c crystal on the far border
  k crystal on the planet   l/L lightning low/high   $ coin field aside
  K key on the flight in an open-space level, two short coin lines running away from it;
    in an ordinary level only the gap in the coin line (keys lie in the open-space levels)
  g gap in the near border  h gap in the far border

Usage: scripts/make-levels.py [--check]   (--check only reports files that would change)
"""

import json
import math
import random
import sys
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "data" / "Levels"

DELTA = 576.0
START_Y = 286.0

# World looks: border set, planet pictures and the sector kind of its checkpoint levels.
WORLDS = {
    1: ("border_grass", ["planet_04", "planet_07", "planet_10", "planet_02"], "SectorGrass"),
    2: ("border_sand", ["planet_05", "planet_08", "planet_11", "planet_03"], "SectorSand"),
    5: ("border_stone", ["planet_09", "planet_11", "planet_01", "planet_07"], "SectorStone"),
    6: ("border_grass", ["planet_08", "planet_09", "planet_06", "planet_03"], "SectorGrass"),
    7: ("border_ice", ["planet_05", "planet_02", "planet_11", "planet_04"], "SectorIce"),
    8: ("border_sand", ["planet_10", "planet_01", "planet_07", "planet_06"], "SectorSand"),
    9: ("border_volcano", ["planet_03", "planet_06", "planet_10", "planet_09"], "SectorVolcano"),
    10: ("border_stone", ["planet_02", "planet_04", "planet_08", "planet_05"], "SectorStone"),
    11: ("border_ice", ["planet_01", "planet_03", "planet_05", "planet_11"], "SectorIce"),
}

# level: (world, rows or sectors, base speed, speed step per row, kind, seed)
# kind: "Level", "OpenSpaceLevel" or "CheckPointLevel" (rows then name sector counts).
RECIPES = {
    # The first world: slow planets close to the middle, wide tap windows.
    3: (1, "P P P P", 32, 3, "Level", 3),
    4: (1, "P PK P P", 34, 3, "Level", 4),
    6: (1, "P P C PK P", 38, 3, "Level", 6),
    # The second world: a little faster, the first open-space level and checkpoints.
    7: (2, "P PK P P P", 40, 3, "OpenSpaceLevel", 7),
    8: (2, "P P P C P P", 42, 3, "Level", 8),
    9: (2, "P P PK C P P", 44, 3, "Level", 9),
    10: (2, "P P P C P P P", 46, 3, "Level", 10),
    11: (2, "P P C P P C P", 48, 3, "Level", 11),
    12: (2, "P P P C P PK P", 50, 3, "Level", 12),
    # The fifth world, after the belts: belts meet the hazard planets and the obstacles.
    37: (5, "P A PB P B", 70, 3, "Level", 37),
    38: (5, "PK P PK Pm P", 72, 3, "OpenSpaceLevel", 38),
    39: (5, "I P A Pn I", 72, 3, "Level", 39),
    40: (5, "Pm P D P Pc P", 74, 3, "Level", 40),
    41: (5, "B Pn A P Ul P", 76, 3, "Level", 41),
    # The sixth world: hazard planets together with the obstacles, small planets come in.
    42: (6, "Bm P Im P Pc", 76, 3, "Level", 42),
    43: (6, "P S P S P SK", 78, 3, "Level", 43),
    44: (6, "Un P Ic P Bn PK", 78, 3, "Level", 44),
    45: (6, "Gl P Tt P G Pc", 78, 3, "Level", 45),
    46: (6, [("SectorGrass", 2), ("SectorGrass", 2)], 0, 0, "CheckPointLevel", 46),
    47: (6, "Tt P$ B S Pl P", 80, 3, "Level", 47),
    48: (6, "PK Pm PK Pn PK Pl PK", 80, 2, "OpenSpaceLevel", 48),
    49: (6, "S P$ Sm P Sc I", 82, 3, "Level", 49),
    50: (6, "Bm Un Ic A P Gl Pk", 82, 2, "Level", 50),
    # The seventh world: open tiles in the borders; a miss drags the player out.
    51: (7, "Pg P Pg P Ph P", 84, 3, "Level", 51),
    52: (7, "Pgm I Phn P Bg PK", 84, 3, "Level", 52),
    53: (7, "P A P Pg D P Ph", 86, 3, "Level", 53),
    54: (7, "Pgc Ug Ph Tgt P Pk", 86, 3, "Level", 54),
    55: (7, "P$ Sg Pm Sh C Pgl P", 88, 3, "Level", 55),
    56: (7, [("SectorIce", 2), ("SectorIce", 3)], 0, 0, "CheckPointLevel", 56),
    57: (7, "Bg Ih Pn C Gg Pc PK", 88, 3, "Level", 57),
    58: (7, "PK Pm PK Pl PK Pn PK PK P", 88, 2, "OpenSpaceLevel", 58),
    59: (7, "Pgm Phc A P Ig Phl Bt P", 90, 2, "Level", 59),
    # The eighth world: two obstacles to a row and longer climbs.
    60: (8, "Pml P Pnc P Ph PK", 90, 2, "Level", 60),
    61: (8, "Pmn Sc Pl Sm Pg P", 90, 2, "Level", 61),
    62: (8, "P$ Pml A P Pnc PK", 92, 2, "Level", 62),
    63: (8, "Btm Pc It Pl Un P", 92, 2, "Level", 63),
    64: (8, "PMc Pm C PnK Pl Pg P", 92, 2, "Level", 64),
    65: (8, [("SectorSand", 3), ("SectorSand", 3)], 0, 0, "CheckPointLevel", 65),
    66: (8, "Gc Tm Pn C Bl Sm PK", 94, 2, "Level", 66),
    67: (8, "Pml D P Pnc A P PmK", 94, 2, "Level", 67),
    68: (8, "PK Pm PK Pl PK Pn PK Pm PK P", 94, 2, "OpenSpaceLevel", 68),
    69: (8, "Pml Sc Pgn C Ut Pl Bm P", 96, 2, "Level", 69),
    # The ninth world: the belts come back, with two asteroids and hazards between them.
    70: (9, "P D P A P PK", 96, 2, "Level", 70),
    71: (9, "B A P D P Pc", 96, 2, "Level", 71),
    72: (9, "Pm A P Im D P Un", 98, 2, "Level", 72),
    73: (9, "Gl Pk D P A P P$", 98, 2, "Level", 73),
    74: (9, [("SectorVolcano", 3), ("SectorVolcano", 3)], 0, 0, "CheckPointLevel", 74),
    75: (9, "Tt A P Pn D P Bm PK", 98, 2, "Level", 75),
    76: (9, "Pg A P Ph D P Pgl C Pc", 100, 2, "Level", 76),
    77: (9, "Sm P A P Sc D P Ul PK", 100, 2, "Level", 77),
    78: (9, "PK Pm PK Pl PK Pn PK Pm PK Pl P", 100, 2, "OpenSpaceLevel", 78),
    79: (9, "Bm Pl A P Ic Pn D P Gc P", 102, 2, "Level", 79),
    # The tenth world: everything together, faster planets, checkpoints in the long climbs.
    80: (10, "Pml Bc Pn C Il A P Pg", 102, 2, "Level", 80),
    81: (10, "Sml Pnc Sg C Pm Sl PK", 102, 2, "Level", 81),
    82: (10, "Tt Pml Ug C Gc D P Pn", 104, 2, "Level", 82),
    83: (10, [("SectorStone", 3), ("SectorStone", 4)], 0, 0, "CheckPointLevel", 83),
    84: (10, "P$ Bm It Pl C Phn A P Pc PK", 104, 2, "Level", 84),
    85: (10, "Pgml Ph Pgnc C Sm Phl Pk P", 104, 2, "Level", 85),
    86: (10, "Bm D P Il C Un A P Tt PK", 106, 2, "Level", 86),
    87: (10, "Pmc Sl Pn C Pml Sc Pg Bn P", 106, 2, "Level", 87),
    88: (10, "PK Pm PK Pl PK Pn PK Pm PK Pl PK P", 106, 2, "OpenSpaceLevel", 88),
    # The last world: the longest climbs and the fastest planets.
    89: (11, "Pml Bnc C It Pl A P Pg Pm", 108, 2, "Level", 89),
    90: (11, "Sml Pg C Snc Pl D P Um PK", 108, 2, "Level", 90),
    91: (11, [("SectorIce", 3), ("SectorIce", 4)], 0, 0, "CheckPointLevel", 91),
    92: (11, "Tt Pml C Bc Gl A P In Pk", 110, 2, "Level", 92),
    93: (11, "Pgm Phl Pgn C Sc Phm Pl Bn PK", 110, 2, "Level", 93),
    94: (11, "P$ D P Bml C Ic A P Tt Pn", 110, 2, "Level", 94),
    95: (11, "Pml Snc Pl C Um Gc Pn C Bl P", 112, 2, "Level", 95),
    96: (11, [("SectorIce", 2), ("SectorIce", 2), ("SectorIce", 3)], 0, 0, "CheckPointLevel", 96),
    97: (11, "Pgml Bc Phn C Il A P Pmc Sl Tt PK", 112, 2, "Level", 97),
    98: (11, "PK Pm PK Pl PK Pn PK Pm PK Pl PK Pm PK P", 112, 1, "OpenSpaceLevel", 98),
}

SECTOR_BORDERS = {"SectorGrass": ("border_grass",), "SectorIce": ("border_ice",), "SectorSand": ("border_sand",),
                  "SectorVolcano": ("border_volcano",), "SectorStone": ("border_stone",)}

# Seeds moved on for levels whose first drawing left the auto-player no clear way.
RESEED = {45: 23045, 50: 4050, 63: 2063, 66: 5066, 71: 2071, 73: 13073, 79: 10079, 92: 3092}

# Keys beyond the recipe's, by level and hop (1 = the first row's flight), placed by hand when
# the keys moved into the open-space levels; those hops keep the coins of a keyless flight.
EXTRA_KEYS = {7: {1: "key_2", 3: "key_3", 4: "key_4"}}

MAX_SPEED = 125
TIMED = {"B": "BombPlanet", "I": "IcePlanet", "U": "BubblePlanet"}
KINDS = {"P": "Planet", "S": "Planet", "G": "GeyserPlanet", "T": "TrexPlanet", "C": "CheckPointPlanet", **TIMED}
SPRITES = {"BombPlanet": "boom_planet_01", "IcePlanet": "ice_planet_01", "BubblePlanet": "null_spr",
           "GeyserPlanet": "geyser_planet", "CheckPointPlanet": "checkpoint_planet"}
TULIP_STANDS = {"Planet", "BombPlanet", "IcePlanet", "TrexPlanet"}


def pt(x, y):
    return {"x": round(x, 1) if x != int(x) else int(x), "y": round(y, 1) if y != int(y) else int(y)}


def border_rows(sprite, tiles, near_gap=False, far_gap=False, side=1):
    """Left and right border stretches; a gap opens on the side of the planet (near) or across."""
    def pattern(gap):
        return "#" * tiles if not gap else "##--" + "#" * (tiles - 4)
    left_gap = (near_gap and side < 0) or (far_gap and side > 0)
    right_gap = (near_gap and side > 0) or (far_gap and side < 0)
    return [{"tag": "LeftBorder", "pattern": pattern(left_gap), "sprite": sprite},
            {"tag": "RightBorder", "pattern": pattern(right_gap), "sprite": sprite}]


def coin_line(x1, x2, dy, pattern="#####", lo=175.0, hi=405.0):
    ax = x1 + (x2 - x1) * lo / dy
    fx = x1 + (x2 - x1) * hi / dy
    return {"tag": "CoinsLine", "type": "Coin", "anchor_pos": pt(round(ax), lo), "finish_offset": pt(round(fx), hi),
            "pattern": pattern, "delta_length": 0}


def keyed_coin_lines(x1, x2, dy, coins, near=80.0, far=142.0):
    """A key's flight: the coins go in two short lines along it, running away from the key
    at the middle of the flight, so the key and the coins never touch."""
    length = math.hypot(x2 - x1, dy)
    ux, uy = (x2 - x1) / length, dy / length
    mx, my = x1 + (x2 - x1) / 2, dy / 2
    lines = []
    for sign, count in ((-1, (coins + 1) // 2), (1, coins // 2)):
        if count == 0:
            continue
        lines.append({"tag": "CoinsLine", "type": "Coin",
                      "anchor_pos": pt(round(mx + sign * near * ux), round(my + sign * near * uy)),
                      "finish_offset": pt(round(mx + sign * far * ux), round(my + sign * far * uy)),
                      "pattern": "#" * count, "delta_length": 0})
    return lines


def obstacles(code, s, rng, kind):
    """The items of one row for a planet on side s (+1 right, -1 left) whose next planet is across."""
    out = []
    for ch in code:
        if ch == "m":
            out.append({"tag": "ObstacleMrGreen", "offset_dot_1": pt(-s * 179, 85), "offset_dot_2": pt(-s * 179, 250),
                        "speed": 60 + 10 * rng.randint(0, 5)})
        elif ch == "M":
            out.append({"tag": "ObstacleMrGreen", "offset_dot_1": pt(s * 179, 326), "offset_dot_2": pt(s * 179, 486),
                        "speed": 70 + 10 * rng.randint(0, 4)})
        elif ch == "t" and kind in TULIP_STANDS:
            out.append({"tag": "ObstacleTulip", "offset_speed": rng.choice([0, 10]), "scale": 1.0})
        elif ch == "n":
            out.append({"tag": "ObstacleNet", "offset_pos": pt(s * 191, 387), "scale": 0.8, "angle": -s * 20})
        elif ch == "N":
            out.append({"tag": "ObstacleNet", "offset_pos": pt(-s * 179, 170), "scale": 0.8, "angle": s * 20})
        elif ch == "c":
            out.append({"tag": "ObstacleCrystal", "type": rng.choice(["purple", "green"]),
                        "offset_pos": pt(-s * 318, 250 + 10 * rng.randint(0, 5)), "scale": 0.9, "angle": -s * 90,
                        "parent": "RightBorder" if s < 0 else "LeftBorder"})
        elif ch == "k" and kind == "Planet":
            out.append({"tag": "ObstacleCrystal", "type": rng.choice(["purple", "green"]), "offset_pos": pt(0, 132),
                        "scale": 0.8, "angle": 0, "parent": "Planet"})
        elif ch == "l":
            out.append({"tag": "ObstacleLightning", "light_time": rng.choice([2, 3]), "delay_cycle": rng.choice([1, 2]),
                        "looped": False, "points": [pt(-s * 91, 63), pt(-s * 262, 322)]})
        elif ch == "L":
            out.append({"tag": "ObstacleLightning", "light_time": 3, "delay_cycle": 2, "looped": False,
                        "points": [pt(s * 239, 270), pt(s * 95, 529)]})
    return out


def planet_row(tag, x, y, sprite, speed, scale, borders, items, timer=None, start=0):
    row = {"tag": tag, "position": pt(x, y), "sprite": sprite, "scale_index": scale, "rotate_speed": speed,
           "start_rotate": start}
    if borders is not None:
        row["borders"] = borders
    if timer is not None:
        row["timer"] = timer
    if items:
        row["additional"] = items
    return row


def count_coins(items):
    n = 0
    for it in items:
        p = it.get("pattern", "")
        if isinstance(p, list):
            n += sum(r.count("#") for r in p)
        else:
            n += p.count("#")
    return n


def build(level, recipe):
    world, rows, base, step, kind, seed = recipe
    seed = RESEED.get(level, seed)
    border, sprites, sector = WORLDS[world]
    rng = random.Random(seed * 7919)
    open_space = kind == "OpenSpaceLevel"

    if kind == "CheckPointLevel":
        # The fixed planets wear the border set of the sector below them.
        look = {k: v[0] for k, v in SECTOR_BORDERS.items()}
        objs = [planet_row("StartPlanet", 0, START_Y, "start_planet", 40, 1.0, border_rows(look[rows[0][0]], 10), None)]
        for i, (sec, count) in enumerate(rows):
            objs.append({"tag": sec, "section_count": count})
            last = i == len(rows) - 1
            objs.append(planet_row("HomePlanet" if last else "CheckPointPlanet", 0, 0,
                                   "home_planet" if last else "checkpoint_planet", 25 if last else 60, 1.0,
                                   border_rows(look[sec], 6), None))
        # Sector rows carry the coins, many of them beside the way: the first star asks for few.
        planets = sum(c for _, c in rows)
        coins = planets * 5
        return {"level_type": kind, "coins_in_level": coins,
                "tasks": {"task_1": coins // 8, "task_2": coins // 2, "task_3": coins * 4 // 5},
                "player": {"start_rotate": 0}, "objects": objs}

    tokens = rows.split()
    # Horizontal places: planets zig-zag; asteroid fields sit in the middle.
    xs = []
    side = rng.choice([-1, 1])
    for i, tok in enumerate(tokens):
        k = tok[0]
        if k in "AD":
            xs.append(0)
            continue
        prev = tokens[i - 1][0] if i else ""
        nxt = tokens[i + 1][0] if i + 1 < len(tokens) else ""
        if prev == "A":
            xs.append(0)
            side = 1
            continue
        if nxt == "D":
            xs.append(-180)
            side = -1
            continue
        if prev == "D":
            xs.append(180)
            side = 1
            continue
        if world <= 2:
            mag = rng.choice([60, 80, 100, 120])
        else:
            mag = rng.choice([150, 170, 190])
        side = -side
        xs.append(side * mag)

    objs = []
    speed = base
    total_coins = 0
    path_coins = 0
    y = START_Y
    first_target_x = xs[0] if tokens[0][0] not in "AD" else 0
    start_rotate = round(-math.degrees(math.atan2(first_target_x, DELTA)), 1)
    start = planet_row("StartPlanet", 0, y, "start_planet", 40 if world > 2 else 0, 1.0,
                       None if open_space else border_rows(border, 10), None, start=start_rotate)
    if world <= 2:
        start["rotate_speed"] = 0
    objs.append(start)
    y += DELTA
    key_no = 0
    sprite_i = rng.randrange(len(sprites))
    for i, tok in enumerate(tokens):
        k, code = tok[0], tok[1:]
        x = xs[i]
        nxt_x = xs[i + 1] if i + 1 < len(tokens) else 0
        nxt_kind = tokens[i + 1][0] if i + 1 < len(tokens) else "H"
        if k in "AD":
            height = 384 if k == "A" else 480
            if k == "A":
                asts = [{"offset": pt(0, 0), "scale_index": 0.9, "angle": 0, "direction": rng.choice([1, -1]),
                         "type": rng.choice(["stone", "ice"])}]
            else:
                asts = [{"offset": pt(-170, -60), "scale_index": 0.8, "angle": 0, "direction": 1, "type": "stone"},
                        {"offset": pt(170, 120), "scale_index": 0.8, "angle": 0, "direction": -1, "type": "ice"}]
            items = []
            if k == "A":
                items.append({"tag": "CoinsLine", "type": "Coin", "anchor_pos": pt(0, -100), "finish_offset": pt(0, 140),
                              "pattern": "#####", "delta_length": 0})
            row = {"tag": "Asteroid", "position": pt(0, y), "height_field": height,
                   "start_rotate_speed": min(MAX_SPEED, 55 + 5 * rng.randint(0, 2) + (world - 5) * 2),
                   "rotate_speed_range": {"min": 60, "max": 90 + min(20, (world - 5) * 3)}, "asteroids": asts}
            if not open_space:
                row["borders"] = border_rows(border, (height + 576) // 96)
            if items:
                row["additional"] = items
                c = count_coins(items)
                total_coins += c
                path_coins += c
            objs.append(row)
            y += height + DELTA
            continue
        tag = KINDS[k]
        sprite = SPRITES.get(tag)
        if sprite is None:
            sprite = sprites[sprite_i % len(sprites)]
            sprite_i += 1
        scale = 0.8 if k == "S" else 1.0
        sp = min(MAX_SPEED, speed)
        if tag == "CheckPointPlanet":
            sp = 60
        elif tag in ("GeyserPlanet",):
            sp = min(sp, 70)
        elif tag == "TrexPlanet":
            sp = min(sp, 60)
        elif tag in TIMED.values():
            sp = min(sp, 85)
        direction = 1 if i % 2 == 0 else -1
        if rng.random() < 0.2:
            direction = -direction
        signed = sp * direction
        timer = None
        if tag in TIMED.values():
            # A whole turn and a margin before it goes off: the aim comes round once at least.
            timer = max(6, math.ceil(360.0 / sp + 2.0))
        start_rot = 180 if tag == "TrexPlanet" else (90 if tag == "GeyserPlanet" and rng.random() < 0.5 else 0)
        s = 1 if x > 0 else -1
        across = nxt_kind not in "ADH" and (nxt_x > 0) != (x > 0) and x != 0 and nxt_x != 0
        items = []
        if nxt_kind not in "AD":
            dy = DELTA
            has_key = "K" in code
            pattern = "##-##" if has_key else "#####"
            if world <= 2 and not has_key:
                pattern = "###"
            key_id = None
            if has_key:
                key_no += 1
                key_id = "key_%d" % key_no
            key_id = EXTRA_KEYS.get(level, {}).get(i + 1, key_id)
            if open_space and key_id is not None:
                items += keyed_coin_lines(x, nxt_x, dy, pattern.count("#"))
                items.append({"tag": "Key", "id": key_id, "position": pt(round(x + (nxt_x - x) / 2), dy / 2)})
            else:
                # Keys lie only in the open-space levels: an ordinary level's "K" keeps the
                # line's gap, so its coins and thresholds stay as they were.
                items.append(coin_line(x, nxt_x, dy, pattern))
            c = count_coins(items)
            path_coins += c
            if tag == "CheckPointPlanet":
                # The field builds nothing that stands with a checkpoint planet: its flight's
                # coins still measure the climb for the thresholds, but none is placed.
                items = []
        if "$" in code:
            # A coin field aside for the aliens that pull or add coins.
            fx = -s * 250 if across else s * 250
            items.append({"tag": "CoinsField", "type": "Coin", "anchor_pos": pt(fx - 35, 420), "angle": 0,
                          "delta_pos": pt(70, 70), "pattern": ["##", "##"]})
        if across:
            items += obstacles(code, s, rng, tag)
        elif "t" in code and tag in TULIP_STANDS:
            items += obstacles("t", s, rng, tag)
        elif "k" in code and tag == "Planet":
            items += obstacles("k", s, rng, tag)
        total_coins += count_coins(items)
        borders = None if open_space else border_rows(border, 6, "g" in code, "h" in code, s)
        objs.append(planet_row(tag, x, y, sprite, signed, scale, borders, items, timer, start_rot))
        y += DELTA
        speed += step
    objs.append(planet_row("HomePlanet", 0, y, "home_planet", 25, 1.0,
                           None if open_space else border_rows(border, 6), None))
    tasks = {"task_1": max(1, path_coins // 3), "task_2": max(2, path_coins * 2 // 3),
             "task_3": max(3, path_coins - 1)}
    # The checkpoint planets' flights carry no coins; the thresholds keep the climb's measure
    # unless the coins that are built cannot reach them (one to spare, the second below it).
    if tasks["task_3"] > total_coins:
        tasks["task_3"] = total_coins - 1
        tasks["task_2"] = min(tasks["task_2"], tasks["task_3"] - 1)
    return {"level_type": kind, "coins_in_level": total_coins, "tasks": tasks,
            "player": {"start_rotate": start_rotate}, "objects": objs}


def main():
    check = "--check" in sys.argv
    changed = []
    for level, recipe in sorted(RECIPES.items()):
        text = json.dumps([build(level, recipe)], indent=1, ensure_ascii=False) + "\n"
        path = OUT / ("lvl_%03d.json" % level)
        if not path.exists() or path.read_text(encoding="utf-8") != text:
            changed.append(path.name)
            if not check:
                path.write_text(text, encoding="utf-8")
    if check and changed:
        print("out of date: " + " ".join(changed))
        return 1
    print("%d levels, %d written" % (len(RECIPES), 0 if check else len(changed)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
