// Sprites: signed-distance shapes with shading, outlines and glows, supersampled into their textures.
#include "gen_sprites.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// Distances here are in design units, negative inside a shape and positive outside, with y growing
// downwards.
const float Pi = 3.14159265f;
const float Edge = 0.45f;  // anti-aliasing ramp in design units

// Lays a shape of colour c over under, with a dark outline of the given width just inside its edge.
Rgb Shape(Rgb under, float d, Rgb c, Rgb outline, float outlineWidth)
{
    // Adding the outline width to the distance shrinks the shape, so the fill stops short of the
    // edge and the band between shows the outline colour. With a width of 0.9, a point at d = -0.3
    // gives 0.6, which is outside the shrunk shape and so stays outline.
    Rgb inner = Over(outline, c, Coverage(d + outlineWidth, Edge));
    return Over(under, inner, Coverage(d, Edge));
}

float Union(float a, float b)
{
    // The nearer shape wins, so a running union can start from 1e9, which stands for an empty
    // shape.
    return a < b ? a : b;
}

float Cut(float a, float b)
{
    // Takes b out of a. A point inside both, say a = -2 and b = -1, gives max(-2, 1) = 1 and so
    // counts as outside.
    return a > -b ? a : -b;
}

// Coverage rises where the colour is not background: used to turn a layered colour back into a paint.
Paint Finish(Rgb colour, float alpha)
{
    return Paint{colour, Clamp01(alpha)};
}

// --- Aliens --------------------------------------------------------------------------------------

// Kind 1, the drone: a green saucer-dome with big eyes, a lit rim and four short tentacles.
Paint DronePaint(float x, float y)
{
    float cx = AlienDesignWidth / 2;
    // Taking the larger distance intersects the ellipse with the half-plane above y = 14.5. Uncut,
    // the ellipse would reach down to y = 20 and show below the rim, which ends at 18.5.
    float dome = std::max(SdEllipse(x, y, cx, 11.0f, 10.5f, 9.0f), y - 14.5f);
    float rim = SdEllipse(x, y, cx, 14.8f, 15.2f, 3.7f);
    float legs = 1e9f;
    for (int i = 0; i < 4; i++) {
        // k runs -1.5, -0.5, 0.5, 1.5, which spaces the tentacles evenly about the centre and
        // splays the outer tips further than the inner ones.
        float k = i - 1.5f;
        float lx = cx + k * 6.2f;
        // Shifting the sample point sideways by up to 0.7 bends the straight segment into a wavy
        // one. Adding k to the angle keeps the four tentacles out of step.
        float wave = std::sin(y * 0.9f + k) * 0.7f;
        legs = Union(legs, SdSegment(x - wave, y, lx, 16.5f, lx + k * 1.6f, 23.2f) - 1.35f);
    }
    float body = Union(dome, rim);
    float all = Union(body, legs);
    Rgb c{0, 0, 0};
    Rgb outline = Hex(0x0b3d1a);
    // Painted back to front: the dome covers the roots of the tentacles, and the rim covers the
    // dome's flat cut.
    c = Shape(c, legs, Mix(Hex(0x3fd061), Hex(0x1f7a3a), Clamp01((y - 16) / 7)), outline, 0.9f);
    c = Shape(c, dome, Mix(Hex(0xb4ff9a), Hex(0x22a048), Clamp01((y - 2) / 12)), outline, 0.9f);
    c = Shape(c, rim, Mix(Hex(0x2fc28a), Hex(0x146c4a), Clamp01((y - 12) / 6)), outline, 0.9f);
    for (int i = -2; i <= 2; i++) {
        float light = SdCircle(x, y, cx + i * 5.4f, 15.2f - std::fabs(i) * 0.2f, 1.1f);
        c = Over(c, Hex(0xfff27a), Coverage(light, Edge));
    }
    for (int s = -1; s <= 1; s += 2) {
        float eye = SdEllipse(x, y, cx + s * 4.3f, 9.6f, 2.8f, 3.4f);
        c = Shape(c, eye, Hex(0xf2fff0), outline, 0.6f);
        // The pupil sits 3.8 from the centre line and its eye 4.3, so both eyes look slightly
        // inwards.
        c = Over(c, Hex(0x1a0f10), Coverage(SdCircle(x, y, cx + s * 3.8f, 10.4f, 1.6f), Edge));
        c = Over(c, Hex(0xffffff), Coverage(SdCircle(x, y, cx + s * 3.3f, 9.5f, 0.55f), Edge));
    }
    c = Over(c, Hex(0xffffff), 0.45f * Coverage(SdEllipse(x, y, cx - 4.5f, 5.0f, 3.2f, 1.4f), Edge));
    // Only the dome, rim and tentacles set the alpha. The lights, eyes and shine lie wholly inside
    // them, so a detail moved past that outline would also have to join the union.
    return Finish(c, Coverage(all, Edge));
}

