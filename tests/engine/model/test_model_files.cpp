// The readers of the model module's files, on good and bad documents: what
// each good file describes, and the exact report of each fault.
#include "engine/model/ModelFiles.h"

#include "base/Exception.h"
#include "engine/data/xml/XmlSerializer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace files = ruzo::model::files;

// Parses text as if it came from a file called name, which is why expected messages start with
// "t.scene:" and the like. Malformed XML throws here, before a reader runs. The returned SharedPtr
// keeps the root after the local serializer is gone.
ruzo::SharedPtr<ruzo::data::dom::INode> parse(const std::string& text, const std::string& name) {
    ruzo::data::dom::xml::XmlSerializer serializer;
    serializer.parseText(text, name, true);
    return serializer.getDocumentNode();
}

// %g drops trailing zeros, so 1.0 prints as 1 and 0.5 as 0.5, which keeps the expected strings
// short. It also rounds to six significant digits, so tiny numeric differences do not show.
std::string v(const ruzo::math::Vector3& p) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g %g %g)", p.x, p.y, p.z);
    return buffer;
}

// Prints w first, the same order as the qw, qx, qy, qz attributes in the test documents.
std::string q(const ruzo::math::Quaternion& o) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g %g %g %g)", o.w, o.x, o.y, o.z);
    return buffer;
}

// Writes one node as [name@line position orientation scale {entities} children]. Including the
// line lets the good cases check the line numbers that later error messages rely on.
void renderNode(const files::SceneNode& node, std::ostringstream& out) {
    out << "[" << node.name << "@" << node.line << " " << v(node.position) << " " << q(node.orientation) << " "
        << v(node.scale);
    // An empty material leaves two spaces in a row, as in "{sphere_d1.mesh  shadows}". The
    // expected strings contain that double space on purpose.
    for (const files::SceneEntity& e : node.entities)
        out << " {" << e.mesh << " " << e.material << (e.castShadows ? " shadows" : " noshadows") << "}";
    // Children are written inside their parent's brackets, so the nesting of the brackets is the
    // nesting of the nodes: [a [b]] differs from [a][b].
    for (const files::SceneNode& child : node.children)
        renderNode(child, out);
    out << "]";
}

std::string renderScene(const std::string& text) {
    // The temporary SharedPtr from parse lives to the end of this statement, so the tree exists
    // for as long as the reader walks it. Rendering then uses just the returned Scene.
    files::Scene scene = files::parseDotScene(*parse(text, "t.scene"));
    std::ostringstream out;
    for (const files::SceneNode& node : scene.nodes)
        renderNode(node, out);
    return out.str();
}

// Prints the actors first and the joints after them, whatever their order in the file. A static
// geom that follows a joint in the document therefore still appears before it in the result.
std::string renderXode(const std::string& text) {
    files::Xode xode = files::parseDotXode(*parse(text, "t.xode"));
    std::ostringstream out;
    for (const files::XodeActor& a : xode.actors) {
        // The mass is printed even when the document gives none: it is then 0, shown as "m0". A
        // written mass must be above 0, so the two cannot be confused.
        out << (a.dynamic ? "body " : "static ") << a.name << " " << v(a.position) << " " << q(a.orientation)
            << " m" << a.mass;
        // The position is printed for a box but not for a sphere or plane, so a sphere's offset
        // inside its body is not checked by these strings.
        for (const files::XodeShape& s : a.shapes) {
            if (s.type == files::XodeShape::BOX)
                out << " box" << v(s.size) << v(s.position);
            else if (s.type == files::XodeShape::SPHERE)
                out << " sphere" << s.radius;
            else
                out << " plane" << v(s.normal) << s.distance;
        }
        out << "; ";
    }
    for (const files::XodeJoint& j : xode.joints) {
        // An empty body2 means the joint ties body1 to the world and is printed as such. A joint
        // without a name leaves two spaces, as in "fixed  ball-box".
        out << (j.type == files::XodeJoint::SLIDER ? "slider " : "fixed ") << j.name << " " << j.body1 << "-"
            << (j.body2.empty() ? "world" : j.body2);
        // The axis has a meaning for sliders, so it is left out for fixed joints.
        if (j.type == files::XodeJoint::SLIDER)
            out << " " << v(j.axis);
        out << "; ";
    }
    return out.str();
}

