#!/usr/bin/env python3
"""Authoring tool: lays out the city and writes assets/world.json and assets/catalogue.json.

The JSON files are what the game loads; this script only saves placing a few hundred boxes by
hand. Run it from anywhere: python3 assets/tools/make_world.py. Hand edits to its two outputs
are lost on the next run, so tune the numbers here. store.json is written by hand.

Conventions: metres, Y up, +X right, +Z forward (north on the map). Headings in degrees,
0 faces +Z, 90 faces +X. Traffic drives on the right.
"""
import heapq
import json
import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
ASSETS = os.path.dirname(HERE)

# ---------------------------------------------------------------- street grid
COLS = [-1200, -900, -600, -300, 0, 300, 600, 900, 1200]
LETTERS = "abcdefghi"
LANE_WIDTH = 3.5
ARTERIAL = 4          # grid index of the avenues along x = 0 and z = 0
MARGIN = 1300         # outer edge of the ground beyond the ring road
KERB_TOP = 0.15
SETBACK = 12.0        # kerb to building front
CORNER = 12.0         # dropped kerb at each block corner, so a bus can swing round
SLOTS = (90.0, 150.0, 210.0)   # stop places along a 300 m street, metres from its start node

# Pinwheel of five districts around the old centre.
DISTRICTS = [
    ("Madrid", (-MARGIN, -MARGIN), (300, -300), "forest"),
    ("Berlin", (-300, 300), (MARGIN, MARGIN), "snow"),
    ("Vienna", (300, -MARGIN), (MARGIN, 300), "snow"),
    ("Rome", (-MARGIN, -300), (-300, MARGIN), "forest"),
    ("London", (-300, -300), (300, 300), "forest"),
]
CITIES = ["Madrid", "Berlin", "Vienna", "Rome"]
DESTINATIONS = {c: [d for d in ["London", "Madrid", "Berlin", "Vienna", "Rome"] if d != c] for c in CITIES}

# Each city's first stop: (street from, street to) and the street the bus starts on, one block back.
CITY_START = {
    "Madrid": (("c2", "c3"), ("c1", "c2")),
    "Berlin": (("h8", "h7"), ("h9", "h8")),
    "Vienna": (("h2", "g2"), ("i2", "h2")),
    "Rome": (("b7", "c7"), ("a7", "b7")),
}
PARKS = {(0, 0), (2, 3), (6, 1), (7, 7), (3, 7), (0, 5), (5, 2)}
TRAFFIC = [  # perimeter nodes of each loop; its vehicles come from its length (TRAFFIC_SPACING)
    ["d4", "e4", "f4", "f5", "f6", "e6", "d6", "d5"],
    ["d2", "e2", "f2", "f3", "e3", "d3"],
    ["a1", "b1", "b2", "b3", "a3", "a2"],
    ["g3", "h3", "h4", "h5", "g5", "g4"],
    ["e7", "f7", "g7", "g8", "f8", "e8"],
    ["h6", "i6", "i7", "h7"],
    ["a8", "b8", "c8", "c9", "b9", "a9"],
    ["a4", "b4", "b5", "b6", "a6", "a5"],
]
# Metres of lane per traffic vehicle: a car or two on every street, queues of a few cars when
# one stops at a junction, and gaps long enough that a queue never reaches back round its loop.
TRAFFIC_SPACING = 135.0
TRAFFIC_KINDS = ["car", "car", "taxi", "van", "car", "truck"]

# Trip timing: the countdown is fair at a 30 km/h average plus the fixed stop work.
FAIR_SPEED = 30 / 3.6
BOARDING = 20.7       # route chosen -> controls back after boarding
MID_STOPS = 2 * 15.0  # pulling in and out of two mid stops
FINISH = 15.0         # parking square at the final stop and the drop-off
SPARE = 10.0

BUS_DOOR_Z = 3.8   # every bus's door, bus space, metres ahead of its middle

