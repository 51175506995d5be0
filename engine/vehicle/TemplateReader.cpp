/*
 * Turns an XML vehicle file into checked VehicleTemplate values in two steps: parseTemplateFile
 * copies the parsed document into a plain TemplateElement tree, and readTemplates walks that tree,
 * one vehicle at a time. An element's attributes are read through an Attributes object, which
 * converts and bounds the values and, when destroyed, reports names nobody asked for. These
 * objects share one error string; the first fault written to it stays and ends the reading.
 * VehicleTemplate::check then tests what no single element can show, such as an engine that drives
 * a wheel the vehicle lacks.
 */
#include "engine/vehicle/TemplateReader.h"

#include "base/Exception.h"
#include "engine/data/xml/XmlSerializer.h"

#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace ruzo {
namespace vehicle {

namespace {

using math::Quaternion;
using math::Vector3;

void copyElement(const data::dom::INode& node, TemplateElement& out) {
    out.name = node.getName();
    for (const data::dom::INode::Attribute& a : node.getAttributes()) {
        out.attributes.emplace_back(a.first, data::dom::toText(a.second));
    }
    for (const SharedPtr<data::dom::INode>& child : node.getNodes()) {
        // The child is added empty and filled in place. The reference stays valid through the
        // recursion, which grows only the child's own lists.
        out.children.emplace_back();
        copyElement(*child, out.children.back());
    }
}

// The attributes of one element, read with checks; the first fault is kept
// (with `where`, the element it belongs to) and later reads do nothing.
class Attributes {
public:
    Attributes(const TemplateElement& element, std::string where, std::string& error)
        : mElement(element), mWhere(std::move(where)), mError(error) {
        std::set<std::string> seen;
        for (const auto& a : element.attributes) {
            // find returns the first match, so without this test a second value for the same name
            // would be dropped silently.
            if (!seen.insert(a.first).second) {
                fail("has the attribute " + a.first + " twice");
            }
        }
    }
    ~Attributes() {
        // Names nobody read are mistakes (a misspelt attribute would
        // otherwise quietly give the default).
        for (const auto& a : mElement.attributes) {
            // This runs when the object's block ends, so the fault shows up in the error string
            // only after that. readVehicle therefore tests the string at the top of the next loop
            // turn and once more after the loop.
            if (!mRead.count(a.first)) {
                fail("has the unknown attribute " + a.first);
                break;
            }
        }
    }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    const std::string* find(const std::string& name) {
        // The name counts as read even when the element lacks it. Asking for a name is what makes
        // it legal, so a new attribute must be asked for on each path where it may appear.
        mRead.insert(name);
        for (const auto& a : mElement.attributes) {
            if (a.first == name) {
                return &a.second;
            }
        }
        return nullptr;
    }

    void text(const std::string& name, std::string& out, bool required = false) {
        const std::string* value = find(name);
        if (value) {
            out = *value;
        }
        // A required attribute must be present and not empty. An optional one that is absent
        // leaves the default in out, while an empty one replaces it.
        if (required && (!value || value->empty())) {
            fail("has no " + name);
        }
    }

    /// A number; `low` and `high` bound it (inclusive).
    void number(const std::string& name, float& out, float low, float high = HUGE_VALF) {
        const std::string* value = find(name);
        if (!value) {
            return;
        }
        float v = 0;
        // parseNumbers refuses infinities and NaN, so the bounds are compared with a finite value.
        // With limits 0 and 1.5, maxSteering "2" parses but is above high, and the message ends
        // in: is not a number from 0 to 1.5.
        if (!parseNumbers(*value, &v, 1) || v < low || v > high) {
            std::ostringstream range;
            range << name << " \"" << *value << "\" is not a number";
            if (high == HUGE_VALF) {
                range << " of at least " << low;
            } else {
                range << " from " << low << " to " << high;
            }
            fail(range.str());
            return;
        }
        out = v;
    }

    void positive(const std::string& name, float& out) {
        const std::string* value = find(name);
        float v = 0;
        // Zero is refused here, which the inclusive bounds of number() cannot express.
        if (value && (!parseNumbers(*value, &v, 1) || !(v > 0))) {
            fail(name + " \"" + *value + "\" is not a positive number");
            return;
        }
        if (value) {
            out = v;
        }
    }

