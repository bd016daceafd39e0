#pragma once
// An edge of the map graph: the quadratic curve from the point with id sid
// (t = 0) through the pull of the anchor to the point with id eid (t = 1).
// Units may walk it either way round; the path search joins both ends.
#include <cstdint>

#include "Core/Render/Point2.h"

class TDMapGraph;
namespace tinyxml2 {
class XMLElement;
}

class TDLink {
public:
    // One link element: "anchor_x" and "anchor_y" (times the map scale), "sid"
    // and "eid". Missing or unreadable numbers read as 0. Logs "link loaded!".
    TDLink(const tinyxml2::XMLElement& element, float mapScale);
    TDLink(std::int32_t sid, std::int32_t eid, float anchorX, float anchorY);

    math::Point2 anchor() const { return {mAnchorX, mAnchorY}; }

    // The sum of nine chords from B(0) to B(0.9): t runs in single-precision
    // steps of 0.1 and its tenth step lands just past 1, so the last tenth of the
    // curve is not counted. Units keep this as the length of the link they walk.
    // 0 when an end point is missing.
    float length(const TDMapGraph& graph) const;

    std::int32_t mSid = 0;
    std::int32_t mEid = 0;
    float mAnchorX = 0.0f;
    float mAnchorY = 0.0f;
};

// Walks the link's curve, moved sideways by o, from t by `distance` of arc length
// (stepAlongCurve); 1 when an end point is missing.
float stepAlongLink(const TDMapGraph& graph, float t, float distance, const TDLink& link, float o);