// Kind 2, the raider: an orange crab with raised claws, eye stalks and six legs.
Paint RaiderPaint(float x, float y)
{
    float cx = AlienDesignWidth / 2;
    Rgb outline = Hex(0x4a1a05);
    float body = Union(SdEllipse(x, y, cx, 13.0f, 9.2f, 6.6f), SdCircle(x, y, cx, 8.5f, 5.2f));
    float claws = 1e9f, arms = 1e9f, legs = 1e9f, stalks = 1e9f;
    for (int s = -1; s <= 1; s += 2) {
        float claw = SdCircle(x, y, cx + s * 12.6f, 7.4f, 4.6f);
        // A smaller circle bitten out of the upper outer side turns the round claw into an open
        // pincer.
        claw = Cut(claw, SdCircle(x, y, cx + s * 14.2f, 4.3f, 2.5f));
        claws = Union(claws, claw);
        arms = Union(arms, SdSegment(x, y, cx + s * 7.0f, 12.5f, cx + s * 11.5f, 9.5f) - 1.5f);
        for (int k = 0; k < 3; k++) {
            legs = Union(legs, SdSegment(x, y, cx + s * (3.0f + 2.6f * k), 17.5f, cx + s * (5.0f + 3.6f * k), 23.6f) - 1.2f);
        }
        stalks = Union(stalks, SdSegment(x, y, cx + s * 2.4f, 5.0f, cx + s * 4.2f, 2.4f) - 0.9f);
    }
    Rgb c{0, 0, 0};
    c = Shape(c, legs, Hex(0xd8641e), outline, 0.8f);
    c = Shape(c, arms, Hex(0xe8742a), outline, 0.8f);
    c = Shape(c, claws, Mix(Hex(0xffb45a), Hex(0xc4471a), Clamp01((y - 3) / 9)), outline, 0.9f);
    c = Shape(c, stalks, Hex(0xf08a3a), outline, 0.6f);
    c = Shape(c, body, Mix(Hex(0xffd27a), Hex(0xc84a16), Clamp01((y - 4) / 15)), outline, 0.9f);
    // The remainder runs 0 to 4, and folding it about 2 gives a triangle wave from 0 to 2. The
    // test below 0.6 therefore keeps 1.2 of every 4 units as stripe. Using the distance from the
    // centre line makes the stripes mirror each other.
    float stripes = std::fabs(std::fmod(std::fabs(x - cx) * 0.55f + y * 0.9f, 4.0f) - 2.0f);
    // The limit of -1.2 keeps the stripes clear of the 0.9 outline just painted.
    if (body < -1.2f && y > 12 && stripes < 0.6f) c = Mix(c, Hex(0x9a3410), 0.7f);
    // Unlike the drone's, these eyes stand out above the body, so they are gathered here for the
    // alpha; without that their tops would be cut away.
    float eyes = 1e9f;
    for (int s = -1; s <= 1; s += 2) {
        float eye = SdCircle(x, y, cx + s * 4.3f, 2.3f, 1.9f);
        eyes = Union(eyes, eye);
        c = Shape(c, eye, Hex(0xfff57a), outline, 0.5f);
        c = Over(c, Hex(0x301008), Coverage(SdCircle(x, y, cx + s * 4.3f, 2.6f, 0.8f), Edge));
    }
    float mouth = SdBox(x, y, cx, 12.2f, 3.2f, 0.6f, 0.5f);
    c = Over(c, Hex(0x3a0c04), Coverage(mouth, Edge));
    float all = Union(Union(Union(body, claws), Union(arms, legs)), Union(stalks, eyes));
    return Finish(c, Coverage(all, Edge));
}