    void integer(const std::string& name, int& out) {
        const std::string* value = find(name);
        if (!value) {
            return;
        }
        char* end = nullptr;
        const long v = std::strtol(value->c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so "2x" leaves end at the x and is
        // refused. Empty text leaves end at the terminator and needs its own test. A value too
        // large for long comes back as the largest long and fails the upper bound.
        if (value->empty() || *end != '\0' || v < -1 || v > 1000) {
            fail(name + " \"" + *value + "\" is not a whole number from -1 to 1000");
            return;
        }
        out = static_cast<int>(v);
    }

    void vector(const std::string& name, Vector3& out, bool positiveParts = false) {
        const std::string* value = find(name);
        if (!value) {
            return;
        }
        float v[3];
        // The parts go to a local array first, so a fault at the third number leaves out
        // unchanged.
        if (!parseNumbers(*value, v, 3) || (positiveParts && !(v[0] > 0 && v[1] > 0 && v[2] > 0))) {
            fail(name + " \"" + *value + "\" is not three " + (positiveParts ? "positive " : "") + "numbers");
            return;
        }
        out = Vector3(v[0], v[1], v[2]);
    }

    void direction(const std::string& name, Vector3& out) {
        // Starting from the caller's value means that a missing attribute still gives the default
        // direction, brought to length 1. The text "0 0 2" becomes 0 0 1, and "0 0 0" is refused
        // before normalising because it points nowhere.
        Vector3 v = out;
        vector(name, v);
        if (v.length() < 1e-6f) {
            fail(name + " has no direction");
            return;
        }
        out = v.normalisedCopy();
    }

    void orientation(const std::string& name, Quaternion& out) {
        const std::string* value = find(name);
        if (!value) {
            return;
        }
        float v[4];
        const bool parsed = parseNumbers(*value, v, 4);
        // Text that does not parse is given the norm 0, so the one test below catches both bad
        // text and a quaternion of zeros, and the array is read only when it was filled. "2 0 0 0"
        // has the norm 2 and is stored as 1 0 0 0.
        const float norm = parsed ? std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]) : 0.0f;
        if (!(norm > 1e-6f)) {
            fail(name + " \"" + *value + "\" is not a quaternion w x y z");
            return;
        }
        out = Quaternion(v[0] / norm, v[1] / norm, v[2] / norm, v[3] / norm);
    }

    void fail(const std::string& what) {
        // An empty string means no fault so far. For a wheel without a name in the vehicle "car",
        // the message kept is: vehicle "car": a <wheel> has no name.
        if (mError.empty()) {
            mError = mWhere + " " + what;
        }
    }

private:
    static bool parseNumbers(const std::string& text, float* out, int count) {
        std::istringstream in(text);
        // The classic locale keeps the point as the decimal sign whatever the program's global
        // locale is.
        in.imbue(std::locale::classic());
        for (int i = 0; i < count; ++i) {
            if (!(in >> out[i]) || !std::isfinite(out[i])) {
                return false;
            }
        }
        std::string rest;
        // Text left over is a fault as well: for a count of 3, "1 2" fails at the third read and
        // "1 2 3 4" fails here. On failure out may be partly written, so callers pass a local.
        return !(in >> rest);
    }

    // The element and the error string belong to the caller and must outlive this object, since
    // its destructor uses both.
    const TemplateElement& mElement;
    std::string mWhere;
    std::string& mError;
    std::set<std::string> mRead;
};

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// How a part is named in messages: by its name, or by its kind while it has
// none ("a <wheel>").
std::string partName(const TemplateElement& element, const std::string& kind) {
    for (const auto& a : element.attributes) {
        if (a.first == "name" && !a.second.empty()) {
            return kind + " " + quoted(a.second);
        }
    }
    return (kind[0] == 'e' ? "an <" : "a <") + kind + ">";
}

// Splits at white space, however much of it there is. Text of blanks alone gives an empty list;
// for an engine's wheels that passes the required test in text() and is caught by check() as an
// engine that drives no wheel.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) {
        out.push_back(word);
    }
    return out;
}

