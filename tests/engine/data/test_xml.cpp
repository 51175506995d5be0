// The XML serializer: the trees it builds, which attribute values become
// numbers, the lines it records, and the reports of files it cannot read.
#include "engine/data/xml/XmlSerializer.h"

#include "base/Exception.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using ruzo::data::dom::INode;
using ruzo::data::dom::xml::XmlSerializer;

// One node as name(attr=value:type ...)[children], written independently of
// the serializer so that the expected texts below are plain to read.
struct TypeName : boost::static_visitor<std::string> {
    // One overload per type keeps the report exact: without the one for short, for example, a
    // stored short would be promoted and shown as int.
    std::string operator()(unsigned char) const { return "uchar"; }
    std::string operator()(signed char) const { return "schar"; }
    std::string operator()(unsigned short) const { return "ushort"; }
    std::string operator()(short) const { return "short"; }
    std::string operator()(unsigned int) const { return "uint"; }
    std::string operator()(int) const { return "int"; }
    std::string operator()(float) const { return "float"; }
    std::string operator()(const std::string&) const { return "text"; }
    std::string operator()(const INode::NullType&) const { return "null"; }
};

// Works depth first: each call returns the finished text of one node, and the parent joins its
// children's texts in order. For example <r><a z='x'/></r> gives r()[a(z=x:text)[]].
std::string render(const INode& node) {
    std::string out = node.getName() + "(";
    bool first = true;
    for (const INode::Attribute& a : node.getAttributes()) {
        // The value's text alone cannot tell the number 42 from the text "42", so the type is
        // added: i=42:int against i=42:text.
        out += (first ? "" : " ") + a.first + "=" + ruzo::data::dom::toText(a.second) + ":" +
               boost::apply_visitor(TypeName(), a.second);
        first = false;
    }
    out += ")[";
    // Reset for the second list; otherwise the first child of a node with attributes would get a
    // leading space.
    first = true;
    for (const ruzo::SharedPtr<INode>& child : node.getNodes()) {
        out += (first ? "" : " ") + render(*child);
        first = false;
    }
    return out + "]";
}

// The label becomes part of the test's name, so it must be unique within the suite and hold only
// letters, digits and underscores.
struct TreeCase {
    const char* label;
    const char* text;
    const char* tree;
};

class XmlTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(XmlTreeTest, BuildsTheTreeOfTheRootElement) {
    XmlSerializer serializer;
    // The name is only passed along with the text and comes back as the node's source; the last
    // argument turns on the conversion of attribute values to numbers.
    EXPECT_TRUE(serializer.parseText(GetParam().text, "doc.xml", true));
    ruzo::SharedPtr<INode> root = serializer.getDocumentNode();
    // Fatal on failure, because the next lines dereference root.
    ASSERT_TRUE(root);
    EXPECT_EQ(render(*root), GetParam().tree);
    EXPECT_EQ(root->getSource(), "doc.xml");
}

// In these cases a value becomes a number only where printing that number gives the same text
// back: 007 would return as 7 and 1.50 as 1.5, so both stay text. Size picks the type: 3000000000
// is too large for int and becomes uint, while 99999999999 fits neither and stays text.
INSTANTIATE_TEST_SUITE_P(Documents, XmlTreeTest, ::testing::Values(
    TreeCase{"RootOnly", "<r/>", "r()[]"},
    TreeCase{"NoAttributes", "<r><a/><b></b></r>", "r()[a()[] b()[]]"},
    TreeCase{"TwoAttributesInOrder", "<r><a z='x' b='y'/></r>", "r()[a(z=x:text b=y:text)[]]"},
    TreeCase{"Nesting", "<r><a><b><c k='v'/></b></a><d/></r>", "r()[a()[b()[c(k=v:text)[]]] d()[]]"},
    TreeCase{"Numbers", "<r i='42' n='-7' z='0' f='1.5' g='-0.25' u='3000000000'/>",
             "r(i=42:int n=-7:int z=0:int f=1.5:float g=-0.25:float u=3000000000:uint)[]"},
    TreeCase{"TextKeptExact",
             "<r a='007' b='+3' c='1.50' d='1e3' e=' 4' f='.5' g='5.' h='nan' i='-0' j='99999999999' k='' l='1.2345678' m='1.23456789' n='100.0'/>",
             "r(a=007:text b=+3:text c=1.50:text d=1e3:text e= 4:text f=.5:text g=5.:text h=nan:text "
             "i=-0:text j=99999999999:text k=:text l=1.2345678:float m=1.23456789:text n=100.0:text)[]"},
    TreeCase{"CommentsAndDeclarationDropped",
             "<?xml version='1.0'?><!-- c --><r><!-- d --><?pi x?><a/></r>", "r()[a()[]]"},
    TreeCase{"EntitiesDecoded", "<r a='&lt;&amp;&quot;'/>", "r(a=<&\":text)[]"}),
    [](const ::testing::TestParamInfo<TreeCase>& info) { return std::string(info.param.label); });