// Kind 3, the warlord: a crowned magenta bat-wing with a glowing cyan core.
Paint WarlordPaint(float x, float y)
{
    float cx = AlienDesignWidth / 2;
    // Folding x about the centre line lets one half-outline, given as x, y pairs, draw both sides.
    float wx = std::fabs(x - cx);
    Rgb outline = Hex(0x2a0630);
    const float wing[] = {0.0f, 6.5f, 6.0f, 4.2f, 16.4f, 0.8f, 15.2f, 8.5f, 16.6f, 15.8f, 10.5f, 14.2f, 6.2f, 20.5f, 0.0f, 18.0f};
    float wings = SdPolygon(wx, y, wing, 8);
    float head = SdCircle(x, y, cx, 9.2f, 5.6f);
    const float spikes[] = {2.2f, 5.0f, 3.6f, 0.6f, 5.0f, 5.6f};
    const float middle[] = {-1.4f, 4.0f, 0.0f, 0.2f, 1.4f, 4.0f};
    // The outer spikes use the folded x and so appear twice. The middle spike straddles the centre
    // line and needs the signed x.
    float crown = Union(SdPolygon(wx, y, spikes, 3), SdPolygon(x - cx, y, middle, 3));
    const float jaw[] = {1.0f, 17.0f, 2.6f, 24.0f, 3.8f, 17.0f};
    float fangs = SdPolygon(wx, y, jaw, 3);
    Rgb c{0, 0, 0};
    float veins = 1e9f;
    for (int k = 0; k < 3; k++) veins = Union(veins, SdSegment(wx, y, 5.0f, 9.0f, 16.0f - k * 0.8f, 1.5f + k * 6.6f));
    Rgb wingColour = Mix(Hex(0xff6ad8), Hex(0x7a1aa0), Clamp01((wx - 2) / 14 + (y - 4) / 30));
    // The veins tint the wing colour before the wing is laid down, so the wing's edge and outline
    // still trim them.
    if (veins < 0.55f) wingColour = Mix(wingColour, Hex(0x4a0a64), 0.7f);
    c = Shape(c, fangs, Hex(0xfff0d0), outline, 0.5f);
    c = Shape(c, wings, wingColour, outline, 0.9f);
    c = Shape(c, crown, Mix(Hex(0xfff09a), Hex(0xd49a1a), Clamp01(y / 5)), Hex(0x5a3008), 0.6f);
    c = Shape(c, head, Mix(Hex(0xe04aa4), Hex(0x8a1a6a), Clamp01((y - 4) / 10)), outline, 0.9f);
    for (int s = -1; s <= 1; s += 2) {
        // The shift in y slants each eye, its outer end lower than its inner one; the sign s
        // mirrors the slant.
        float eye = SdEllipse(x, y - (x - cx) * s * 0.25f, cx + s * 2.5f, 9.4f, 1.9f, 1.0f);
        c = Over(c, Hex(0xffe84a), Coverage(eye, Edge));
    }
    float core = SdCircle(x, y, cx, 15.2f, 2.7f);
    // A circle of radius 0 gives the plain distance to a point. Here that point is up and left of
    // the core's centre, so the white highlight sits off-centre and turns cyan 3 units away.
    c = Shape(c, core, Mix(Hex(0xffffff), Hex(0x3ad8ff), Clamp01((SdCircle(x, y, cx - 0.8f, 14.4f, 0) / 3))), outline, 0.5f);
    float all = Union(Union(wings, head), Union(crown, fangs));
    return Finish(c, Coverage(all, Edge));
}

// --- Ship, shield and shot -----------------------------------------------------------------------

Paint ShieldPaintAt(float x, float y)
{
    float cx = ShipDesignWidth / 2;
    float d = SdEllipse(x, y, cx, 20.0f, 25.6f, 19.2f);
    // A bell curve across the outline: full on the edge itself, and down to about 0.36 at 1.5
    // units to either side.
    float ring = std::exp(-(d * d) / 2.2f);
    float lattice = 0;
    for (int i = 0; i < 3; i++) {
        float a = i * Pi / 3;
        // Three sets of parallel waves, 60 degrees apart and about 5.7 units from crest to crest,
        // cross to form the lattice. The largest of the three is kept, and the smooth step below
        // lets only the crests through.
        lattice = std::max(lattice, std::cos((x * std::cos(a) + y * std::sin(a)) * 1.1f));
    }
    // d is negative inside, so the glow and lattice fade from the rim towards the middle, to about
    // 0.37 of their strength 5 units in.
    float inner = d < 0 ? std::exp(d / 5.0f) * (0.25f + 0.3f * Smooth(0.8f, 1.0f, lattice)) : 0;
    float top = 0.75f + 0.25f * Clamp01((20 - y) / 20);
    float v = Clamp01(ring * top + inner);
    Rgb c = Mix(Hex(0x1a6aa8), Hex(0xcafcff), Clamp01(ring * top));
    // The brightness is already multiplied into the colour and the alpha is 1, so the caller uses
    // the colour as it is.
    return Paint{Scale(c, v), 1.0f};
}