bool readVehicle(const TemplateElement& element, VehicleTemplate& t, std::string& error) {
    const std::string where = partName(element, "vehicle");
    {
        // The block around this reader ends it before the children are read, so an unknown
        // attribute on the vehicle itself is reported ahead of faults in its parts.
        Attributes a(element, where, error);
        a.text("name", t.name, true);
        a.positive("mass", t.mass);
        a.number("angularDamping", t.angularDamping, 0, 1);
        a.number("linearDamping", t.linearDamping, 0, 1);
    }
    for (const TemplateElement& child : element.children) {
        // Stops after a part that left a fault, including one its reader reported on destruction.
        // The faulty part is already in t by then, which does no harm because the caller drops t
        // on false.
        if (!error.empty()) {
            return false;
        }
        const std::string& kind = child.name;
        if (kind == "box" || kind == "sphere") {
            VehicleTemplate::Shape s;
            Attributes a(child, where + ": a <" + kind + ">", error);
            if (kind == "box") {
                s.type = VehicleTemplate::Shape::BOX;
                a.vector("size", s.size, true);
            } else {
                s.type = VehicleTemplate::Shape::SPHERE;
                a.positive("radius", s.radius);
            }
            a.vector("position", s.position);
            a.text("material", s.material);
            t.shapes.push_back(s);
        } else if (kind == "wheel") {
            VehicleTemplate::Wheel w;
            Attributes a(child, where + ": " + partName(child, kind), error);
            a.text("name", w.name, true);
            a.vector("position", w.position);
            a.positive("radius", w.radius);
            a.positive("mass", w.mass);
            a.text("material", w.material);
            a.integer("steeringGroup", w.steeringGroup);
            a.number("maxSteering", w.maxSteering, 0, 1.5f);
            a.number("stiffness", w.suspensionStiffness, 0);
            a.number("damping", w.suspensionDamping, 0);
            a.number("brakeTorque", w.brakeTorque, 0);
            a.number("rollingTorque", w.rollingTorque, 0);
            a.positive("skidSpeed", w.skidSpeed);
            t.wheels.push_back(w);
        } else if (kind == "engine" || kind == "thruster") {
            VehicleTemplate::Engine e;
            Attributes a(child, where + ": " + partName(child, kind), error);
            a.text("name", e.name, true);
            if (kind == "engine") {
                e.type = VehicleTemplate::Engine::WHEELS;
                std::string wheels;
                a.text("wheels", wheels, true);
                e.wheels = words(wheels);
                a.number("torque", e.torque, 0);
                a.positive("maxSpeed", e.maxSpeed);
            } else {
                e.type = VehicleTemplate::Engine::THRUSTER;
                a.text("mountPoint", e.mountPoint, true);
                a.direction("direction", e.direction);
                a.number("force", e.force, 0);
            }
            // Engines and thrusters share one list, so check() also refuses an engine and a
            // thruster of the same name.
            t.engines.push_back(e);
        } else if (kind == "mountpoint") {
            VehicleTemplate::MountPoint m;
            Attributes a(child, where + ": " + partName(child, kind), error);
            a.text("name", m.name, true);
            a.vector("position", m.position);
            a.orientation("orientation", m.orientation);
            t.mountPoints.push_back(m);
        } else if (kind == "steering") {
            VehicleTemplate::SteeringTorque s;
            Attributes a(child, where + ": a <steering>", error);
            a.integer("group", s.group);
            a.number("torque", s.torque, 0);
            t.steeringTorques.push_back(s);
        } else {
            error = where + " has the unknown element <" + kind + ">";
        }
    }
    // Catches a fault in the last child, which no further loop turn would see, and one in the
    // vehicle's own attributes when it has no children.
    if (!error.empty()) {
        return false;
    }
    // The cross-checks wait until the vehicle is complete, because an engine may stand in the file
    // before the wheels it drives.
    const std::string fault = t.check();
    if (!fault.empty()) {
        error = where + ": " + fault;
        return false;
    }
    return true;
}

} // namespace

