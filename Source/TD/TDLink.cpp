/*
 * Builds one curve of the map from XML or plain numbers, measures it and moves a position along
 * it. A link keeps only the ids of its end points, so the measuring and the walking look both up
 * in the graph on each call and follow a point that has moved. The anchor is scaled while the link
 * is read; the end points are used as the graph holds them, so both must be in the same scale.
 */
#include "Source/TD/TDLink.h"

#include <cmath>

#include <tinyxml2.h>

#include "Core/Base/Log.h"
#include "Core/Base/ParseNumber.h"
#include "Source/TD/TDCurveSample.h"
#include "Source/TD/TDMapGraph.h"

namespace {

float floatAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text != nullptr ? base::ParseFloat(text) : 0.0f;
}

std::int32_t intAttribute(const tinyxml2::XMLElement& element, const char* name) {
    const char* text = element.Attribute(name);
    return text != nullptr ? base::ParseInt(text) : 0;
}

}  // namespace

TDLink::TDLink(const tinyxml2::XMLElement& element, float mapScale)
    : mSid(intAttribute(element, "sid")),
      mEid(intAttribute(element, "eid")),
      mAnchorX(floatAttribute(element, "anchor_x") * mapScale),
      mAnchorY(floatAttribute(element, "anchor_y") * mapScale) {
    ZM_LOG(u"link loaded!");
}

TDLink::TDLink(std::int32_t sid, std::int32_t eid, float anchorX, float anchorY)
    : mSid(sid), mEid(eid), mAnchorX(anchorX), mAnchorY(anchorY) {}

float TDLink::length(const TDMapGraph& graph) const {
    const TDMapPoint* start = graph.findPointById(mSid);
    const TDMapPoint* end = graph.findPointById(mEid);
    if (start == nullptr || end == nullptr) return 0.0f;
    const math::Point2 p0{start->mX, start->mY};
    const math::Point2 p2{end->mX, end->mY};
    // Chords are summed from B(0), where the first pass adds 0. With end points 100 apart and the
    // anchor halfway between them, the result is about 90.
    float length = 0.0f;
    math::Point2 previous = p0;
    for (float t = 0.0f;;) {
        const math::Point2 p = bezierPoint(t, p0, anchor(), p2);
        const float dx = p.x - previous.x;
        const float dy = p.y - previous.y;
        length += std::sqrt(dx * dx + dy * dy);
        t += 0.1f;
        if (t > 1.0f) break;
        previous = p;
    }
    return length;
}

float stepAlongLink(const TDMapGraph& graph, float t, float distance, const TDLink& link, float o) {
    const TDMapPoint* start = graph.findPointById(link.mSid);
    const TDMapPoint* end = graph.findPointById(link.mEid);
    if (start == nullptr || end == nullptr) return 1.0f;
    return stepAlongCurve(t, distance, o, {start->mX, start->mY}, link.anchor(), {end->mX, end->mY});
}