Paint ShotPaintAt(float x, float y)
{
    // The whole texture is 10.5 x 31.6 units; the renderer samples 0.1 to 0.9 of it for a shot.
    float cx = 5.25f;
    float t = Clamp01((y - 5.5f) / 20.5f);  // 0 at the head, 1 at the tail end
    // The radius tapers from 2.3 at the head to 0.5 at the tail, passing 1.4 halfway.
    float radius = 2.3f * (1 - t) + 0.5f * t;
    float d = SdSegment(x, y, cx, 5.5f, cx, 26.0f) - radius;
    float body = Coverage(d, Edge);
    // The glow exists only outside the body and dies out towards the tail.
    float glow = d > 0 ? std::exp(-d / 0.9f) * (1 - t) : 0;
    Rgb core = Mix(Hex(0xffffff), Hex(0xffd84a), Smooth(0.05f, 0.45f, t));
    core = Mix(core, Hex(0xff5a1a), Smooth(0.45f, 1.0f, t));
    float centre = Clamp01(1 - std::fabs(x - cx) / (radius + 0.01f));
    core = Mix(core, Hex(0xffffff), centre * (1 - t) * 0.6f);
    // Weighting the glow by what the body leaves uncovered keeps the two from adding up to a
    // bright line along the soft edge.
    Rgb c = Add(Scale(core, body), Scale(Hex(0xff9a2a), glow * 0.8f * (1 - body)));
    return Paint{c, 1.0f};
}

}  // namespace

Rgb Lay(Rgb under, Paint paint)
{
    return Over(under, paint.colour, paint.alpha);
}

Paint AlienPaint(int kind, float x, float y)
{
    if (kind == 1) return DronePaint(x, y);
    // Any kind other than 1 or 2 falls through to the warlord; there is no range check.
    if (kind == 2) return RaiderPaint(x, y);
    return WarlordPaint(x, y);
}

// The fighter: a silver dart with swept wings, wing-tip cannons, a cyan canopy and two lit engines.
Paint ShipPaint(float x, float y)
{
    float cx = ShipDesignWidth / 2;
    float wx = std::fabs(x - cx);
    Rgb outline = Hex(0x161c2c);
    const float hull[] = {0.0f, 1.0f, 3.6f, 10.0f, 4.8f, 24.0f, 3.8f, 35.0f, 0.0f, 35.0f};
    const float wing[] = {3.0f, 16.0f, 22.5f, 28.5f, 24.8f, 34.8f, 3.5f, 31.5f};
    float body = SdPolygon(wx, y, hull, 5);
    float wings = SdPolygon(wx, y, wing, 4);
    float pods = SdBox(wx, y, 21.6f, 28.0f, 1.4f, 6.8f, 1.2f);
    float engines = SdBox(wx, y, 6.2f, 33.0f, 2.4f, 3.6f, 1.0f);
    float flame = SdEllipse(wx, y, 6.2f, 37.6f, 1.9f, 2.4f);
    float canopy = SdEllipse(x, y, cx, 13.5f, 2.3f, 5.2f);
    Rgb c{0, 0, 0};
    // The flame goes down first so that the engine covers its upper end and only the exhaust
    // shows.
    c = Over(c, Mix(Hex(0xffffff), Hex(0xff8a2a), Clamp01((y - 36) / 3.5f)), Coverage(flame, Edge));
    c = Shape(c, engines, Hex(0x5a6478), outline, 0.7f);
    Rgb wingColour = Mix(Hex(0xe8eef8), Hex(0x6a7898), Clamp01((wx - 3) / 22 + (y - 16) / 40));
    float leading = SdSegment(wx, y, 3.0f, 16.0f, 22.5f, 28.5f);
    // The segment repeats the wing polygon's front edge, so moving one means moving the other. The
    // band is 1.6 wide, but the outline then takes the outer 0.8 of it.
    if (leading < 1.6f) wingColour = Mix(wingColour, Hex(0x3a7bff), 0.85f);
    c = Shape(c, wings, wingColour, outline, 0.8f);
    c = Shape(c, pods, Mix(Hex(0xff7a6a), Hex(0xa0202a), Clamp01((y - 21) / 14)), outline, 0.7f);
    // The right half of the hull is mixed towards a darker grey, as if lit from the left.
    float shade = x < cx ? 0.0f : 0.35f;
    c = Shape(c, body, Mix(Mix(Hex(0xf4f8ff), Hex(0x9aa6c0), Clamp01(y / 36)), Hex(0x6a7890), shade), outline, 0.8f);
    if (body < -0.8f && wx < 0.7f && y > 20) c = Mix(c, Hex(0x3a7bff), 0.8f);
    c = Shape(c, canopy, Mix(Hex(0xdaffff), Hex(0x1a7ac8), Clamp01((y - 9) / 9)), Hex(0x0c2a48), 0.6f);
    float all = Union(Union(body, wings), Union(Union(pods, engines), flame));
    return Finish(c, Coverage(all, Edge));
}