bool parseTemplateFile(const std::string& path, TemplateElement& root, std::string& error) {
    // Every value as text: the reader checks numbers itself, with messages
    // that name the vehicle and the part.
    data::dom::xml::XmlSerializer serializer;
    try {
        serializer.parse(path, false);
    } catch (Exception& e) {
        error = e.getMessage();
        return false;
    }
    // copyElement appends to its target, so anything the caller's root held must be cleared first.
    root = TemplateElement();
    copyElement(*serializer.getDocumentNode(), root);
    return true;
}

bool readTemplates(const TemplateElement& root, std::vector<VehicleTemplate>& templates, std::string& error) {
    if (root.name != "vehicles") {
        error = "the root element is <" + root.name + ">, not <vehicles>";
        return false;
    }
    std::set<std::string> names;
    for (const TemplateElement& child : root.children) {
        if (child.name != "vehicle") {
            error = "<vehicles> has the unknown element <" + child.name + ">";
            return false;
        }
        VehicleTemplate t;
        if (!readVehicle(child, t, error)) {
            return false;
        }
        // Within one file a repeated name is a fault. Across files it is not: there the system's
        // map takes the later template.
        if (!names.insert(t.name).second) {
            error = "vehicle " + quoted(t.name) + " is defined twice";
            return false;
        }
        // Vehicles read before a later fault stay in the list, so the caller may use it only when
        // the result is true.
        templates.push_back(t);
    }
    if (templates.empty()) {
        error = "holds no <vehicle>";
        return false;
    }
    return true;
}

namespace {

// Gives the first name met for the second time: for a, b, b, a that is b.
template <class Part> std::string firstTwice(const std::vector<Part>& parts) {
    std::set<std::string> names;
    for (const Part& p : parts) {
        if (!names.insert(p.name).second) {
            return p.name;
        }
    }
    return std::string();
}

} // namespace

// Returns the first fault found, or an empty string when the template passes. The text leaves out
// the vehicle's name, which both callers put in front. File reading and addTemplate both rely on
// this check, so a rule added here holds for either way in.
std::string VehicleTemplate::check() const {
    if (shapes.empty()) {
        return "the chassis has no shape (a <box> or <sphere>)";
    }
    // The three searches run before the loop starts, and their results are looked at in the order
    // wheels, engines, mount points. Two wheels called "fl" give: two of its wheels are named
    // "fl".
    for (const auto& twice : {std::make_pair("wheel", firstTwice(wheels)), std::make_pair("engine", firstTwice(engines)),
                              std::make_pair("mount point", firstTwice(mountPoints))}) {
        if (!twice.second.empty()) {
            return std::string("two of its ") + twice.first + "s are named " + quoted(twice.second);
        }
    }
    for (const Wheel& w : wheels) {
        // A group of 0 or more makes the wheel a steering one, and a negative group opts out. A
        // steering wheel with a maxSteering of 0 could not turn.
        if (w.steeringGroup >= 0 && w.maxSteering <= 0) {
            return "wheel " + quoted(w.name) + " steers in group " + std::to_string(w.steeringGroup) +
                   " but has no maxSteering";
        }
    }
    for (const Engine& e : engines) {
        if (e.type == Engine::WHEELS) {
            if (e.wheels.empty()) {
                return "engine " + quoted(e.name) + " drives no wheel";
            }
            for (const std::string& wheel : e.wheels) {
                bool known = false;
                for (const Wheel& w : wheels) {
                    // Names must match exactly, including case.
                    known = known || w.name == wheel;
                }
                if (!known) {
                    return "engine " + quoted(e.name) + " drives the unknown wheel " + quoted(wheel);
                }
            }
        } else {
            bool known = false;
            // A thruster pushes at a mount point of its own template, so the name has to be in
            // this list.
            for (const MountPoint& m : mountPoints) {
                known = known || m.name == e.mountPoint;
            }
            if (!known) {
                return "thruster " + quoted(e.name) + " is at the unknown mount point " + quoted(e.mountPoint);
            }
        }
    }
    return std::string();
}

} // namespace vehicle
} // namespace ruzo