# Stop children in stop space: x to the kerb side, z along the road.
STOP_TRIGGER = {"center": [0, 1.5, 0], "size": [5.0, 3.0, 18.0]}
GREEN_BOX = {"name": "GreenBox", "role": "marker", "position": [0, 0.02, 0], "size": [3.0, 0.04, 14.0], "heading": 0}
SIGN = {"name": "Sign", "role": "sign", "position": [2.4, KERB_TOP, 8.5], "heading": 0}


def drop(name, x, z):
    return {"name": name, "role": "drop", "position": [x, KERB_TOP, z], "heading": 90}


STOP_LAYOUTS = {
    # child 0 is also where the extra passengers appear; child 1 is the marker
    "start": {"trigger": STOP_TRIGGER,
              "children": [drop("Side", 7.0, -3.0), GREEN_BOX, drop("Drop1", 5.0, 2.0), drop("Drop2", 5.0, 6.0), SIGN]},
    "finish": {"trigger": STOP_TRIGGER,
               "children": [GREEN_BOX, drop("Drop1", 4.5, -4.0), drop("Drop2", 5.0, 0.0), drop("Drop3", 4.5, 4.0), SIGN]},
    # passengers leaving at a mid stop appear at waypoint 2, the door of the bus standing here,
    # and walk down to waypoint 0 on the pavement, then to a drop place
    "mid": {"trigger": STOP_TRIGGER,
            "children": [GREEN_BOX, drop("Drop1", 4.5, -4.0), drop("Drop2", 5.0, 0.0), drop("Drop3", 4.5, 4.0), SIGN],
            "wayPoints": [[4.0, KERB_TOP, 2.0], [2.7, KERB_TOP, BUS_DOOR_Z], [1.6, 0.3, BUS_DOOR_Z]],
            "wayPointSize": [1.0, 2.0, 1.0]},
}
# The waiting group faces the road; its places spread along the kerb.
WAITING_PLACES = [{"position": [-1.5, 0, 0], "heading": 0}, {"position": [0, 0, 0], "heading": 0},
                  {"position": [1.5, 0, 0], "heading": 0}]
PASSENGER_PLACE = (6.0, 3.0)   # stop space
DRIVER_PLACE = (7.5, 3.8)      # bus space: on the pavement level with the door


def r2(v):
    return round(v + 0.0, 3)


def vec(*v):
    return [r2(x) for x in v]


# ---------------------------------------------------------------- graph
nodes = {}
for i, x in enumerate(COLS):
    for j, z in enumerate(COLS):
        nodes[f"{LETTERS[i]}{j + 1}"] = (x, z)


def idx(node_id):
    return LETTERS.index(node_id[0]), int(node_id[1:]) - 1


roads = []
road_lanes = {}
for i in range(9):
    for j in range(9):
        a = f"{LETTERS[i]}{j + 1}"
        if i + 1 < 9:
            b = f"{LETTERS[i + 1]}{j + 1}"
            lanes = 3 if j == ARTERIAL else 2
            roads.append((a, b, lanes))
        if j + 1 < 9:
            b = f"{LETTERS[i]}{j + 2}"
            lanes = 3 if i == ARTERIAL else 2
            roads.append((a, b, lanes))
for a, b, lanes in roads:
    road_lanes[(a, b)] = road_lanes[(b, a)] = lanes

adjacent = {n: [] for n in nodes}
for a, b, _ in roads:
    adjacent[a].append(b)
    adjacent[b].append(a)


def half_width(a, b):
    return road_lanes[(a, b)] * LANE_WIDTH


def line_half_width(grid_index):
    """Half width of the street along a grid line."""
    return 3 * LANE_WIDTH if grid_index == ARTERIAL else 2 * LANE_WIDTH


def direction(a, b):
    (ax, az), (bx, bz) = nodes[a], nodes[b]
    length = math.hypot(bx - ax, bz - az)
    return (bx - ax) / length, (bz - az) / length, length


def right_of(dx, dz):
    return dz, -dx


def heading_of(dx, dz):
    return math.degrees(math.atan2(dx, dz)) % 360