// Power-up orbs: a glowing sphere with its symbol, circled by a tilted ring whose spark turns once in
// the sixteen frames of the loop.
Paint PowerUpPaint(int kind, int frame, float x, float y)
{
    float cx = AlienDesignWidth / 2, cy = AlienDesignHeight / 2;
    // One frame is 22.5 degrees, so a seventeenth frame would equal the first and the loop closes
    // without a jump.
    float phase = frame / 16.0f * 2 * Pi;
    Rgb light = kind == 1 ? Hex(0xcaffb0) : Hex(0xe0d0ff);
    Rgb mid = kind == 1 ? Hex(0x3ad04a) : Hex(0x7a4aff);
    Rgb dark = kind == 1 ? Hex(0x0c5a1a) : Hex(0x2a0c8a);
    Rgb ringColour = kind == 1 ? Hex(0xf0ff6a) : Hex(0x6af0ff);
    // Two pulses per turn. The multiple of the phase has to stay whole, or the brightness would
    // jump where the loop restarts.
    float pulse = 0.85f + 0.15f * std::cos(phase * 2);
    float orb = SdCircle(x, y, cx, cy, 8.6f);
    float shading = Clamp01(SdCircle(x, y, cx - 3.0f, cy - 3.2f, 0) / 13);
    Rgb c = Mix(light, Scale(mid, pulse), Smooth(0.0f, 0.55f, shading));
    c = Mix(c, dark, Smooth(0.5f, 1.0f, shading));
    float symbol;
    if (kind == 1) {
        symbol = Union(SdSegment(x, y, cx - 2.6f, cy - 4.6f, cx - 2.6f, cy + 4.6f), SdSegment(x, y, cx + 2.6f, cy - 4.6f, cx + 2.6f, cy + 4.6f)) - 1.2f;
    } else {
        const float head[] = {0.0f, -6.2f, 3.6f, -1.8f, -3.6f, -1.8f};
        float arrow = Union(SdSegment(x, y, cx, cy - 2.5f, cx, cy + 5.6f) - 1.1f, SdPolygon(x - cx, y - cy, head, 3));
        symbol = Union(arrow, SdBox(x, y, cx, cy + 1.6f, 4.6f, 0.7f, 0.3f));
    }
    c = Over(c, Hex(0xffffff), Coverage(symbol, Edge));
    // The extra 0.8 shrinks the lit sphere and leaves a dark rim of that width around it.
    c = Over(Scale(dark, 0.5f), c, Coverage(orb + 0.8f, Edge));
    float alpha = Coverage(orb, Edge);
    // The ring: an ellipse 15 x 4.5 tilted by 20 degrees; its back half is hidden by the orb.
    float tilt = 0.35f;
    float rx = (x - cx) * std::cos(tilt) + (y - cy) * std::sin(tilt);
    float ry = -(x - cx) * std::sin(tilt) + (y - cy) * std::cos(tilt);
    // The absolute distance makes a line of the ellipse, and subtracting 0.7 thickens it to a band
    // about 1.4 wide.
    float ringD = std::fabs(SdEllipse(rx, ry, 0, 0, 15.5f, 4.4f)) - 0.7f;
    // Dividing by the two radii turns the ellipse back into a circle, so the angle matches the
    // phase at each quarter turn and the spark follows the ring.
    float angle = std::atan2(ry / 4.4f, rx / 15.5f);
    // The lower half passes in front of the orb; the upper half is drawn only where the sample is
    // outside it.
    bool front = ry > 0 || orb > 0;
    if (front) {
        float spark = std::cos(angle - phase);
        Rgb ring = Mix(Scale(ringColour, 0.55f), Hex(0xffffff), Smooth(0.85f, 1.0f, spark));
        float cov = Coverage(ringD, Edge);
        // The ring is mixed over the orb in premultiplied form and divided by the new alpha
        // afterwards. Outside the orb, where alpha is 0, a ring coverage of 0.5 gives half the
        // ring colour and alpha 0.5, and the division restores the full ring colour. The test on
        // alpha avoids dividing by zero where neither is present.
        Rgb premultiplied = Mix(Scale(c, alpha), ring, cov);
        alpha = alpha + cov * (1 - alpha);
        if (alpha > 0) c = Scale(premultiplied, 1 / alpha);
    }
    return Finish(c, alpha);
}

