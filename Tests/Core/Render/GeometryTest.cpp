/*
 * Checks the math types behind drawing: points, rectangles, 3x3 and 4x4 matrices, the 2D and 3D
 * transforms and the bounding box. Most tests run a table of inputs against results worked out by
 * hand, and the matrix tests build their operands with the small helpers M3, M4 and RotX to RotZ.
 * The transforms hold either separate parameters or a full matrix, so their tables check which
 * form a sequence of operations ends in as well as where a point lands. The 4x4 matrices treat
 * points as row vectors with the translation in row 3, while the 2D matrix keeps its translation
 * in column 2.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <tuple>

#include "Core/Render/BoundingBox.h"
#include "Core/Render/IntRect.h"
#include "Core/Render/Matrix3.h"
#include "Core/Render/Matrix4.h"
#include "Core/Render/Point2.h"
#include "Core/Render/Point4.h"
#include "Core/Render/Rect.h"
#include "Core/Render/Transform2D.h"
#include "Core/Render/Transform3D.h"

namespace {

constexpr float kPi = 3.14159265f;
// Has to stay below 0.0001, the size of the translations the transforms are expected to skip. With
// a wider tolerance those cases would pass even if the translation were applied.
constexpr float kEps = 1e-5f;

TEST(PointsTest, DefaultToZeroAndKeepTheirFieldOrder) {
    // The vertex and shader code copies points as raw floats in this order.
    const math::Point4 p{1, 2, 3, 4};
    // Reading past x through this pointer works only while the four floats lie next to each other;
    // the size checks below rule out padding or extra members.
    const float* raw = &p.x;
    EXPECT_EQ(raw[0], 1.0f);
    EXPECT_EQ(raw[3], 4.0f);
    EXPECT_EQ(sizeof(math::Point2), 2 * sizeof(float));
    EXPECT_EQ(sizeof(math::Point3), 3 * sizeof(float));
    EXPECT_EQ(sizeof(math::Point4), 4 * sizeof(float));
    const math::Point3 zero;
    EXPECT_EQ(zero.x + zero.y + zero.z, 0.0f);
}

// Rectangles are given as x, y, width, height, so the expected extent is a difference of edges.
// For {10, 20, 5, 5} and {-5, 0, 2, 2} the edges run from -5 to 15 and from 0 to 25, giving {-5,
// 0, 20, 25}.
struct UnionCase {
    math::IntRect a, b, expected;
};

TEST(IntRectTest, UnionIsTheSmallestRectangleHoldingBoth) {
    // clang-format off
    const UnionCase cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {0, 0, 15, 15}},
        {{10, 20, 5, 5}, {-5, 0, 2, 2}, {-5, 0, 20, 25}},       // disjoint, other is up-left
        {{0, 0, 100, 100}, {10, 10, 5, 5}, {0, 0, 100, 100}},   // contained
        {{10, 10, 5, 5}, {0, 0, 100, 100}, {0, 0, 100, 100}},   // containing
        {{0, 0, 0, 0}, {10, 10, 5, 5}, {0, 0, 15, 15}},         // a zero-size rectangle still counts
        {{INT_MAX - 10, 0, 10, 1}, {0, 0, 1, 1}, {0, 0, INT_MAX, 1}},  // right edge at the limit
        {{-5, -5, 3, 3}, {-5, -5, 3, 3}, {-5, -5, 3, 3}},
    };
    // clang-format on
    for (const UnionCase& c : cases) {
        // Union runs on copies, and the comparisons with the table afterwards show that it changes
        // neither operand.
        const math::IntRect a = c.a;
        const math::IntRect b = c.b;
        EXPECT_EQ(a.Union(b), c.expected) << a.x << "," << a.y << " " << b.x << "," << b.y;
        EXPECT_EQ(a, c.a);
        EXPECT_EQ(b, c.b);
    }
}

TEST(RectTest, AssignmentCopiesAndSelfAssignmentKeepsTheValues) {
    math::Rect r(1, 2, 3, 4);
    math::Rect s;
    s = r;
    EXPECT_EQ(s, math::Rect(1, 2, 3, 4));
    // Going through a reference makes the assignment a true self-assignment without writing s = s,
    // which some compilers warn about.
    math::Rect& alias = s;
    s = alias;
    EXPECT_EQ(s, math::Rect(1, 2, 3, 4));
}

// Fills row by row: the sixth value has index 5 and lands in m[1][2]. The list must not hold more
// than nine values, as the index is not checked.
math::Matrix3 M3(std::initializer_list<float> values) {
    math::Matrix3 m;
    int i = 0;
    for (float v : values) {
        m.m[i / 3][i % 3] = v;
        ++i;
    }
    return m;
}

// The 4x4 counterpart, also row by row, for at most sixteen values. Literals in the tests can
// therefore be read as four rows of four.
math::Matrix4 M4(std::initializer_list<float> values) {
    math::Matrix4 m;
    int i = 0;
    for (float v : values) {
        m.m[i / 4][i % 4] = v;
        ++i;
    }
    return m;
}

// Compares element by element and names the row and column that differ. An eps of 0 asks for exact
// equality, which suits the products of small whole numbers.
void ExpectNear(const math::Matrix4& a, const math::Matrix4& b, float eps = kEps) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(a.m[i][j], b.m[i][j], eps) << "element " << i << j;
        }
    }
}

TEST(MatrixTest, Matrix3MultiplyIsTheOrdinaryProductAndMayWriteOverAnOperand) {
    const math::Matrix3 a = M3({1, 2, 3, 4, 5, 6, 7, 8, 9});
    const math::Matrix3 b = M3({9, 8, 7, 6, 5, 4, 3, 2, 1});
    math::Matrix3 out;
    // The object is the left operand and the result goes to the pointer: element 00 is 1 * 9 + 2 *
    // 6 + 3 * 3 = 30. Matrix4 differs, writing the product of its two arguments into the object
    // itself.
    a.Multiply(&out, b);
    const math::Matrix3 expected = M3({30, 24, 18, 84, 69, 54, 138, 114, 90});
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(out.m[i / 3][i % 3], expected.m[i / 3][i % 3]);
    }
    math::Matrix3 inPlace = b;
    // The result shares storage with the right operand, so the product must not read elements that
    // it has already overwritten.
    a.Multiply(&inPlace, inPlace);  // out aliases b
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(inPlace.m[i / 3][i % 3], expected.m[i / 3][i % 3]);
    }
}

TEST(MatrixTest, Matrix4MultiplyAndAssignment) {
    const math::Matrix4 a = M4({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    const math::Matrix4 id = math::Matrix4::Identity();
    math::Matrix4 r;
    r.Multiply(a, id);
    ExpectNear(r, a, 0);
    r.Multiply(id, a);
    ExpectNear(r, a, 0);
    r.Multiply(a, a);  // rows times columns: element 00 = 1+10+27+52
    EXPECT_EQ(r.m[0][0], 90.0f);
    EXPECT_EQ(r.m[3][3], 13 * 4 + 14 * 8 + 15 * 12 + 16 * 16.0f);
    math::Matrix4 self = a;
    // Here the object is the result and both operands at once; it must still match the square of a
    // computed into a separate matrix.
    self.Multiply(self, self);
    ExpectNear(self, r, 0);
    math::Matrix4& alias = self;
    self = alias;
    ExpectNear(self, r, 0);
}

TEST(MatrixTest, MultiplyRotationUsesOnlyTheUpperLeftOfTheRotationAndKeepsColumnThree) {
    const math::Matrix4 a = M4({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
    // The 99s fill the places that must be ignored; if one were read, the result would be far off.
    // Row (1, 2, 3) becomes 1 * (0, 1, 0) + 2 * (-1, 0, 0) + 3 * (0, 0, 1) = (-2, 1, 3), and its
    // fourth element stays 4.
    math::Matrix4 r = M4({0, 1, 0, 99, -1, 0, 0, 99, 0, 0, 1, 99, 99, 99, 99, 99});
    math::Matrix4 out;
    out.MultiplyRotation(a, r);
    const math::Matrix4 expected = M4({-2, 1, 3, 4, -6, 5, 7, 8, -10, 9, 11, 12, -14, 13, 15, 16});
    ExpectNear(out, expected, 0);
}

// Written for row vectors: (1, 0, 0) times this matrix is its first row, (cos a, sin a, 0). The
// other two rotations follow the same convention, which decides where the negative sine goes.
math::Matrix4 RotZ(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return M4({c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
}
math::Matrix4 RotX(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return M4({1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1});
}
math::Matrix4 RotY(float a) {
    const float c = std::cos(a), s = std::sin(a);
    return M4({c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1});
}

TEST(MatrixTest, RotateEulerIsRollThenPitchThenYaw) {
    const math::Point3 angles[] = {
        {0.3f, 0, 0}, {0, 0.7f, 0}, {0, 0, 1.1f}, {0.3f, -0.7f, 2.0f}, {kPi, kPi / 2, -1}};
    for (const math::Point3& e : angles) {
        math::Matrix4 expected;
        math::Matrix4 zx;
        // With row vectors the leftmost factor acts first, so Z * X * Y means roll, then pitch,
        // then yaw. The angles sit in the point as x pitch, y yaw, z roll, in radians.
        zx.Multiply(RotZ(e.z), RotX(e.x));
        expected.Multiply(zx, RotY(e.y));
        math::Matrix4 m = math::Matrix4::Identity();
        m.RotateEuler(e);
        ExpectNear(m, expected);
    }
    // Composed after what is there: a translation row is rotated too.
    math::Matrix4 t = math::Matrix4::Identity();
    // Puts the point (1, 0, 0) in the translation row, so the rotation by 90 degrees below must
    // carry it to (0, 1, 0).
    t.m[3][0] = 1;
    t.RotateEuler({0, 0, kPi / 2});
    EXPECT_NEAR(t.m[3][0], 0, kEps);
    EXPECT_NEAR(t.m[3][1], 1, kEps);  // a row vector (1, 0) turns to (cos z, sin z)
}

// --- Transform2D -------------------------------------------------------------------------

struct Transform2DCase {
    const char* name;
    std::function<void(math::Transform2D&)> ops;
    // The expected form: false while separate scale, rotation and translation values can express
    // the sequence, true once it takes a full matrix. Scale then translate stays in parameters,
    // while translate then scale needs the matrix and sends (0, 0) through (5, 0) to (10, 0).
    bool matrixMode;
    // The point before and after the transform. Rotate takes degrees here, and a positive angle
    // turns (1, 0) towards (0, -1).
    math::Point2 in, out;
};

TEST(Transform2DTest, OperationsComposeAndPickTheirForm) {
    using T = math::Transform2D;
    // clang-format off
    const Transform2DCase cases[] = {
        {"new", [](T&) {}, false, {3, 4}, {3, 4}},
        {"reset after matrix mode", [](T& t) { t.Translate(5, 0); t.Scale(2, 2); t.Reset(); }, false, {3, 4}, {3, 4}},
        {"translate then scale", [](T& t) { t.Translate(5, 0); t.Scale(2, 2); }, true, {0, 0}, {10, 0}},
        {"scale then translate", [](T& t) { t.Scale(2, 2); t.Translate(5, 0); }, false, {1, 0}, {7, 0}},
        {"two rotations add", [](T& t) { t.Rotate(30); t.Rotate(60); }, false, {1, 0}, {0, -1}},
        {"translate then rotate", [](T& t) { t.Translate(1, 0); t.Rotate(90); }, false, {0, 0}, {0, -1}},
        {"rotate then scale", [](T& t) { t.Rotate(90); t.Scale(2, 1); }, true, {0, 1}, {2, 0}},
        {"scale then rotate", [](T& t) { t.Scale(2, 2); t.Rotate(90); }, true, {1, 0}, {0, -2}},
        {"horizontal mirror", [](T& t) { t.Scale(-1, 1); }, false, {2, 3}, {-2, 3}},
        {"mirror with size", [](T& t) { t.Scale(-2, 1); }, true, {1, 1}, {-2, 1}},
        {"vertical mirror", [](T& t) { t.Scale(1, -1); }, true, {1, 1}, {1, -1}},
        {"mirror twice", [](T& t) { t.Scale(-1, 1); t.Scale(-1, 1); }, true, {1, 0}, {1, 0}},
        {"translate in matrix mode", [](T& t) { t.Translate(5, 0); t.Scale(2, 2); t.Translate(1, 1); }, true,
         {0, 0}, {11, 1}},
        {"rotate in matrix mode", [](T& t) { t.Translate(1, 0); t.Scale(2, 2); t.Rotate(90); }, true, {0, 0},
         {0, -2}},
        {"tiny translation skipped", [](T& t) { t.Translate(0.0001f, 0); }, false, {1, 1}, {1, 1}},
        {"small translation kept", [](T& t) { t.Translate(0.001f, 0); }, false, {1, 1}, {1.001f, 1}},
        {"tiny post-translation skipped", [](T& t) { t.Scale(2, 2); t.Translate(0, -0.0001f); }, false, {1, 1},
         {2, 2}},
    };
    // clang-format on
    for (const Transform2DCase& c : cases) {
        T t;
        c.ops(t);
        EXPECT_EQ(t.IsMatrixMode(), c.matrixMode) << c.name;
        // The parameters hold a rotation or a scale but not both at once; combining the two is one
        // of the things that leads to matrix mode.
        EXPECT_FALSE(t.IsRotated() && t.IsScaled()) << c.name;
        math::Point2 p = c.in;
        t.TransformPoint(p.x, p.y);
        EXPECT_NEAR(p.x, c.out.x, kEps) << c.name;
        EXPECT_NEAR(p.y, c.out.y, kEps) << c.name;
    }
}

// The rectangle draws' one-step transform is Scale then Translate, field for field,
// and maps points, positions included, bit for bit the same.
TEST(Transform2DTest, ScaleThenTranslateIsTheTwoOperationsInOne) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float sx, sy, x, y;
    };
    // The values aim at branches where a shortcut could part from the two calls: identity, zero
    // scale, the mirror (-1, 1) that stays in parameters, other negative scales that need a
    // matrix, NaN, offsets small enough to be skipped, negative zero, and very large offsets.
    const Case cases[] = {
        {2, 3, 10, 20},          {1, 1, 0, 0},
        {0.5f, 0.25f, -7.5f, 3}, {0, 0, 1, 1},
        {-1, 1, 5, 5},           {-2, 1, 5, 5},
        {1, -1, 5, 5},           {-1, -1, 0, 0},
        {nan, 1, 0, 0},          {1, 1, 0.0001f, -0.0001f},
        {1, 1, -0.0f, 0},        {3, 3, 1e30f, -1e30f},
    };
    for (const Case& c : cases) {
        math::Transform2D expected;
        expected.Scale(c.sx, c.sy);
        expected.Translate(c.x, c.y);
        math::Transform2D t = math::Transform2D::ScaleThenTranslate(c.sx, c.sy, c.x, c.y);
        const std::string name =
            std::to_string(c.sx) + "," + std::to_string(c.sy) + " " + std::to_string(c.x);
        EXPECT_EQ(t.IsMatrixMode(), expected.IsMatrixMode()) << name;
        EXPECT_EQ(t.IsScaled(), expected.IsScaled()) << name;
        EXPECT_EQ(t.IsDirty(), expected.IsDirty()) << name;
        for (const math::Point2& in : {math::Point2{0, 0}, math::Point2{1, 1}, math::Point2{-3.5f, 12.25f}}) {
            // Two vertices of 16 bytes each, with the position in the first two floats and 9 as
            // filler for the rest. The second vertex swaps the coordinates, so a wrong stride or
            // count would show.
            float a[8] = {in.x, in.y, 9, 9, in.y, in.x, 9, 9};
            float b[8] = {in.x, in.y, 9, 9, in.y, in.x, 9, 9};
            expected.TransformPositions(a, 16, 2);
            t.TransformPositions(b, 16, 2);
            // Comparing bytes is stricter than comparing floats: it tells -0 from 0, and it
            // accepts identical NaNs, which == would call different.
            EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << name;
            float px = in.x, py = in.y;
            // The single point version must give the same bits as the first vertex of the batch.
            expected.TransformPoint(px, py);
            EXPECT_EQ(std::memcmp(&px, &a[0], 4), 0) << name;
            EXPECT_EQ(std::memcmp(&py, &a[1], 4), 0) << name;
        }
    }
}

TEST(Transform2DTest, ParameterFormKeepsItsOwnCompositionOrder) {
    // Rotate a, translate, rotate b gives R(a + b) p + t, not R(b) (R(a) p + t).
    math::Transform2D t;
    t.Rotate(30);
    t.Translate(3, 4);
    t.Rotate(60);
    EXPECT_FALSE(t.IsMatrixMode());
    // The angle is reported in radians although Rotate takes degrees: 30 + 60 gives pi / 2.
    EXPECT_NEAR(t.GetAngle(), kPi / 2, kEps);
    float x = 1, y = 0;
    t.TransformPoint(x, y);
    // The turn by 90 degrees takes (1, 0) to (0, -1), and adding (3, 4) gives (3, 3). The
    // translation is not turned by the second rotation.
    EXPECT_NEAR(x, 3, kEps);
    EXPECT_NEAR(y, 3, kEps);

    // A further scale leaves the post-translation as it was.
    math::Transform2D s;
    s.Scale(2, 2);
    s.Translate(5, 0);
    s.Scale(3, 3);
    EXPECT_FALSE(s.IsMatrixMode());
    x = 1, y = 0;
    s.TransformPoint(x, y);
    // The scales multiply to 6 and the offset stays 5, so 6 * 1 + 5 = 11. Scaling the offset as
    // well would give 3 * (2 + 5) = 21.
    EXPECT_NEAR(x, 11, kEps);
}

TEST(Transform2DTest, TinyTranslationIsStillHeldByTheParameters) {
    math::Transform2D t;
    t.Translate(0.0001f, 0);
    // Skipping a tiny offset happens only when points are transformed; the stored value and the
    // matrix built from it keep it in full.
    EXPECT_EQ(t.GetTranslationX(), 0.0001f);
    t.UpdateMatrix();
    EXPECT_EQ(t.GetMatrix().m[0][2], 0.0001f);
}

TEST(Transform2DTest, UpdateMatrixRebuildsOnlyWhenDirty) {
    math::Transform2D t;
    t.Scale(2, 3);
    t.Translate(4, 5);
    EXPECT_TRUE(t.IsDirty());
    // Operations in parameter form only mark the matrix as out of date, so this call has to come
    // before GetMatrix is read.
    t.UpdateMatrix();
    EXPECT_FALSE(t.IsDirty());
    const math::Matrix3& m = t.GetMatrix();
    EXPECT_EQ(m.m[0][0], 2);
    EXPECT_EQ(m.m[1][1], 3);
    EXPECT_EQ(m.m[0][2], 4);
    EXPECT_EQ(m.m[1][2], 5);
    math::Transform2D copy;
    copy = t;
    // Assignment must carry the built matrix along with the parameters, since the copy is read
    // without an update of its own.
    EXPECT_EQ(copy.GetMatrix().m[0][2], 4);
    EXPECT_EQ(copy.GetScaleY(), 3);
}

// --- Transform3D -------------------------------------------------------------------------

struct Transform3DCase {
    const char* name;
    std::function<void(math::Transform3D&)> ops;
    // The rules differ from the 2D ones. Translate then scale stays in parameters because the
    // stored offset is scaled, so (1, 2, 3) becomes (2, 4, 6) and the point (1, 0, 0) lands on (4,
    // 4, 6). A second rotation, any of the negative scales tried here, or a scale after a
    // post-translation moves to the matrix.
    bool matrixMode;
    math::Point3 in, out;
};

TEST(Transform3DTest, OperationsComposeAndPickTheirForm) {
    using T = math::Transform3D;
    // A quarter turn in radians, the unit of the 3D Rotate, unlike the degrees of the 2D one. It
    // takes (1, 0, 0) to (0, 1, 0).
    const float h = kPi / 2;
    // clang-format off
    const Transform3DCase cases[] = {
        {"new", [](T&) {}, false, {1, 2, 3}, {1, 2, 3}},
        {"translate then scale scales the translation", [](T& t) { t.Translate({1, 2, 3}); t.Scale(2, 2, 2); },
         false, {1, 0, 0}, {4, 4, 6}},
        {"scale then translate", [](T& t) { t.Scale(2, 2, 2); t.Translate({1, 0, 0}); }, false, {1, 0, 0},
         {3, 0, 0}},
        {"roll turns clockwise on screen", [h](T& t) { t.Rotate(0, 0, h); }, false, {1, 0, 0}, {0, 1, 0}},
        {"rotated twice", [h](T& t) { t.Rotate(0, 0, h); t.Rotate(0, 0, h); }, true, {1, 0, 0}, {-1, 0, 0}},
        {"rotated then scaled", [h](T& t) { t.Rotate(0, 0, h); t.Scale(2, 2, 2); }, true, {1, 0, 0}, {0, 2, 0}},
        {"scaled then rotated", [h](T& t) { t.Scale(2, 1, 1); t.Rotate(0, 0, h); }, true, {1, 0, 0}, {0, 2, 0}},
        {"post-translation then scale", [](T& t) { t.Scale(2, 2, 2); t.Translate({1, 0, 0}); t.Scale(3, 3, 3); },
         true, {1, 0, 0}, {9, 0, 0}},
        {"negative scale", [](T& t) { t.Scale(-1, 1, 1); }, true, {1, 2, 3}, {-1, 2, 3}},
        {"translate in matrix mode", [](T& t) { t.Scale(-1, 1, 1); t.Translate({5, 0, 0}); }, true, {1, 0, 0},
         {4, 0, 0}},
        {"reset after matrix mode", [](T& t) { t.Scale(-1, 1, 1); t.Reset(); }, false, {1, 2, 3}, {1, 2, 3}},
        {"tiny translation skipped", [](T& t) { t.Translate({0.0001f, 0, -0.0001f}); }, false, {1, 1, 1},
         {1, 1, 1}},
        {"small translation kept", [](T& t) { t.Translate({0.001f, 0, 0}); }, false, {1, 1, 1}, {1.001f, 1, 1}},
    };
    // clang-format on
    for (const Transform3DCase& c : cases) {
        T t;
        c.ops(t);
        EXPECT_EQ(t.IsMatrixMode(), c.matrixMode) << c.name;
        // Looser than the 2D check: both flags may be set once the matrix has taken over, and only
        // the parameter form has to keep them apart.
        EXPECT_FALSE(t.IsRotated() && t.IsScaled() && !t.IsMatrixMode()) << c.name;
        math::Point3 p = c.in;
        t.TransformPoint(p.x, p.y, p.z);
        EXPECT_NEAR(p.x, c.out.x, kEps) << c.name;
        EXPECT_NEAR(p.y, c.out.y, kEps) << c.name;
        EXPECT_NEAR(p.z, c.out.z, kEps) << c.name;
    }
}

// Multiply composes the parent after the child: the result maps a point as the child
// and then the parent would.
TEST(Transform3DTest, MultiplyAppliesTheParentAfterTheChild) {
    using T = math::Transform3D;
    // The parents cover a translation with a rotation, offsets before and after a scale, matrix
    // mode and the identity, so the composition is tried from each form against every child.
    const std::function<void(T&)> parents[] = {
        [](T& t) {
            t.Translate({0, 5, 0});
            t.Rotate(0, 0, kPi / 2);
        },
        [](T& t) {
            t.Translate({1, 2, 3});
            t.Scale(2, 3, 4);
            t.Translate({-1, 0, 1});
        },
        [](T& t) {
            t.Scale(-1, 1, 1);
            t.Translate({7, 0, 0});
        },  // matrix mode
        [](T&) {},
    };
    const std::function<void(T&)> children[] = {
        [](T& t) {
            t.Translate({1, 2, 3});
        },
        [](T& t) { t.Scale(2, 2, 2); },
        [](T& t) { t.Rotate(0.4f, 0, 0); },
    };
    for (const auto& makeParent : parents) {
        for (const auto& makeChild : children) {
            T parent, child;
            makeParent(parent);
            makeChild(child);
            // Multiply changes the object it is called on, so it works on a copy and leaves child
            // intact for the expected value.
            T combined = child;
            combined.Multiply(parent);
            math::Point3 expected{1, -2, 0.5f};
            child.TransformPoint(expected.x, expected.y, expected.z);
            // With the translating child and the mirroring parent, (1, -2, 0.5) goes to (2, 0,
            // 3.5) and then to (-2 + 7, 0, 3.5) = (5, 0, 3.5). The combined transform has to reach
            // the same point in one step.
            parent.TransformPoint(expected.x, expected.y, expected.z);
            math::Point3 p{1, -2, 0.5f};
            combined.TransformPoint(p.x, p.y, p.z);
            // The tolerance is wider than kEps because the two sides reach the point through
            // different operations and round differently on the way.
            EXPECT_NEAR(p.x, expected.x, 1e-4f);
            EXPECT_NEAR(p.y, expected.y, 1e-4f);
            EXPECT_NEAR(p.z, expected.z, 1e-4f);
        }
    }
}

TEST(Transform3DTest, MultiplyMatrixSwitchesToMatrixMode) {
    math::Transform3D t;
    t.Translate({1, 0, 0});
    math::Matrix4 m = math::Matrix4::Identity();
    m.m[0][0] = 3;  // scale x by 3
    t.MultiplyMatrix(m);
    EXPECT_TRUE(t.IsMatrixMode());
    float x = 1, y = 0, z = 0;
    t.TransformPoint(x, y, z);
    // The matrix acts after the existing translation: (1 + 1) * 3 = 6, where the other order would
    // give 1 * 3 + 1 = 4.
    EXPECT_NEAR(x, 6, kEps);
}

// --- BoundingBox ---------------------------------------------------------------------------

TEST(BoundingBoxTest, EmptyBoxGrowsToThePoint) {
    // An empty box is inside out, with min at the largest float and max at its negative. The first
    // point is then below one and above the other on each axis, so Grow needs no special case for
    // it.
    math::BoundingBox box;
    EXPECT_EQ(box.min.x, 3.4028235e38f);
    EXPECT_EQ(box.max.z, -3.4028235e38f);
    box.Grow({1, -2, 3});
    EXPECT_EQ(box.min.x, 1);
    EXPECT_EQ(box.max.x, 1);
    EXPECT_EQ(box.min.y, -2);
    EXPECT_EQ(box.max.y, -2);
    // Only the sides that the point passes move: x lowers min to -1, y raises max to 5.
    box.Grow({-1, 5, 3});
    EXPECT_EQ(box.min.x, -1);
    EXPECT_EQ(box.max.y, 5);
    box.Reset();
    EXPECT_EQ(box.min.y, 3.4028235e38f);
    EXPECT_EQ(box.max.y, -3.4028235e38f);
}

TEST(BoundingBoxTest, CornersFollowTheirTable) {
    math::BoundingBox box;
    // The two points differ on every axis, which makes min (1, 2, 3) and max (4, 5, 6). If they
    // shared a coordinate, corners would coincide and the count of distinct ones below could not
    // reach eight.
    box.Grow({1, 2, 3});
    box.Grow({4, 5, 6});
    // clang-format off
    const std::tuple<int, math::Point3> cases[] = {
        {0, {1, 2, 3}}, {1, {1, 2, 6}}, {2, {4, 2, 6}}, {3, {4, 2, 3}}, {4, {4, 5, 6}},
        {5, {1, 5, 6}}, {6, {1, 5, 3}}, {7, {4, 5, 3}}, {8, {0, 0, 0}}, {-1, {0, 0, 0}},
    };
    // clang-format on
    std::set<std::tuple<float, float, float>> distinct;
    for (const auto& [index, corner] : cases) {
        // Corner 0 is min and corner 4 is max; the others mix the two, such as corner 2 with max
        // x, min y and max z. An index outside 0 to 7 gives the zero point.
        const math::Point3 c = box.GetCorner(index);
        EXPECT_EQ(c.x, corner.x) << index;
        EXPECT_EQ(c.y, corner.y) << index;
        EXPECT_EQ(c.z, corner.z) << index;
        // The two out of range entries are left out, so the set holds real corners only and its
        // size shows that no corner is repeated.
        if (index >= 0 && index < 8) {
            distinct.insert({c.x, c.y, c.z});
        }
    }
    EXPECT_EQ(distinct.size(), 8u);
}

}  // namespace