def lane_offset(a, b, lane=0):
    return (road_lanes[(a, b)] - lane - 0.5) * LANE_WIDTH


def lane_point(a, b, along, lane=0):
    dx, dz, _ = direction(a, b)
    rx, rz = right_of(dx, dz)
    off = lane_offset(a, b, lane)
    ax, az = nodes[a]
    return ax + dx * along + rx * off, az + dz * along + rz * off


def to_world(origin, heading, local):
    """Local (x to the right, z ahead) -> world (x, z) for a pose heading `heading` degrees."""
    h = math.radians(heading)
    lx, lz = local
    return (origin[0] + lx * math.cos(h) + lz * math.sin(h), origin[1] - lx * math.sin(h) + lz * math.cos(h))


def shortest(start_edge, start_along, goal_edge, goal_along):
    """Driving distance along directed streets, no U-turns; returns (length, node list)."""
    a0, b0 = start_edge
    if start_edge == goal_edge and goal_along >= start_along:
        return goal_along - start_along, [a0, b0]
    _, _, len0 = direction(a0, b0)
    best = (math.inf, None)
    heap = [(len0 - start_along, start_edge, (a0, b0))]
    seen = {}
    while heap:
        cost, edge, path = heapq.heappop(heap)
        if cost >= best[0]:
            break
        if seen.get(edge, math.inf) <= cost:
            continue
        seen[edge] = cost
        a, b = edge
        for c in adjacent[b]:
            if c == a:
                continue
            nxt = (b, c)
            if nxt == goal_edge:
                if cost + goal_along < best[0]:
                    best = (cost + goal_along, path + (c,))
                continue
            _, _, length = direction(b, c)
            heapq.heappush(heap, (cost + length, nxt, path + (c,)))
    return best[0], list(best[1]) if best[1] else None


TURN_RADIUS = 12.0


def junction_half(n):
    i, j = idx(n)
    return line_half_width(i), line_half_width(j)


def setback(a, b, at):
    dx, dz, _ = direction(a, b)
    hx, hz = junction_half(at)
    return abs(dx) * hx + abs(dz) * hz


def drive_points(path, start_along, end_along, lane=0):
    """Lane centres of a drive, turning on arcs as the game's road graph does."""
    legs = [(path[k], path[k + 1]) for k in range(len(path) - 1)]
    pts = [lane_point(*legs[0], start_along, lane)]
    for k in range(len(legs) - 1):
        e1, e2 = legs[k], legs[k + 1]
        len1 = direction(*e1)[2]
        in_from = start_along if k == 0 else len1 / 2
        out_to = end_along if k + 2 == len(legs) else direction(*e2)[2] / 2
        d1x, d1z, _ = direction(*e1)
        d2x, d2z, _ = direction(*e2)
        o1, o2 = lane_offset(*e1, lane), lane_offset(*e2, lane)
        c = d1x * d2x + d1z * d2z
        sgn = d1x * d2z - d1z * d2x
        node = e1[1]
        if abs(sgn) < 0.05:
            if abs(o1 - o2) > 0.01:
                pts.append(lane_point(*e1, max(in_from, len1 - setback(*e1, node) - 4), lane))
                pts.append(lane_point(*e2, min(out_to, setback(*e2, node) + 4), lane))
            continue
        vx, vz = nodes[node]
        r1x, r1z = right_of(d1x, d1z)
        r2x, r2z = right_of(d2x, d2z)
        a1 = (vx + r1x * o1, vz + r1z * o1)
        a2 = (vx + r2x * o2, vz + r2z * o2)
        wx, wz = a2[0] - a1[0], a2[1] - a1[1]
        to1 = (wx * d2z - wz * d2x) / sgn
        to2 = (wx * d1z - wz * d1x) / sgn
        cx, cz = a1[0] + d1x * to1, a1[1] + d1z * to1
        theta = math.acos(max(-1.0, min(1.0, c)))
        tan_half = math.tan(theta / 2)
        t = min(TURN_RADIUS * tan_half, len1 + to1 - in_from, out_to - to2)
        radius = t / tan_half
        ex, ez = cx - d1x * t, cz - d1z * t
        inward = (r1x, r1z) if sgn < 0 else (-r1x, -r1z)
        ox, oz = ex + inward[0] * radius, ez + inward[1] * radius
        sweep = -theta if sgn < 0 else theta
        steps = max(2, math.ceil(theta / (math.pi / 12)))
        pts.append((ex, ez))
        for n in range(1, steps):
            a = sweep * n / steps
            vx2, vz2 = ex - ox, ez - oz
            pts.append((ox + vx2 * math.cos(a) - vz2 * math.sin(a), oz + vx2 * math.sin(a) + vz2 * math.cos(a)))
        pts.append((cx + d2x * t, cz + d2z * t))
    pts.append(lane_point(*legs[-1], end_along, lane))
    return pts