// Prints the names as the file gives them. Component names that were left out stay empty and show
// as ":b -> :m"; finding the actual components is left to the model.
std::string renderLinks(const std::string& text) {
    files::Links links = files::parseDotLink(*parse(text, "t.link"));
    std::ostringstream out;
    for (const files::LinkEntry& l : links.links)
        out << l.kind << " " << l.physical << ":" << l.actor << " -> " << l.graphical << ":" << l.node << " @"
            << l.line << "; ";
    return out.str();
}

std::string renderModels(const std::string& text) {
    std::ostringstream out;
    // The description is printed with its inner line breaks, so the expected text shows which
    // white space the reader keeps.
    for (const files::ModelTemplate& t : files::parseDotModel(*parse(text, "t.model")))
        out << t.name << "@" << t.line << "=" << t.description << "; ";
    return out.str();
}

// One row of a table: a document and what reading it gives. Good and bad documents share the same
// form, because a refusal's message is compared just like a rendering.
struct FileCase {
    const char* label;
    // One of the four render functions above. They share a signature, so a single test body serves
    // the four file types.
    std::function<std::string(const std::string&)> read;
    const char* text;
    const char* expected; // the description, or the exception's message
};

class ModelFileTest : public ::testing::TestWithParam<FileCase> {};

// Puts the rendering or the exception's message into result and compares once. If a bad document
// is accepted, the failure shows what was read from it. Exceptions of other types are not caught
// here and fail the case.
TEST_P(ModelFileTest, ReadsOrReportsTheFault) {
    std::string result;
    try {
        result = GetParam().read(GetParam().text);
    } catch (ruzo::Exception& e) {
        result = e.getMessage();
    }
    EXPECT_EQ(result, GetParam().expected);
}

const FileCase kSceneCases[] = {
    {"SceneEmpty", renderScene, "<scene/>", ""},
    {"SceneNoNodes", renderScene, "<scene formatVersion='1.0'><nodes/></scene>", ""},
    {"SceneFull", renderScene,
     "<scene>\n<nodes>\n<node name='a'><position x='1' y='2' z='3'/><rotation qw='0' qx='0' qy='2' qz='0'/>"
     "<scale x='2' y='2' z='2'/><entity meshFile='cube.mesh' materialName='box' castShadows='false'/>"
     "<entity meshFile='sphere_d1.mesh'/>\n<node name='b'><quaternion w='1' x='0' y='0' z='0'/></node></node>"
     "\n<node/></nodes></scene>",
     "[a@3 (1 2 3) (0 0 1 0) (2 2 2) {cube.mesh box noshadows} {sphere_d1.mesh  shadows}"
     "[b@4 (0 0 0) (1 0 0 0) (1 1 1)]][@5 (0 0 0) (1 0 0 0) (1 1 1)]"},
    {"SceneWrongRoot", renderScene, "<scenes/>", "t.scene:1: the root element is <scenes>, not <scene>"},
    {"SceneUnknownElement", renderScene, "<scene>\n<nodes>\n<node><light/></node></nodes></scene>",
     "t.scene:3: unknown element <light> in <node>"},
    {"SceneUnknownTopElement", renderScene, "<scene><environment/></scene>",
     "t.scene:1: unknown element <environment> in <scene>"},
    {"SceneMissingAttribute", renderScene, "<scene><nodes><node>\n<position x='1' y='2'/></node></nodes></scene>",
     "t.scene:2: <position> has no attribute 'z'"},
    {"SceneNotANumber", renderScene, "<scene><nodes><node><scale x='1' y='big' z='1'/></node></nodes></scene>",
     "t.scene:1: the attribute 'y' of <scale> is not a number: 'big'"},
    {"SceneNoMesh", renderScene, "<scene><nodes><node><entity materialName='box'/></node></nodes></scene>",
     "t.scene:1: <entity> has no attribute 'meshFile'"},
    {"SceneBadShadows", renderScene,
     "<scene><nodes><node><entity meshFile='a' castShadows='maybe'/></node></nodes></scene>",
     "t.scene:1: the attribute 'castShadows' of <entity> is not true or false: 'maybe'"},
    {"SceneZeroRotation", renderScene,
     "<scene><nodes><node><rotation qw='0' qx='0' qy='0' qz='0'/></node></nodes></scene>",
     "t.scene:1: the rotation of <rotation> has no direction (length 0)"},
    {"SceneTwoPositions", renderScene,
     "<scene><nodes><node><position x='1' y='2' z='3'/>\n<position x='1' y='2' z='3'/></node></nodes></scene>",
     "t.scene:2: a second <position> in <node>"},
    {"SceneTwoRotations", renderScene,
     "<scene><nodes><node><rotation qw='1' qx='0' qy='0' qz='0'/><quaternion w='1' x='0' y='0' z='0'/>"
     "</node></nodes></scene>",
     "t.scene:1: <node> has both <rotation> and <quaternion>"},
};