// The sparks of the explosion: direction, speed and the part of the blast they live for.
struct Spark {
    float dx, dy, speed, life;
};

static const std::vector<Spark>& BlastSparks()
{
    // Filled on the first call and reused, because BlastPaint asks for the list at every sample.
    // Each spark takes three hash indices of its own, so its angle, speed and life are drawn
    // separately.
    static std::vector<Spark> sparks;
    if (sparks.empty()) {
        for (int i = 0; i < 28; i++) {
            float a = HashUnit(i * 3 + 1) * 2 * Pi;
            sparks.push_back(Spark{std::cos(a), std::sin(a), 0.45f + 0.55f * HashUnit(i * 3 + 2),
                                   0.6f + 0.4f * HashUnit(i * 3 + 3)});
        }
    }
    return sparks;
}

// The explosion: a white flash that swells into a turbulent fireball with a shock ring and flying
// sparks, cooling through orange and red into embers. Frame 15 holds only the last sparks.
Paint BlastPaint(int frame, float x, float y)
{
    float cx = BlastDesignWidth / 2, cy = BlastDesignHeight / 2;
    // Runs from 0 at frame 0 to 1 at frame 15, where the factors of 1 - t bring the fireball, ring
    // and smoke to zero.
    float t = frame / 15.0f;
    float dx = x - cx, dy = y - cy;
    float d = std::sqrt(dx * dx + dy * dy);
    // The square root makes the ball swell fast and then slow down: about 5 units at the start,
    // 14.3 by frame 4 and 23 at the end.
    float radius = 23.0f * (0.22f + 0.78f * std::sqrt(t));
    // The offsets that grow with the frame slide the noise field, so the flames churn from one
    // frame to the next.
    float turbulence = FractalNoise(x * 0.16f + frame * 0.37f, y * 0.16f - frame * 0.21f, 7, 4);
    float heat = Clamp01(1 - d / radius) * (0.55f + 0.9f * turbulence);
    heat *= 1.9f * std::pow(1 - t, 1.05f);
    // The first frame replaces the turbulent heat with a smooth flash that reaches zero 7.5 units
    // from the centre.
    if (frame == 0) heat = 2.2f * Clamp01(1 - d / 7.5f);
    // The comparison acts as a factor of 0 or 1 and keeps the shock ring out of the first frame.
    float ring = std::exp(-std::pow((d - 23.0f * (0.3f + 0.72f * t)) / 1.6f, 2.0f)) * 0.9f * (1 - t) * (frame > 0);
    float sparks = 0;
    for (const Spark& spark : BlastSparks()) {
        if (t > spark.life) continue;
        float r = spark.speed * 24.0f * (0.15f + 0.85f * std::sqrt(t));
        float sx = cx + spark.dx * r, sy = cy + spark.dy * r;
        // Skips sparks too far away to matter. The tail reaches back 0.18 of r, so this box holds
        // all of it with at least 3 units to spare, where its glow has long faded. A longer tail
        // needs a larger box.
        if (std::fabs(x - sx) > r * 0.2f + 3 || std::fabs(y - sy) > r * 0.2f + 3) continue;
        float tail = SdSegment(x, y, sx, sy, cx + spark.dx * r * 0.82f, cy + spark.dy * r * 0.82f);
        sparks += std::exp(-tail * tail / 0.5f) * (1.1f - t / spark.life);
    }
    float smoke = Clamp01(1 - d / (radius * 1.05f)) * Smooth(0.35f, 0.8f, t) * (1 - t) * 0.5f * turbulence;
    Rgb c = Scale(Hex(0x5a1a08), smoke);
    // Heat adds colour in layers: red from 0, orange from 0.3 and near-white from 0.8. A heat of
    // 0.5 gives full red, some orange and no white, so a cooling blast loses the white first and
    // the red last.
    c = Add(c, Scale(Hex(0xff3a08), Smooth(0.0f, 0.45f, heat)));
    c = Add(c, Scale(Hex(0xffa21a), Smooth(0.3f, 0.9f, heat)));
    c = Add(c, Scale(Hex(0xfff0c0), Smooth(0.8f, 1.6f, heat)));
    c = Add(c, Scale(Hex(0xffc060), ring));
    c = Add(c, Scale(Hex(0xfff2a0), Clamp01(sparks)));
    // The layers are added together and can pass 1, so each channel is limited here.
    c = Rgb{Clamp01(c.r), Clamp01(c.g), Clamp01(c.b)};
    return Paint{c, 1.0f};
}