def drive_length(path, start_along, end_along):
    pts = drive_points(path, start_along, end_along)
    return sum(math.hypot(pts[k + 1][0] - pts[k][0], pts[k + 1][1] - pts[k][1]) for k in range(len(pts) - 1))


def district_of(x, z):
    for name, (x0, z0), (x1, z1), _ in DISTRICTS:
        if x0 < x < x1 and z0 < z < z1:
            return name
    return None


# ---------------------------------------------------------------- stops and routes
used_slots = {}   # (from, to, slot) -> stop id
stops = []


def add_stop(stop_id, tag, layout, edge, along):
    used_slots[(edge[0], edge[1], along)] = stop_id
    stops.append({"id": stop_id, "tag": tag, "layout": layout, "road": list(edge), "distance": along, "lane": 0})


def slot_free(edge, along):
    a, b = edge
    if (a, b, along) in used_slots:
        return False
    # keep a stop's trigger clear of its neighbours on the same kerb
    return all((a, b, s) not in used_slots for s in SLOTS if abs(s - along) < 30)


cities = []
for city in CITIES:
    stop_edge, bus_edge = CITY_START[city]
    add_stop(f"{city.lower()}_start", "Start", "start", stop_edge, 150.0)
    bx, bz = lane_point(*bus_edge, 150.0)
    dx, dz, _ = direction(*bus_edge)
    bus_heading = heading_of(dx, dz)
    sx, sz = lane_point(*stop_edge, 150.0)
    sdx, sdz, _ = direction(*stop_edge)
    stop_heading = heading_of(sdx, sdz)
    px, pz = to_world((sx, sz), stop_heading, PASSENGER_PLACE)
    drx, drz = to_world((bx, bz), bus_heading, DRIVER_PLACE)
    cities.append({
        "name": city,
        "pessengerPickPoint": f"{city.lower()}_start",
        "busStartSpwan": {"position": vec(bx, 0, bz), "heading": r2(bus_heading)},
        "driverSpwan": {"position": vec(drx, KERB_TOP, drz), "heading": r2((bus_heading - 90) % 360)},
        "pessengersSpwan": {"position": vec(px, KERB_TOP, pz), "heading": r2((stop_heading - 90) % 360)},
    })


def district_centre(name):
    for n, (x0, z0), (x1, z1), _ in DISTRICTS:
        if n == name:
            return (x0 + x1) / 2, (z0 + z1) / 2


def final_candidates(dest):
    out = []
    for a, b, _ in roads:
        for e in ((a, b), (b, a)):
            x, z = lane_point(*e, 150.0)
            ia, ja = idx(e[0])
            ib, jb = idx(e[1])
            on_ring = (ia == ib and ia in (0, 8)) or (ja == jb and ja in (0, 8))
            if district_of(x, z) == dest and not on_ring and slot_free(e, 150.0):
                out.append(e)
    return out


def place_on_path(path, target, avoid_edges):
    """First free stop slot at or after `target` metres along the node path."""
    travelled = 150.0 * -1  # the path starts mid-street at the first stop
    for k in range(len(path) - 1):
        e = (path[k], path[k + 1])
        _, _, length = direction(*e)
        for s in SLOTS:
            if travelled + s >= target and e not in avoid_edges and slot_free(e, s):
                return e, s
        travelled += length
    raise RuntimeError("no free mid-stop slot on path")


