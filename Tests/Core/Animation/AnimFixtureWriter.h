/*
 * Turns the descriptions into bytes by calls on a Writer, whose string grows with each one, so the
 * order of the calls is the file format. AnimFile and LibraryFile take their counts from the
 * vectors, so a count always agrees with what follows it. Indices and references are written
 * unchecked. A test that needs a false count uses Writer directly, and one that needs a short file
 * cuts the finished string.
 */
#pragma once
// Writes animation files and mesh libraries byte for byte in their file form,
// from small descriptions, so tests can build good and broken ones.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Core/Animation/EnvelopeKey.h"

namespace animtest {

// The calls return the writer itself so that fields can be chained in file order; the result is
// read from bytes.
class Writer {
public:
    Writer& U32(std::uint32_t v) {
        // Lowest byte first, whatever the machine: 0x12345678 becomes 78 56 34 12.
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Writer& F32(float f) {
        std::uint32_t v = 0;
        // Copies the bit pattern; a cast would convert the number, turning 0.5 into 0.
        std::memcpy(&v, &f, 4);
        return U32(v);
    }
    // A length and then the characters, with no terminator: "ui" takes six bytes.
    Writer& Str(const std::string& s) {
        U32(static_cast<std::uint32_t>(s.size()));
        bytes += s;
        return *this;
    }

    std::string bytes;
};

// Left as it is, an envelope without keys, written as a zero count and two zero words.
struct EnvelopeSpec {
    std::uint32_t pre = 0;
    std::uint32_t post = 0;
    std::vector<animation::EnvelopeKey> keys;
};

// One key holding the value at every time.
inline EnvelopeSpec Constant(float value) {
    animation::EnvelopeKey key;
    key.value = value;
    key.shape = animation::EnvelopeKey::LINEAR;
    return EnvelopeSpec{1, 1, {key}};
}

// Linear from (t0, v0) to (t1, v1), constant outside.
inline EnvelopeSpec Ramp(float t0, float v0, float t1, float v1) {
    animation::EnvelopeKey a, b;
    a.time = t0;
    a.value = v0;
    a.shape = animation::EnvelopeKey::LINEAR;
    b.time = t1;
    b.value = v1;
    b.shape = animation::EnvelopeKey::LINEAR;
    return EnvelopeSpec{1, 1, {a, b}};
}

struct TrackSpec {
    std::string name = "track";
    std::string library = "null";
    std::string mesh = "null";
    std::uint32_t parent = 0;
    std::uint32_t first = 0;
    std::uint32_t second = 0;
    std::uint32_t hasColour = 0;
    std::array<EnvelopeSpec, 4> colour;
    // Position, heading, pitch, bank, scale 1, dissolve 0 unless set.
    std::array<EnvelopeSpec, 10> envelopes{EnvelopeSpec{}, EnvelopeSpec{}, EnvelopeSpec{}, EnvelopeSpec{},
                                           EnvelopeSpec{}, EnvelopeSpec{}, Constant(1),    Constant(1),
                                           Constant(1),    EnvelopeSpec{}};
};

// Twelve bytes and then 36 for each key; the value goes before the time.
inline void WriteEnvelope(Writer& w, const EnvelopeSpec& e) {
    w.U32(static_cast<std::uint32_t>(e.keys.size())).U32(e.pre).U32(e.post);
    for (const animation::EnvelopeKey& k : e.keys) {
        w.F32(k.value).F32(k.time).U32(k.shape).F32(k.p1).F32(k.p2).F32(k.p3).F32(k.p4).F32(k.p5).F32(k.p6);
    }
}

inline std::string AnimFile(const std::string& name, float start, float end,
                            const std::vector<TrackSpec>& tracks) {
    Writer w;
    w.Str(name).F32(start).F32(end).U32(static_cast<std::uint32_t>(tracks.size()));
    for (const TrackSpec& t : tracks) {
        w.Str(t.name).Str(t.library).Str(t.mesh).U32(t.parent).U32(t.first).U32(t.second).U32(t.hasColour);
        // Only exactly 1 is followed by the four colour envelopes; any other number is written as
        // a flag with nothing behind it.
        if (t.hasColour == 1) {
            for (const EnvelopeSpec& e : t.colour) WriteEnvelope(w, e);
        }
        // All ten envelopes are written for every track, empty ones included, as the file has no
        // count for them.
        for (const EnvelopeSpec& e : t.envelopes) WriteEnvelope(w, e);
    }
    return w.bytes;
}

struct VertexSpec {
    float x, y, z, u, v;
};

struct MeshSpec {
    std::string name;
    std::string texture;
    std::uint32_t baseVertex;
    std::uint32_t storedCount;
    std::uint32_t firstIndex;
    std::uint32_t indexCount;
};

// Clearing withTrailer leaves out the last four bytes, for a file that ends right after its
// meshes.
struct LibrarySpec {
    std::vector<std::uint32_t> indices;
    std::vector<VertexSpec> vertices;
    std::vector<MeshSpec> meshes;
    std::uint32_t trailer = 2012;
    bool withTrailer = true;
};

// Three tables, each led by its count. A vertex takes 20 bytes; a mesh takes its two strings and
// 16 more, so one named "panel" with texture "panel" takes 34.
inline std::string LibraryFile(const LibrarySpec& spec) {
    Writer w;
    w.U32(static_cast<std::uint32_t>(spec.indices.size()));
    for (std::uint32_t i : spec.indices) w.U32(i);
    w.U32(static_cast<std::uint32_t>(spec.vertices.size()));
    for (const VertexSpec& v : spec.vertices) w.F32(v.x).F32(v.y).F32(v.z).F32(v.u).F32(v.v);
    w.U32(static_cast<std::uint32_t>(spec.meshes.size()));
    for (const MeshSpec& m : spec.meshes) {
        w.Str(m.name).Str(m.texture).U32(m.baseVertex).U32(m.storedCount).U32(m.firstIndex).U32(m.indexCount);
    }
    if (spec.withTrailer) w.U32(spec.trailer);
    return w.bytes;
}

}  // namespace animtest