static void WriteSprite(const std::string& path, int width, int height, float designWidth, float designHeight,
                        const Shader& shader)
{
    Canvas canvas = MakeCanvas(width, height);
    ShadeAll(canvas, designWidth, designHeight, 4, shader);
    WriteBmp(canvas, path.c_str(), SHOW_MIRRORED);
}

// A 4 x 4 sheet shown as stored: frame f lies in column f mod 4 of cell row f div 4 counted from the
// first stored row, which is the bottom row of the canvas.
static void WriteSheet(const std::string& path, float designWidth, float designHeight,
                       Paint (*paint)(int kind, int frame, float x, float y), int kind)
{
    Canvas canvas = MakeCanvas(256, 256);
    for (int frame = 0; frame < 16; frame++) {
        float x0 = (frame % 4) * 64.0f;
        // Turns the row order over: frame 0 starts at y = 192, the bottom row, and frame 5 lies in
        // column 1 at y = 128.
        float y0 = (3 - frame / 4) * 64.0f;
        ShadeRect(canvas, x0, y0, x0 + 64, y0 + 64, designWidth, designHeight, 2, [=](float x, float y) {
            Paint p = paint(kind, frame, x, y);
            return Scale(p.colour, p.alpha);
        });
    }
    WriteBmp(canvas, path.c_str(), SHOW_AS_STORED);
}

// Gives BlastPaint the signature that WriteSheet expects; the kind is ignored.
static Paint BlastSheetPaint(int, int frame, float x, float y)
{
    return BlastPaint(frame, x, y);
}

// Paints every sprite into its own canvas and writes it as a bitmap under dataDir. Aliens, ship
// and power-ups are multiplied by their alpha, which leaves black where nothing is drawn. The
// shield, shot and explosion already carry their brightness in the colour.
void WriteSprites(const char* dataDir)
{
    std::string dir = dataDir;
    for (int kind = 1; kind <= 3; kind++) {
        WriteSprite(dir + "/back/icon" + std::to_string(kind) + ".bmp", 64, 32, AlienDesignWidth, AlienDesignHeight,
                    [kind](float x, float y) {
                        Paint p = AlienPaint(kind, x, y);
                        return Scale(p.colour, p.alpha);
                    });
    }
    WriteSprite(dir + "/back/icon0.bmp", 64, 64, ShipDesignWidth, ShipDesignHeight, [](float x, float y) {
        Paint p = ShipPaint(x, y);
        return Scale(p.colour, p.alpha);
    });
    WriteSprite(dir + "/back/icon_s.bmp", 64, 64, ShipDesignWidth, ShipDesignHeight,
                [](float x, float y) { return ShieldPaintAt(x, y).colour; });
    // The shot is shown as stored and the bomb mirrored, so its head points the way each one flies.
    Canvas shot = MakeCanvas(32, 64);
    ShadeAll(shot, 10.5f, 31.6f, 4, [](float x, float y) { return ShotPaintAt(x, y).colour; });
    WriteBmp(shot, (dir + "/back/icon_b.bmp").c_str(), SHOW_AS_STORED);
    WriteSheet(dir + "/explosion.bmp", BlastDesignWidth, BlastDesignHeight, BlastSheetPaint, 0);
    WriteSheet(dir + "/powerup_d.bmp", AlienDesignWidth, AlienDesignHeight, PowerUpPaint, 1);
    WriteSheet(dir + "/powerup_s.bmp", AlienDesignWidth, AlienDesignHeight, PowerUpPaint, 2);
}