def path_length(path, start_along, end_along):
    total = -start_along
    for k in range(len(path) - 2):
        total += direction(path[k], path[k + 1])[2]
    return total + end_along


def sample_along(path, start_along, end_along, count):
    """`count` lane points evenly spread from the first stop to the final stop."""
    length = path_length(path, start_along, end_along)
    points = []
    for n in range(1, count + 1):
        target = start_along + length * n / count
        walked = 0.0
        for k in range(len(path) - 1):
            e = (path[k], path[k + 1])
            seg = direction(*e)[2]
            if walked + seg >= target - 1e-6 or k == len(path) - 2:
                x, z = lane_point(*e, min(seg, target - walked))
                points.append(vec(x, 0, z))
                break
            walked += seg
    return points


route_paths = []
catalogue = []
for city, city_entry in zip(CITIES, cities):
    stop_edge = CITY_START[city][0]
    trips = []
    for dest in DESTINATIONS[city]:
        cx, cz = district_centre(dest)
        options = []
        for e in final_candidates(dest):
            x, z = lane_point(*e, 150.0)
            _, path = shortest(stop_edge, 150.0, e, 150.0)
            if path:
                options.append((math.hypot(x - cx, z - cz), drive_length(path, 150.0, 150.0), e, path))
        nearest = min(o[0] for o in options)
        close = [o for o in options if o[0] <= nearest * 1.5 + 1]
        _, length, final_edge, path = min(close, key=lambda o: o[1])
        trips.append((length, dest, final_edge, path))
    trips.sort()
    routes = []
    for r, (length, dest, final_edge, path) in enumerate(trips, start=1):
        key = f"{city.lower()}_{r}"
        add_stop(f"{key}_finish", "Finish", "finish", final_edge, 150.0)
        ends = {stop_edge, final_edge}
        m1 = place_on_path(path, length / 3, ends)
        add_stop(f"{key}_mid1", "Mid", "mid", *m1)
        m2 = place_on_path(path, 2 * length / 3, ends | {m1[0]})
        add_stop(f"{key}_mid2", "Mid", "mid", *m2)
        route_paths.append({"id": key, "nodes": path})
        km = length / 1000
        game_time = math.ceil((length / FAIR_SPEED + BOARDING + MID_STOPS + FINISH + SPARE) / 5) * 5
        routes.append({
            "endCityName": dest,
            "pathSprite": f"map_{key}",
            "gameTime": game_time,
            "gameShowTime": math.ceil(game_time / 60) * 60 + 120,
            "pathDistane": max(1, round(km)),
            "cash": int(round((150 + 100 * km) / 10) * 10),
            "pessengerDropPoint": f"{key}_finish",
            "midStop1": f"{key}_mid1",
            "midStop2": f"{key}_mid2",
            "distanceWaypoints": sample_along(path, 150.0, 150.0, max(4, min(8, round(length / 350)))),
        })
    catalogue.append({"startingCityName": city, "cityPath": routes,
                      "pathPointsObject": [f"{city.lower()}_{r}" for r in range(1, 5)]})

# ---------------------------------------------------------------- traffic
traffic = []
for n, loop in enumerate(TRAFFIC):
    pts = [nodes[k] for k in loop]
    area = sum(pts[k][0] * pts[(k + 1) % len(pts)][1] - pts[(k + 1) % len(pts)][0] * pts[k][1] for k in range(len(pts)))
    if area > 0:          # counter-clockwise seen from above: turn it so every corner is a right turn
        loop = loop[::-1]
    length = sum(direction(loop[k], loop[(k + 1) % len(loop)])[2] for k in range(len(loop)))
    count = round(length / TRAFFIC_SPACING)
    vehicles = []
    for v in range(count):
        vehicles.append({"kind": TRAFFIC_KINDS[(n + v) % len(TRAFFIC_KINDS)],
                         "offset": r2(length * v / count + 40), "speed": 8.0 + n % 5})
    traffic.append({"id": f"loop{n + 1}", "nodes": loop, "lane": 1, "vehicles": vehicles})

