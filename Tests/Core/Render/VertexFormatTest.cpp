/*
 * Pins down how vertices are laid out and moved. One table test compares the registered formats
 * with literal strides, codes and element offsets, a second drives the element builder one kind at
 * a time, and a third runs transforms over arrays of vertices. The first two belong together: a
 * format's code is largely the sum of the bits the builder sets for its elements. The transform
 * test then relies on the same formats for the stride and position of each vertex.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "Core/Render/SVertex2D.h"
#include "Core/Render/SVertexGeom.h"
#include "Core/Render/SVertexRT.h"
#include "Core/Render/Transform3D.h"
#include "Core/Render/VertexFormat.h"

namespace {

// Expected values for one format, written out as numbers so that a change of layout shows up here.
struct FormatCase {
    const render::VertexFormat* format;
    std::int32_t index;
    std::uint32_t stride, fvf, cacheSize, overflowSize;
    std::vector<std::tuple<const char*, std::uint32_t, std::uint32_t, std::uint32_t>>
        elements;  // name, offset, size, comps
    std::size_t texCoordSets;
};

// Codes can be checked by hand against the builder test: for format 0, 0x4002 for a four-component
// position, 0x040 and 0x080 for the colours, plus 0x100 for one texture coordinate set, make
// 0x41C2. Its stride is 16 + 4 + 4 + 8 = 32.
TEST(VertexFormatTest, TheThreeFormatsAreRegisteredInOrderWithTheirCodes) {
    ASSERT_EQ(render::GetVertexFormatCount(), 3);
    // clang-format off
    const FormatCase cases[] = {
        {&render::SVertex2D::GetFormat(), 0, 32, 0x41C2, 40960, 10240,
         {{"pos", 0, 16, 4}, {"diff", 16, 4, 4}, {"spec", 20, 4, 4}, {"tutv", 24, 8, 2}}, 1},
        {&render::SVertexGeom::GetFormat(), 1, 16, 0x042, 5120, 1024, {{"pos", 0, 12, 3}, {"diff", 12, 4, 4}}, 0},
        {&render::SVertexRT::GetFormat(), 2, 24, 0x4102, 0, 0, {{"pos", 0, 16, 4}, {"tutv", 16, 8, 2}}, 1},
    };
    // clang-format on
    for (const FormatCase& c : cases) {
        const render::VertexFormat& f = *c.format;
        EXPECT_EQ(f.index, c.index);
        // Compares addresses: the lookup must return the very object GetFormat gives, not an equal
        // copy.
        EXPECT_EQ(render::GetVertexFormat(c.index), &f);
        EXPECT_EQ(f.stride, c.stride) << c.index;
        EXPECT_EQ(f.fvf, c.fvf) << c.index;
        EXPECT_EQ(f.cacheSize, c.cacheSize) << c.index;
        EXPECT_EQ(f.overflowSize, c.overflowSize) << c.index;
        ASSERT_EQ(f.elements.size(), c.elements.size()) << c.index;
        for (std::size_t i = 0; i < c.elements.size(); ++i) {
            const auto& [name, offset, size, comps] = c.elements[i];
            EXPECT_EQ(f.elements[i].name, name);
            EXPECT_EQ(f.elements[i].offset, offset);
            EXPECT_EQ(f.elements[i].size, size);
            EXPECT_EQ(f.elements[i].components, comps);
        }
        EXPECT_EQ(f.position.name, "pos");
        EXPECT_EQ(f.position.offset, 0u);
        ASSERT_EQ(f.texCoords.size(), c.texCoordSets);
        if (c.texCoordSets) {
            EXPECT_EQ(f.texCoords[0].components, 2u);
            // Texture coordinates are the last element in the formats that have them, at 24 in
            // format 0 and 16 in format 2.
            EXPECT_EQ(f.texCoords[0].offset, f.elements.back().offset);
        }
        EXPECT_NE(render::GetBufferDoubleCacheCreator(c.index), nullptr);
    }
    // One past the last index and a negative one both give null.
    EXPECT_EQ(render::GetVertexFormat(3), nullptr);
    EXPECT_EQ(render::GetVertexFormat(-1), nullptr);
    // The structures match the layouts they describe.
    EXPECT_EQ(offsetof(render::SVertex2D, u), 24u);
    EXPECT_EQ(offsetof(render::SVertexGeom, diffuse), 12u);
    EXPECT_EQ(offsetof(render::SVertexRT, u), 16u);
}

// For kind 5 the component code is 0, 1, 2 or 3 for 2, 3, 4 or 1 components, shifted by 16 plus
// twice the number of sets before it. One component after two sets gives 3 << 20. Kind 9 is
// unknown and sets no bits.
TEST(VertexFormatTest, ElementBuilderSetsTheBitsOfEachKind) {
    struct Case {
        std::int32_t kind;
        std::uint32_t components;
        std::int32_t texBefore;
        std::uint32_t fvf;
    };
    // clang-format off
    const Case cases[] = {
        {0, 3, 0, 0x002},   {1, 4, 0, 0x4002},  {2, 3, 0, 0x010},        {3, 4, 0, 0x040},
        {4, 4, 0, 0x080},   {5, 2, 0, 0},       {5, 1, 0, 3u << 16},     {5, 3, 0, 1u << 16},
        {5, 4, 0, 2u << 16}, {5, 1, 2, 3u << 20}, {5, 4, 7, 2u << 30},   {9, 4, 0, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        // A new format for each case, so its code holds the bits of this element alone.
        render::VertexFormat format;
        std::int32_t counter = c.texBefore;
        const render::VertexElement e =
            render::BuildVertexElement("e", 8, 12, c.kind, counter, c.components, format);
        EXPECT_EQ(format.fvf, c.fvf) << "kind " << c.kind << " components " << c.components;
        // The counter is passed by reference and moves on only for texture coordinates, giving the
        // next set its own two bits.
        EXPECT_EQ(counter, c.texBefore + (c.kind == 5 ? 1 : 0));
        EXPECT_EQ(e.offset, 8u);
        EXPECT_EQ(e.size, 12u);
        EXPECT_EQ(e.components, c.components);
    }
}

// The tiny translation of 0.0001 is expected to leave x at 1: applying it would miss by ten times
// the tolerance. The step of 0.001 must take effect.
TEST(TransformVertices3DTest, MovesOnlyThePositionsOfEachVertex) {
    struct Case {
        const char* name;
        void (*ops)(math::Transform3D&);
        float x, y, z;  // where (1, 2, 3) goes
    };
    // clang-format off
    const Case cases[] = {
        {"identity", [](math::Transform3D&) {}, 1, 2, 3},
        {"tiny translation", [](math::Transform3D& t) { t.Translate({0.0001f, 0, 0}); }, 1, 2, 3},
        {"small translation", [](math::Transform3D& t) { t.Translate({0.001f, 0, 0}); }, 1.001f, 2, 3},
        {"scale", [](math::Transform3D& t) { t.Scale(2, 3, 4); }, 2, 6, 12},
        {"translate scale post", [](math::Transform3D& t) { t.Translate({1, 0, 0}); t.Scale(2, 2, 2);
                                                             t.Translate({0, 0, 1}); }, 4, 4, 7},
        {"roll", [](math::Transform3D& t) { t.Rotate(0, 0, 3.14159265f / 2); }, -2, 1, 3},
        {"matrix", [](math::Transform3D& t) { t.Scale(-1, 1, 1); t.Translate({0, 1, 0}); }, -1, 3, 3},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<render::SVertex2D> vertices(3);
        for (auto& v : vertices) {
            // The fields beside the position get distinct values, w included, so a write outside
            // x, y and z would show.
            v = {1, 2, 3, 7, 0xFF00FF00u, 0x11223344u, 0.25f, 0.75f};
        }
        // Operations act in the order they are called: translate, scale, translate gives x (1 + 1)
        // * 2 = 4, y 2 * 2 = 4 and z 3 * 2 + 1 = 7. The quarter roll takes (1, 2) to (-2, 1).
        math::Transform3D t;
        c.ops(t);
        // Only the first two: the third must stay as it was.
        render::TransformVertices3D(vertices.data(), render::SVertex2D::GetFormat(), 2, t);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(vertices[i].x, c.x, 1e-5f) << c.name;
            EXPECT_NEAR(vertices[i].y, c.y, 1e-5f) << c.name;
            EXPECT_NEAR(vertices[i].z, c.z, 1e-5f) << c.name;
            EXPECT_EQ(vertices[i].w, 7);
            EXPECT_EQ(vertices[i].diffuse, 0xFF00FF00u);
            EXPECT_EQ(vertices[i].specular, 0x11223344u);
            EXPECT_EQ(vertices[i].u, 0.25f);
            EXPECT_EQ(vertices[i].v, 0.75f);
        }
        EXPECT_EQ(vertices[2].x, 1);
        EXPECT_EQ(vertices[2].z, 3);
    }
    // A 16-byte stride walks the geometry format.
    render::SVertexGeom geom[2] = {{1, 1, 1, 5}, {2, 2, 2, 6}};
    math::Transform3D t;
    t.Translate({10, 0, 0});
    render::TransformVertices3D(geom, render::SVertexGeom::GetFormat(), 2, t);
    // Exact comparison works here, as 1 + 10 and 2 + 10 have no rounding in a float.
    EXPECT_EQ(geom[0].x, 11);
    EXPECT_EQ(geom[1].x, 12);
    EXPECT_EQ(geom[1].diffuse, 6u);
}

}  // namespace