// Covers the structure in one document: a body with two geoms and a mass, a body without a mass in
// a nested <space>, a slider with one link, a fixed joint without a name, and a geom outside any
// body, which becomes a static actor.
const char* kXodeGood =
    "<xode version='1.0r23'><world><space>\n"
    "<body name='box'><transform><position x='1' y='2' z='3'/>"
    "<rotation><quaternion w='1' x='0' y='0' z='0'/></rotation></transform>"
    "<mass total='2'/><geom><box sizex='1' sizey='2' sizez='3'/></geom>"
    "<geom><transform><position x='0' y='1' z='0'/></transform><sphere radius='0.5'/></geom></body>\n"
    "<joint name='s'><link1 body='box'/><slider><axis x='0' y='1' z='0'/></slider></joint>\n"
    "<space><body name='ball'><geom><sphere radius='2'/></geom></body></space>\n"
    "<joint><link1 body='ball'/><link2 body='box'/><fixed/></joint>\n"
    "<geom name='ground'><plane a='0' b='2' c='0' d='4'/></geom>\n"
    "</space></world></xode>";

// The plane 0, 2, 0 with d = 4 has a normal of length 2, so both are divided by it, giving (0 1 0)
// and distance 2. A zero normal cannot be scaled and is refused. XodeJointWithoutKind names a body
// the file lacks, yet the report is about the missing kind: a joint's own form is checked before
// its body names.
const FileCase kXodeCases[] = {
    {"XodeEmpty", renderXode, "<xode/>", ""},
    {"XodeFull", renderXode, kXodeGood,
     "body box (1 2 3) (1 0 0 0) m2 box(1 2 3)(0 0 0) sphere0.5; body ball (0 0 0) (1 0 0 0) m0 sphere2; "
     "static ground (0 0 0) (1 0 0 0) m0 plane(0 1 0)2; slider s box-world (0 1 0); fixed  ball-box; "},
    {"XodeWrongRoot", renderXode, "<ode/>", "t.xode:1: the root element is <ode>, not <xode>"},
    {"XodeUnknownElement", renderXode, "<xode><world>\n<body><geom><cylinder/></geom></body></world></xode>",
     "t.xode:2: unknown element <cylinder> in <geom>"},
    {"XodeBodyWithoutGeom", renderXode, "<xode><world>\n<body name='b'/></world></xode>",
     "t.xode:2: <body> has no <geom>"},
    {"XodeTwoShapes", renderXode,
     "<xode><world><geom><sphere radius='1'/><box sizex='1' sizey='1' sizez='1'/></geom></world></xode>",
     "t.xode:1: <geom> needs exactly one of <box>, <sphere> and <plane>"},
    {"XodeBadSize", renderXode, "<xode><world><geom><box sizex='1' sizey='0' sizez='1'/></geom></world></xode>",
     "t.xode:1: the attribute 'sizey' of <box> must be above 0"},
    {"XodeMissingRadius", renderXode, "<xode><world><geom><sphere/></geom></world></xode>",
     "t.xode:1: <sphere> has no attribute 'radius'"},
    {"XodePlaneOnBody", renderXode,
     "<xode><world><body>\n<geom><plane a='0' b='1' c='0' d='0'/></geom></body></world></xode>",
     "t.xode:2: a plane cannot belong to a body; put it outside any <body>"},
    {"XodeZeroNormal", renderXode, "<xode><world><geom><plane a='0' b='0' c='0' d='0'/></geom></world></xode>",
     "t.xode:1: the plane's normal (a, b, c) has length 0"},
    {"XodeUnknownBody", renderXode,
     "<xode><world><body name='a'><geom><sphere radius='1'/></geom></body>\n"
     "<joint><link1 body='a'/><link2 body='b'/><fixed/></joint></world></xode>",
     "t.xode:2: the joint names the body 'b', which the file does not have"},
    {"XodeJointWithoutKind", renderXode, "<xode><world><joint><link1 body='a'/></joint></world></xode>",
     "t.xode:1: <joint> needs exactly one of <slider> and <fixed>"},
    {"XodeJointWithoutLink", renderXode, "<xode><world><joint><fixed/></joint></world></xode>",
     "t.xode:1: <joint> has no <link1>"},
    {"XodeZeroAxis", renderXode,
     "<xode><world><joint><link1 body='a'/><slider><axis x='0' y='0' z='0'/></slider></joint></world></xode>",
     "t.xode:1: the slider's axis has length 0"},
    {"XodeBadMass", renderXode,
     "<xode><world><body><mass total='-1'/><geom><sphere radius='1'/></geom></body></world></xode>",
     "t.xode:1: the attribute 'total' of <mass> must be above 0"},
};