// The same kinds of value that the Numbers case turns into int and float stay text when the last
// argument is false.
TEST(XmlSerializerTest, UntypedParseKeepsEveryValueAsText) {
    XmlSerializer serializer;
    serializer.parseText("<r i='42' f='1.5'/>", "doc.xml", false);
    EXPECT_EQ(render(*serializer.getDocumentNode()), "r(i=42:text f=1.5:text)[]");
}

TEST(XmlSerializerTest, NodesKnowTheirLineTextAndAttributes) {
    XmlSerializer serializer;
    serializer.parseText("<r>\n  <a x='1'>hello <![CDATA[<b>]]> world</a>\n\n  <b/>\n</r>\n", "doc.xml", true);
    ruzo::SharedPtr<INode> root = serializer.getDocumentNode();
    // Fatal on failure, because both children are indexed below.
    ASSERT_EQ(root->getNodes().size(), 2u);
    EXPECT_EQ(root->getLine(), 1);
    const INode& a = *root->getNodes()[0];
    EXPECT_EQ(a.getLine(), 2);
    EXPECT_EQ(root->getNodes()[1]->getLine(), 4);
    EXPECT_EQ(a.getText(), "hello <b> world");
    ASSERT_NE(a.findAttribute("x"), nullptr);
    // boost::get throws if the variant holds another type, so this also checks that '1' was stored
    // as an int.
    EXPECT_EQ(boost::get<int>(*a.findAttribute("x")), 1);
    EXPECT_EQ(a.findAttribute("y"), nullptr);
}

// The inner block destroys the serializer while root still holds the tree, so neither the nodes
// nor their source name may depend on memory the serializer owns.
TEST(XmlSerializerTest, NodesOutliveTheirSerializer) {
    ruzo::SharedPtr<INode> root;
    {
        XmlSerializer serializer;
        serializer.parseText("<r><a/></r>", "doc.xml", true);
        root = serializer.getDocumentNode();
    }
    EXPECT_EQ(render(*root), "r()[a()[]]");
    EXPECT_EQ(root->getSource(), "doc.xml");
}

TEST(XmlSerializerTest, ValueHelpersConvertBetweenTextAndNumbers) {
    // Starting at -1 shows whether a successful call really wrote its result. The refused calls
    // further down must leave the last good value in place, which is why f is still 7 after three
    // failures.
    float f = -1;
    long long i = -1;
    // Spaces around the number are accepted here, although the parser keeps an attribute such as '
    // 4' as text.
    EXPECT_TRUE(ruzo::data::dom::toFloat(INode::AttributeValue(std::string(" 2.5 ")), f));
    EXPECT_EQ(f, 2.5f);
    EXPECT_TRUE(ruzo::data::dom::toFloat(INode::AttributeValue(7), f));
    EXPECT_EQ(f, 7.0f);
    EXPECT_FALSE(ruzo::data::dom::toFloat(INode::AttributeValue(std::string("2.5x")), f));
    // 1e99 is beyond the range of float, whose largest value is about 3.4e38, and is refused
    // rather than turned into infinity.
    EXPECT_FALSE(ruzo::data::dom::toFloat(INode::AttributeValue(std::string("1e99")), f));
    EXPECT_FALSE(ruzo::data::dom::toFloat(INode::AttributeValue(INode::NullType()), f));
    EXPECT_EQ(f, 7.0f);
    EXPECT_TRUE(ruzo::data::dom::toInt(INode::AttributeValue(std::string("12")), i));
    EXPECT_EQ(i, 12);
    // A fraction is refused, not cut down to 1.
    EXPECT_FALSE(ruzo::data::dom::toInt(INode::AttributeValue(1.5f), i));
    EXPECT_EQ(i, 12);
    EXPECT_EQ(ruzo::data::dom::toText(INode::AttributeValue(0.1f)), "0.1");
    // An unsigned char must print as a number, not as the character with that code.
    EXPECT_EQ(ruzo::data::dom::toText(INode::AttributeValue(static_cast<unsigned char>(200))), "200");
    EXPECT_EQ(ruzo::data::dom::toText(INode::AttributeValue(INode::NullType())), "");
}