# ---------------------------------------------------------------- ground, kerbs, buildings
rng = random.Random(20240611)


def box(cx, cy, cz, sx, sy, sz, heading=0):
    return {"center": vec(cx, cy, cz), "size": vec(sx, sy, sz), "heading": heading}


def slab(x0, x1, z0, z1, pieces_x, pieces_z, out):
    """Raised pavement over a rectangle, cut so no piece is over 200 m across."""
    for a in range(pieces_x):
        for b in range(pieces_z):
            px0 = x0 + (x1 - x0) * a / pieces_x
            px1 = x0 + (x1 - x0) * (a + 1) / pieces_x
            pz0 = z0 + (z1 - z0) * b / pieces_z
            pz1 = z0 + (z1 - z0) * (b + 1) / pieces_z
            out.append(box((px0 + px1) / 2, KERB_TOP / 2 - 0.15, (pz0 + pz1) / 2, px1 - px0, KERB_TOP + 0.3, pz1 - pz0))


kerbs = []
buildings = []
trees = []
lamps = []
blocks = []
for i in range(8):
    for j in range(8):
        x0 = COLS[i] + line_half_width(i)
        x1 = COLS[i + 1] - line_half_width(i + 1)
        z0 = COLS[j] + line_half_width(j)
        z1 = COLS[j + 1] - line_half_width(j + 1)
        blocks.append((i, j, x0, x1, z0, z1))
        # raised pavement: the block less its four corners, which sit at road level
        slab(x0 + CORNER, x1 - CORNER, z0, z1, 2, 2, kerbs)
        slab(x0, x0 + CORNER, z0 + CORNER, z1 - CORNER, 1, 2, kerbs)
        slab(x1 - CORNER, x1, z0 + CORNER, z1 - CORNER, 1, 2, kerbs)
        for cx, cz in ((x0, z0), (x1 - CORNER, z0), (x0, z1 - CORNER), (x1 - CORNER, z1 - CORNER)):
            kerbs.append(box(cx + CORNER / 2, -0.15, cz + CORNER / 2, CORNER, 0.3, CORNER))

edge = COLS[-1] + line_half_width(8)
for pieces, (x0, x1, z0, z1) in [(13, (-MARGIN, MARGIN, edge, MARGIN)), (13, (-MARGIN, MARGIN, -MARGIN, -edge))]:
    slab(x0, x1, z0, z1, pieces, 1, kerbs)
for pieces, (x0, x1, z0, z1) in [(13, (edge, MARGIN, -edge, edge)), (13, (-MARGIN, -edge, -edge, edge))]:
    slab(x0, x1, z0, z1, 1, pieces, kerbs)

barriers = []
for k in range(13):
    c = -MARGIN + 100 + 200 * k
    barriers.append(box(c, 1.5, MARGIN + 1, 200, 3, 2))
    barriers.append(box(c, 1.5, -MARGIN - 1, 200, 3, 2))
    barriers.append(box(MARGIN + 1, 1.5, c, 2, 3, 200))
    barriers.append(box(-MARGIN - 1, 1.5, c, 2, 3, 200))


def look_at(x, z):
    name = district_of(x, z)
    for n, _, _, look in DISTRICTS:
        if n == name:
            return look
    return "forest"


def tree_kind(x, z):
    if look_at(x, z) == "snow":
        return "snowpine"
    return "pine" if rng.random() < 0.5 else "broadleaf"