// LinkFull shows that <source> and <target> may come in either order and that the kind defaults to
// ruzo.movable. A missing attribute and an empty one are separate faults with separate messages.
// When a child element is missing, the line is that of the <link>; when a child is faulty or
// repeated, it is the child's own.
const FileCase kLinkCases[] = {
    {"LinkEmpty", renderLinks, "<dotLink/>", ""},
    {"LinkFull", renderLinks,
     "<dotLink>\n<link kind='ruzo.other'><source physical='p' actor='a'/><target graphical='g' node='n'/></link>\n"
     "<link><target node='m'/><source actor='b'/></link></dotLink>",
     "ruzo.other p:a -> g:n @2; ruzo.movable :b -> :m @3; "},
    {"LinkWrongRoot", renderLinks, "<links/>", "t.link:1: the root element is <links>, not <dotLink>"},
    {"LinkUnknownElement", renderLinks, "<dotLink>\n<chain/></dotLink>", "t.link:2: unknown element <chain> in <dotLink>"},
    {"LinkNoSource", renderLinks, "<dotLink>\n<link><target node='n'/></link></dotLink>",
     "t.link:2: <link> has no <source>"},
    {"LinkNoTarget", renderLinks, "<dotLink><link><source actor='a'/></link></dotLink>",
     "t.link:1: <link> has no <target>"},
    {"LinkNoActor", renderLinks, "<dotLink><link>\n<source physical='p'/><target node='n'/></link></dotLink>",
     "t.link:2: <source> has no attribute 'actor'"},
    {"LinkEmptyNode", renderLinks, "<dotLink><link><source actor='a'/><target node=''/></link></dotLink>",
     "t.link:1: <target> has an empty 'node'"},
    {"LinkTwoSources", renderLinks,
     "<dotLink><link><source actor='a'/>\n<source actor='b'/><target node='n'/></link></dotLink>",
     "t.link:2: a second <source> in <link>"},
};

// The description loses white space at both ends but keeps what is inside, so the break after '|'
// survives in ModelFull; the description parser drops it later. Text made of blanks counts as no
// description. A description is also parsed while the file is read, so a bad one is reported with
// its line, 3 in the last case.
const FileCase kModelCases[] = {
    {"ModelEmpty", renderModels, "<models/>", ""},
    {"ModelFull", renderModels,
     "<models>\n<model name='a'>graphics/empty:name=g</model>\n<model name='b'>\n  physics/empty:name=p|\n"
     "  graphics/empty:name=g\n</model></models>",
     "a@2=graphics/empty:name=g; b@3=physics/empty:name=p|\n  graphics/empty:name=g; "},
    {"ModelWrongRoot", renderModels, "<model name='a'>x/y</model>", "t.model:1: the root element is <model>, not <models>"},
    {"ModelUnknownElement", renderModels, "<models><model name='a'>x/y<extra/></model></models>",
     "t.model:1: unknown element <extra> in <model>"},
    {"ModelNoName", renderModels, "<models>\n<model>graphics/empty</model></models>",
     "t.model:2: <model> has no attribute 'name'"},
    {"ModelNoDescription", renderModels, "<models><model name='a'>  </model></models>",
     "t.model:1: the model template 'a' has no description"},
    {"ModelBadDescription", renderModels, "<models>\n\n<model name='a'>graphics</model></models>",
     "t.model:3: model description: the part 'graphics' does not start with module/kind"},
};

