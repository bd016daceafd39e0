#pragma once

namespace render {

// Access to the payload a pending parameter carries, to set its options:
//   g.DrawImage(&image)->SetAnchor(2, 2);
template <class Tag, class P>
class DrawParamInterface {
public:
    explicit DrawParamInterface(P* payload) : mPayload(payload) {}
    DrawParamInterface(const DrawParamInterface&) = delete;
    DrawParamInterface& operator=(const DrawParamInterface&) = delete;

    P* operator->() const { return mPayload; }
    P& Payload() const { return *mPayload; }

protected:
    P* mPayload;  // the payload inside the same object
};

}  // namespace render