for i, j, x0, x1, z0, z1 in blocks:
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    central = district_of(cx, cz) == "London"
    if (i, j) in PARKS:
        for _ in range(12):
            tx = rng.uniform(x0 + 20, x1 - 20)
            tz = rng.uniform(z0 + 20, z1 - 20)
            trees.append({"position": vec(tx, KERB_TOP, tz), "kind": tree_kind(tx, tz), "height": r2(rng.uniform(6, 12))})
        continue
    for sx, sz in ((0, 0), (1, 0), (0, 1), (1, 1)):
        w = rng.uniform(50, 90)
        d = rng.uniform(50, 90)
        h = rng.uniform(25, 60) if central else rng.uniform(8, 30)
        bx0 = x0 + SETBACK if sx == 0 else x1 - SETBACK - w
        bz0 = z0 + SETBACK if sz == 0 else z1 - SETBACK - d
        buildings.append(box(bx0 + w / 2, KERB_TOP + h / 2, bz0 + d / 2, w, h, d))

# A belt of woods outside the ring road.
for k in range(52):
    t = -MARGIN + 25 + 50 * k
    for x, z in ((t, MARGIN - 40), (t, -MARGIN + 40), (MARGIN - 40, t), (-MARGIN + 40, t)):
        trees.append({"position": vec(x, KERB_TOP, z), "kind": tree_kind(x, z), "height": r2(rng.uniform(7, 14))})


def near_stop_or_start(x, z, clearance=18.0):
    for s in stops:
        sx, sz = lane_point(*s["road"], s["distance"])
        if math.hypot(x - sx, z - sz) < clearance:
            return True
    for c in cities:
        for key in ("busStartSpwan", "driverSpwan", "pessengersSpwan"):
            p = c[key]["position"]
            if math.hypot(x - p[0], z - p[2]) < clearance:
                return True
    return False


# Street lamps along both avenues, on the pavement a metre from the kerb.
for k in range(-1200, 1201, 60):
    for side in (-1, 1):
        off = side * (3 * LANE_WIDTH + 1.0)
        for x, z, heading in ((off, k, 270 if side > 0 else 90), (k, off, 180 if side > 0 else 0)):
            along = z if x == off else x
            if min(abs(along - c) for c in COLS) < 25 or near_stop_or_start(x, z):
                continue
            lamps.append({"position": vec(x, KERB_TOP, z), "heading": heading})

world = {
    "districts": [{"name": n, "min": list(a), "max": list(b), "look": look} for n, a, b, look in DISTRICTS],
    "nodes": [{"id": k, "position": [v[0], 0, v[1]]} for k, v in nodes.items()],
    "roads": [{"from": a, "to": b, "lanes": lanes, "laneWidth": LANE_WIDTH} for a, b, lanes in roads],
    "stopLayouts": STOP_LAYOUTS,
    "stops": stops,
    "passengerGroup": {"waitingPlaces": WAITING_PLACES},
    "cities": cities,
    "routePaths": route_paths,
    "traffic": traffic,
    "kerbs": kerbs,
    "buildings": buildings,
    "barriers": barriers,
    "trees": trees,
    "lamps": lamps,
}


def dump(doc, path):
    """Short values on one line, long ones spread out: readable and diff-friendly."""
    def fmt(v, indent):
        flat = json.dumps(v, separators=(", ", ": "))
        if len(flat) + indent <= 110 or not isinstance(v, (list, dict)):
            return flat
        pad = " " * (indent + 2)
        if isinstance(v, list):
            items = [pad + fmt(x, indent + 2) for x in v]
            return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
        items = [pad + json.dumps(k) + ": " + fmt(x, indent + 2) for k, x in v.items()]
        return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"

    with open(path, "w") as f:
        f.write(fmt(doc, 0) + "\n")


dump(world, os.path.join(ASSETS, "world.json"))
dump({"cities": catalogue}, os.path.join(ASSETS, "catalogue.json"))
print(f"{len(stops)} stops, {len(buildings)} buildings, {len(kerbs)} kerbs, {len(trees)} trees, "
      f"{len(lamps)} lamps, {sum(len(t['vehicles']) for t in traffic)} vehicles")
for c in catalogue:
    print(c["startingCityName"], [(r["endCityName"], r["pathDistane"], r["gameTime"], r["cash"]) for r in c["cityPath"]])