// Uses the label as the test's suffix in place of an index. gtest accepts letters, digits and
// underscores here and requires distinct names within a suite, so new labels have to follow that.
std::string caseName(const ::testing::TestParamInfo<FileCase>& info) {
    return info.param.label;
}

// The four tables run through the same test body. The prefix and the label make up the name to
// filter by, for example Scene/ModelFileTest.ReadsOrReportsTheFault/SceneFull.
INSTANTIATE_TEST_SUITE_P(Scene, ModelFileTest, ::testing::ValuesIn(kSceneCases), caseName);
INSTANTIATE_TEST_SUITE_P(Xode, ModelFileTest, ::testing::ValuesIn(kXodeCases), caseName);
INSTANTIATE_TEST_SUITE_P(Link, ModelFileTest, ::testing::ValuesIn(kLinkCases), caseName);
INSTANTIATE_TEST_SUITE_P(Model, ModelFileTest, ::testing::ValuesIn(kModelCases), caseName);

TEST(ModelFileReadTest, FilesThatCannotBeReadNameTheFile) {
    const struct {
        std::function<void(const std::string&)> read;
        const char* path;
        // Null means that no file is to exist, while "" means an existing file of length zero. The
        // two lead to different messages.
        const char* text;
        const char* message;
    } cases[] = {
        {[](const std::string& p) { files::readDotScene(p); }, "model_missing.scene", nullptr,
         "model_missing.scene:0: cannot be read: No such file or directory"},
        {[](const std::string& p) { files::readDotXode(p); }, "model_notxml.xode", "not xml\n",
         "model_notxml.xode:1: No document element found"},
        {[](const std::string& p) { files::readDotLink(p); }, "model_broken.link", "<dotLink>\n<link>\n</dotLink>",
         "model_broken.link:3: Start-end tags mismatch"},
        {[](const std::string& p) { files::readDotModel(p); }, "model_empty.model", "",
         "model_empty.model:1: No document element found"},
    };
    for (const auto& c : cases) {
        // Clears what an earlier run may have left, which matters for the case that needs the file
        // to be missing. The result is ignored because there is often nothing to remove.
        std::remove(c.path);
        if (c.text) {
            // Binary mode keeps "\n" as one byte on any platform, so the file holds exactly the
            // text of the case.
            FILE* f = std::fopen(c.path, "wb");
            ASSERT_NE(f, nullptr);
            std::fputs(c.text, f);
            // Closing flushes the buffered text. Without it the reader below could find an empty
            // or partial file.
            std::fclose(f);
        }
        try {
            c.read(c.path);
            // Reached when the reader returns normally. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.path << ": nothing thrown";
        } catch (ruzo::Exception& e) {
            EXPECT_EQ(e.getMessage(), c.message);
        }
    }
}

// Guards the shipped media against changes that the readers would refuse. The readers just parse,
// so no world or display is needed here.
TEST(ModelFileReadTest, TheDemoMediaAreValid) {
    const std::string media = RUZO_MEDIA_DIR;
    // Counts top nodes, not all of them: this scene holds "block" with "ball" as its child, and so
    // gives 1.
    EXPECT_EQ(files::readDotScene(media + "/samples/dotScene/DotScene1.scene").nodes.size(), 1u);
    EXPECT_EQ(files::readDotScene(media + "/samples/dotLink/DynTest/DotScene1.scene").nodes.size(), 2u);
    files::Xode xode = files::readDotXode(media + "/samples/dotLink/DynTest/DotScene1.xode");
    EXPECT_EQ(xode.actors.size(), 3u);
    EXPECT_EQ(xode.joints.size(), 1u);
    EXPECT_EQ(files::readDotLink(media + "/samples/dotLink/DynTest/DotScene1.link").links.size(), 2u);
    EXPECT_EQ(files::readDotLink(media + "/dotlink_test.link").links.size(), 2u);
    std::vector<files::ModelTemplate> templates = files::readDotModel(media + "/samples/dotLink/DynTest/DotScene1.model");
    // Fatal on a mismatch, because the lines below index into the vector.
    ASSERT_EQ(templates.size(), 2u);
    EXPECT_EQ(templates[0].name, "dotscene1");
    // The path inside the description is compared as text; reading a template does not open the
    // scene it names.
    EXPECT_EQ(templates[0].description,
              "graphics/dotScene:name=gfx;file=../../media/samples/dotScene/DotScene1.scene");
}

} // namespace
