#pragma once
// Named float parameters of map points, building spots and upgrade steps, read
// from child elements <any name="..." value="..."/>.
#include <map>
#include <string>

namespace tinyxml2 {
class XMLElement;
}

class TDAttributeSet {
public:
    TDAttributeSet() = default;
    // Every child element is one parameter; a later one of the same name
    // replaces the earlier value. A child without "name" is the parameter "".
    // The value is read like a sheet number (0 when absent or no number).
    explicit TDAttributeSet(const tinyxml2::XMLElement* element);

    // The value of a name; a name not yet present is added with 0.
    float get(const std::string& name);
    // The same without adding anything (for readers that hold the set const).
    float value(const std::string& name) const;

    const std::map<std::string, float>& values() const { return mValues; }

private:
    std::map<std::string, float> mValues;
};