// The message is what follows the path: a colon, the line, a colon and the reason.
struct ErrorCase {
    const char* label;
    const char* text; // null: the file does not exist
    const char* message;
};

class XmlErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(XmlErrorTest, ThrowsNamingFileLineAndReasonAndKeepsNoDocument) {
    const std::string path = std::string(RUZO_TEST_DATA_DIR) + "/" + GetParam().label + ".xml";
    // Removes what an earlier run left behind; otherwise the case without text would find a file.
    std::remove(path.c_str());
    if (GetParam().text) {
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before parse opens the file. Binary mode writes the line ends unchanged.
        std::ofstream(path, std::ios::binary) << GetParam().text;
    }
    XmlSerializer serializer;
    // Loads a good document first, so that the last check proves a failed parse drops the old tree
    // instead of leaving it in place.
    serializer.parseText("<old/>", "old.xml", true);
    try {
        serializer.parse(path, true);
        FAIL() << "no exception";
    } catch (ruzo::Exception& e) {
        EXPECT_EQ(e.getMessage(), path + GetParam().message);
        // This is the C++ source file that threw, not the XML file, whose path is in the message.
        EXPECT_NE(std::string(e.getFile()).find("XmlSerializer.cpp"), std::string::npos);
    }
    EXPECT_FALSE(serializer.getDocumentNode());
}

INSTANTIATE_TEST_SUITE_P(Files, XmlErrorTest, ::testing::Values(
    ErrorCase{"Missing", nullptr, ":0: cannot be read: No such file or directory"},
    ErrorCase{"Empty", "", ":1: No document element found"},
    ErrorCase{"Blank", "  \n\n", ":2: No document element found"},
    ErrorCase{"NotXml", "just some text\n", ":1: No document element found"},
    ErrorCase{"Mismatch", "<r>\n<a>\n</b>\n</r>\n", ":3: Start-end tags mismatch"},
    ErrorCase{"Unclosed", "<r>\n  <a>\n", ":2: Start-end tags mismatch"},
    ErrorCase{"BadAttribute", "<r>\n<a x=1/></r>", ":2: Error parsing element attribute"},
    ErrorCase{"TwoRoots", "<r/>\n<s/>", ":2: a second root element <s>"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.label); });

TEST(XmlSerializerTest, ReadsAFileAndIsReusable) {
    const std::string path = std::string(RUZO_TEST_DATA_DIR) + "/good.xml";
    std::ofstream(path) << "<top a='1'>\n<child/>\n</top>\n";
    XmlSerializer serializer;
    EXPECT_TRUE(serializer.parse(path, true));
    EXPECT_EQ(render(*serializer.getDocumentNode()), "top(a=1:int)[child()[]]");
    EXPECT_EQ(serializer.getDocumentNode()->getSource(), path);
    // The second parse must replace the first tree, not add to it; with typing off the same
    // attribute is now text.
    EXPECT_TRUE(serializer.parse(path, false));
    EXPECT_EQ(render(*serializer.getDocumentNode()), "top(a=1:text)[child()[]]");
}

TEST(XmlSerializerTest, RefusesNestingTooDeepToCopy) {
    std::string text;
    for (int i = 0; i < 1200; ++i)
        text += "<a>";
    for (int i = 0; i < 1200; ++i)
        text += "</a>";
    XmlSerializer serializer;
    try {
        serializer.parseText(text, "deep.xml", true);
        FAIL() << "no exception";
    } catch (ruzo::Exception& e) {
        EXPECT_EQ(e.getMessage(), "deep.xml:1: elements nested deeper than 1000");
    }
    EXPECT_FALSE(serializer.getDocumentNode());
}

} // namespace
