// The house's rooms: the floor, the walls with their door openings, frames and lintels,
// the ceiling and the roof, the furniture, the lamps, and what is only seen (floors of
// each room, rugs, stains, paintings).
#include "tools/house.h"

namespace house {

namespace {

constexpr double kDoorHeight = 2.0;  // the doors' leaves, metres from the floor

const char* const kRoomNames[8] = {"Kitchen", "Dining", "Study", "Bedroom", "Bath", "Storage", "Nursery", "Library"};

// Static wall pieces along one line, leaving the given openings (centres along the line),
// each opening with a lintel above it and a frame around it. An outer wall (`outward` +1 or
// -1 along the axis across the line) is clad on its outside.
void wallLine(Json& walls, const std::string& name, bool alongX, double fixed, double from, double to,
              const std::vector<double>& openings, int outward = 0) {
    double start = from;
    int piece = 0;
    auto at = [&](double along, double y, double across = 0) {
        return alongX ? vec(along, y, fixed + across) : vec(fixed + across, y, along);
    };
    auto size = [&](double along, double y, double across) { return alongX ? vec(along, y, across) : vec(across, y, along); };
    auto emit = [&](double a, double b) {
        if (b - a < 0.05) return;
        double mid = (a + b) / 2, len = b - a;
        Json w = object(name + "_" + std::to_string(piece++), at(mid, kWallHeight / 2));
        give(w, box(size(len, kWallHeight, kWallThick), true));
        dress(w, looks::wallpaper, size(len, kWallHeight, kWallThick));
        // A skirting board at the floor, in the wall's own space.
        add(w, fixture("Skirting", looks::darkWood, vec(0, 0.07 - kWallHeight / 2, 0), size(len, 0.14, kWallThick + 0.03)));
        if (outward != 0)
            add(w, fixture("Cladding", looks::siding,
                           alongX ? vec(0, 0, outward * (kWallThick / 2 + 0.01)) : vec(outward * (kWallThick / 2 + 0.01), 0, 0),
                           size(len, kWallHeight, 0.02)));
        add(walls, std::move(w));
    };
    int opening = 0;
    for (double c : openings) {
        emit(start, c - kGap / 2);
        start = c + kGap / 2;
        std::string n = name + "_Opening" + std::to_string(opening++);
        Json frame = object(n, at(c, 0));
        double lintel = kWallHeight - kDoorHeight;
        add(frame, fixture("Lintel", looks::wallpaper, vec(0, kDoorHeight + lintel / 2, 0), size(kGap, lintel, kWallThick)));
        for (double side : {-1.0, 1.0}) {
            add(frame, fixture(side < 0 ? "PostLeft" : "PostRight", looks::darkWood,
                               alongX ? vec(side * (kGap / 2), kDoorHeight / 2, 0) : vec(0, kDoorHeight / 2, side * (kGap / 2)),
                               size(0.08, kDoorHeight + 0.08, kWallThick + 0.06)));
        }
        add(frame, fixture("Head", looks::darkWood, vec(0, kDoorHeight + 0.04, 0), size(kGap + 0.08, 0.08, kWallThick + 0.06)));
        add(walls, std::move(frame));
    }
    emit(start, to);
}

// A window on the outside of an outer wall: its frame and four panes, lit from within or
// dark. `across` is the wall's outward direction (+x, -x, +z, -z as 0..3).
Json window(const std::string& name, Json position, int across, bool lit) {
    Json w = object(name, std::move(position));
    bool alongZ = across < 2;  // the wall runs along z
    double out = across % 2 == 0 ? 1 : -1;
    auto flat = [&](double a, double y, double t) { return alongZ ? vec(t, y, a) : vec(a, y, t); };
    auto off = [&](double a, double y, double t) { return alongZ ? vec(out * t, y, a) : vec(a, y, out * t); };
    const Look glass = lit ? glowing(looks::lampGlass, 0.55, 0.42, 0.18) : looks::keypad;
    add(w, fixture("Frame", looks::darkWood, off(0, 0, 0.005), flat(1.1, 1.3, 0.03)));
    int pane = 0;
    for (double a : {-0.26, 0.26})
        for (double y : {-0.31, 0.31}) add(w, fixture(named("Pane", pane++), glass, off(a, y, 0.022), flat(0.46, 0.56, 0.01)));
    return w;
}

// What a room's floor is laid with.
const Look& floorOf(int room) {
    switch (room) {
        case 0:
        case 4: return looks::tiles;     // the kitchen and the bath
        case 5: return looks::concrete;  // the storage room
        default: return looks::floorWood;
    }
}

Json table(const std::string& name, Json position) {
    Json t = object(name, std::move(position));
    give(t, box(vec(1.2, 0.8, 0.8), true, false));
    add(t, fixture("Top", looks::wood, vec(0, 0.37, 0), vec(1.2, 0.06, 0.8)));
    int leg = 0;
    for (double x : {-0.53, 0.53})
        for (double z : {-0.33, 0.33})
            add(t, fixture(named("Leg", leg++), looks::darkWood, vec(x, -0.03, z), vec(0.07, 0.74, 0.07)));
    return t;
}

// A bed along x, its head at the wall on `side` (-1 west, +1 east).
Json bed(const std::string& name, Json position, double side, const Look& cover) {
    Json b = object(name, std::move(position));
    give(b, box(vec(2.0, 0.6, 1.4), true, false));
    add(b, fixture("Frame", looks::darkWood, vec(0, -0.12, 0), vec(2.0, 0.36, 1.4)));
    add(b, fixture("Mattress", looks::mattress, vec(0, 0.15, 0), vec(1.92, 0.18, 1.32)));
    add(b, fixture("Blanket", cover, vec(-side * 0.22, 0.255, 0), vec(1.5, 0.04, 1.38)));
    add(b, fixture("Pillow", looks::sheet, vec(side * 0.72, 0.28, 0), vec(0.36, 0.08, 0.9)));
    add(b, fixture("Headboard", looks::darkWood, vec(side * 1.03, 0.2, 0), vec(0.06, 1.0, 1.4)));
    return b;
}

Json cabinet(const std::string& name, Json position) {
    Json c = object(name, std::move(position));
    give(c, box(vec(2.0, 1.0, 0.6), true, false));
    dress(c, looks::darkWood, vec(2.0, 1.0, 0.6));
    add(c, fixture("Top", looks::wood, vec(0, 0.51, 0), vec(2.06, 0.03, 0.64)));
    return c;
}

// A lamp hanging from the ceiling: its cord, shade and bulb, and its light.
Json lamp(const std::string& name, double x, double z, const Look& bulb, Json light) {
    Json l = object(name, vec(x, 2.45, z));
    give(l, std::move(light));
    add(l, fixture("Cord", looks::darkMetal, vec(0, 0.3, 0), vec(0.015, 0.5, 0.015)));
    add(l, fixture("Shade", looks::darkMetal, vec(0, 0.07, 0), vec(0.34, 0.14, 0.34), "cylinder"));
    add(l, fixture("Bulb", bulb, vec(0, -0.03, 0), vec(0.11, 0.11, 0.11), "sphere"));
    return l;
}

// A framed painting of one of the character portraits, hung on a wall facing `facing`
// (+x, -x, +z or -z as 0..3).
Json painting(const std::string& name, Json position, int facing, int portrait, double size) {
    Json p = object(name, std::move(position));
    bool acrossX = facing < 2;
    double out = facing % 2 == 0 ? 1 : -1;
    Look canvas{0.8, 0.8, 0.8, "item_" + std::to_string(portrait), 1 / size};
    add(p, fixture("Frame", looks::darkWood, vec(0, 0, 0),
                   acrossX ? vec(0.03, size + 0.1, size + 0.1) : vec(size + 0.1, size + 0.1, 0.03)));
    add(p, fixture("Canvas", canvas, acrossX ? vec(out * 0.02, 0, 0) : vec(0, 0, out * 0.02),
                   acrossX ? vec(0.01, size, size) : vec(size, size, 0.01)));
    return p;
}

// A dark puddle on the floor (a flattened ellipsoid).
Json stain(const std::string& name, double x, double z, double w, double d) {
    return fixture(name, looks::blood, vec(x, 0.004, z), vec(w, 0.006, d), "sphere");
}

}  // namespace

void addRooms(House& h) {
    const std::vector<double>& roomZ = h.roomZ;
    Json house = object("House");
    // A low drone fills the house.
    give(house, {{"type", "AudioSource"}, {"clip", "house_drone"}, {"loop", true}, {"playOnAwake", true}, {"volume", 0.35}});
    Json floor = object("Floor", vec(0, -0.5, 3));
    give(floor, box(vec(24, 1, 26), true));
    dress(floor, looks::concrete, vec(24, 1, 26));
    add(house, floor);

    // The boards and tiles of each room and of the hall, laid on the floor.
    Json floors = object("Floors");
    add(floors, fixture("Hall", looks::floorWood, vec(0, 0.003, 0), vec(6, 1, 20), "plane"));
    for (int r = 0; r < 8; ++r)
        add(floors, fixture(kRoomNames[r], floorOf(r), vec((r < 4 ? -1 : 1) * 7.5, 0.003, roomZ[static_cast<size_t>(r % 4)]),
                            vec(9, 1, 5), "plane"));
    add(floors, fixture("Ground", looks::ground, vec(0, -0.02, 3), vec(80, 1, 80), "plane"));
    add(floors, fixture("Rug", looks::blanket, vec(0, 0.006, -1), vec(2.2, 1, 5), "plane"));
    add(floors, stain("Stain0", 0.8, 4.5, 0.9, 0.5));
    add(floors, stain("Stain1", -7.0, -8.4, 0.6, 0.4));
    add(floors, stain("Stain2", 8.3, 6.5, 1.1, 0.6));
    add(floors, stain("Stain3", -1.2, -8.8, 0.5, 0.7));
    add(house, floors);

    Json walls = object("Walls");
    wallLine(walls, "South", true, -10, -12, 12, {}, -1);
    wallLine(walls, "North", true, 10, -12, 12, {0}, 1);
    wallLine(walls, "West", false, -12, -10, 10, {}, -1);
    wallLine(walls, "East", false, 12, -10, 10, {}, 1);
    wallLine(walls, "HallWest", false, -3, -10, 10, roomZ);
    wallLine(walls, "HallEast", false, 3, -10, 10, roomZ);
    // Partitions between rooms; two of them have a door between neighbours.
    wallLine(walls, "PartWest0", true, -5, -12, -3, {-7.5});
    wallLine(walls, "PartWest1", true, 0, -12, -3, {});
    wallLine(walls, "PartWest2", true, 5, -12, -3, {});
    wallLine(walls, "PartEast0", true, -5, 3, 12, {});
    wallLine(walls, "PartEast1", true, 0, 3, 12, {});
    wallLine(walls, "PartEast2", true, 5, 3, 12, {7.5});
    add(house, walls);

    // Windows on the outside: a few lit, as if someone were home.
    Json windows = object("Windows");
    const double outside = 12 + kWallThick / 2 + 0.02;
    for (int r = 0; r < 8; ++r) {
        double side = r < 4 ? -1 : 1, z = roomZ[static_cast<size_t>(r % 4)];
        add(windows,
            window(std::string(kRoomNames[r]) + "Window", vec(side * outside, 1.6, z), side > 0 ? 0 : 1, r == 3 || r == 6));
    }
    for (double x : {-7.5, 7.5}) {
        add(windows, window(x < 0 ? "SouthWest" : "SouthEast", vec(x, 1.6, -10 - kWallThick / 2 - 0.02), 3, x > 0));
        add(windows, window(x < 0 ? "NorthWest" : "NorthEast", vec(x, 1.6, 10 + kWallThick / 2 + 0.02), 2, false));
    }
    add(house, windows);

    Json above = object("Above");
    add(above, fixture("Ceiling", looks::plaster, vec(0, kWallHeight + 0.05, 0), vec(24, 0.1, 20)));
    add(above, fixture("Roof", looks::roof, vec(0, kWallHeight + 0.25, 0), vec(24.8, 0.3, 20.8)));
    add(house, above);

    // Furniture: a table and a bed in every room and two cabinets, tops not walkable.
    Json furniture = object("Furniture");
    for (int r = 0; r < 8; ++r) {
        double side = r < 4 ? -1 : 1;
        double z = roomZ[static_cast<size_t>(r % 4)];
        add(furniture, table(std::string(kRoomNames[r]) + "Table", vec(side * 7.5, 0.4, z + 1.2)));
        add(furniture, bed(std::string(kRoomNames[r]) + "Bed", vec(side * 10.8, 0.3, z - 1.0), side,
                           r % 3 == 0 ? looks::sheet : looks::blanket));
    }
    add(furniture, cabinet("Cabinet", vec(5.5, 0.5, -9.4)));
    add(furniture, cabinet("Cabinet2", vec(-5.5, 0.5, 9.4)));
    add(house, furniture);

    // The rooms as the renderer culls them: the hall and the eight rooms, wall middle to
    // wall middle, floor to ceiling; the porch and the grounds are the outside.
    Json cells = object("Rooms");
    auto cell = [&](const std::string& name, double x, double z, double sx, double sz) {
        Json c = object(name, vec(x, (kWallHeight - 0.55) / 2, z));
        give(c, {{"type", "Room"}, {"size", vec(sx, kWallHeight + 0.05 + 0.6, sz)}});
        add(cells, std::move(c));
    };
    cell("Hall", 0, 0, 6, 20);
    for (int r = 0; r < 8; ++r) cell(kRoomNames[r], (r < 4 ? -1 : 1) * 7.5, roomZ[static_cast<size_t>(r % 4)], 9, 5);
    add(house, cells);

    // A few dim lamps, warm or sickly; the rest of the house is the flashlight's.
    Json lamps = object("Lamps");
    const Look sickly = glowing(looks::lampGlass, 0.55, 0.75, 0.4);
    const Look warm = glowing(looks::lampGlass, 0.95, 0.65, 0.35);
    add(lamps, lamp("HallSouth", 0, -6, warm, pointLight(1.0, 0.72, 0.42, 8, 1.4)));
    add(lamps, lamp("HallNorth", 0, 5, sickly, pointLight(0.62, 0.82, 0.48, 8, 1.1)));
    add(lamps, lamp("Kitchen", -7.5, -7.5, sickly, pointLight(0.6, 0.8, 0.45, 6, 0.8)));
    add(lamps, lamp("Bedroom", -7.5, 7.5, warm, pointLight(1.0, 0.6, 0.35, 5.5, 0.8)));
    add(lamps, lamp("Bath", 7.5, -7.5, sickly, pointLight(0.7, 0.85, 0.7, 6, 0.7)));
    add(lamps, lamp("Nursery", 7.5, 2.5, glowing(looks::lampGlass, 0.8, 0.2, 0.15), pointLight(0.9, 0.3, 0.25, 5, 0.6)));
    add(lamps, lamp("Library", 7.5, 7.5, warm, pointLight(1.0, 0.7, 0.4, 6, 0.8)));
    add(house, lamps);

    // The portraits in the hall watch whoever walks it.
    Json decor = object("Paintings");
    add(decor, painting("West0", vec(-2.89, 1.6, -5.0), 0, 0, 0.6));
    add(decor, painting("West1", vec(-2.89, 1.6, 5.0), 0, 2, 0.6));
    add(decor, painting("East0", vec(2.89, 1.6, 0.0), 1, 1, 0.7));
    add(decor, painting("South", vec(0, 1.6, -9.89), 2, 0, 0.9));
    add(house, decor);
    h.objects().push_back(house);
}

}  // namespace house
