// The model module's core: models and their components, descriptions, the
// manager's factories, signals and templates, links, and who deletes what
// when models, links and worlds go in either order.
#include "WorldFixture.h"

#include "base/Exception.h"
#include "engine/graphics/ISceneNode.h"
#include "engine/model/Graphical.h"
#include "engine/model/Model.h"
#include "engine/model/ModelManager.h"
#include "engine/model/Physical.h"
#include "engine/physics/IActor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using modeltest::WorldTest;
using ruzo::math::Vector3;
using ruzo::model::ComponentCreationContext;
using ruzo::model::Graphical;
using ruzo::model::Model;
using ruzo::model::ModelComponent;
using ruzo::model::ModelManager;
using ruzo::model::Physical;

// Runs f and turns a ruzo::Exception into its message, so a table can compare exact texts. Another
// exception type passes through and fails the test in gtest. The marker returned when f ends
// normally matches no expected message, so a missing refusal shows up as a plain mismatch.
std::string messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (ruzo::Exception& e) {
        return e.getMessage();
    }
    return "(nothing thrown)";
}

// --- Descriptions ---

std::string render(const std::vector<ModelManager::ComponentDescription>& parts) {
    // Writes the parsed parts in one canonical form, [module/kind key=value ...], so that a whole
    // parse result can be compared with a literal string.
    std::string out;
    for (const auto& part : parts) {
        out += "[" + part.module + "/" + part.kind;
        // Settings come out in key order, not in the order of the text: "name=gfx;file=a" renders
        // as "file=a name=gfx". The expected strings below depend on that.
        for (const auto& setting : part.settings)
            out += " " + setting.first + "=" + setting.second;
        out += "]";
    }
    return out;
}

// The cases fix the tolerant side of the grammar. Blanks around kinds, keys and values are
// dropped, and so are empty settings, so " name = p ;; " leaves just name=p. The first '=' splits
// a setting, so "k=x=y" gives k the value "x=y", and "e=" is accepted with an empty value.
TEST(ModelDescriptionTest, SplitsPartsKindsAndSettings) {
    const struct {
        const char* text;
        const char* parts;
    } cases[] = {
        {"graphics/empty", "[graphics/empty]"},
        {"graphics/empty:", "[graphics/empty]"},
        {"graphics/dotScene:name=gfx;file=../../media/a.scene",
         "[graphics/dotScene file=../../media/a.scene name=gfx]"},
        {" physics/empty : name = p ;; | graphics/empty:name=g|ruzo/dotVehicle:name=veh;template=carvix;physical=p",
         "[physics/empty name=p][graphics/empty name=g][ruzo/dotVehicle name=veh physical=p template=carvix]"},
        {"a/b:k=x=y;e=", "[a/b e= k=x=y]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(render(ModelManager::parseDescription(c.text)), c.parts) << c.text;
}

// The strict side of the grammar. Empty text counts as one empty part, and a trailing '|' adds
// another, so both are refused, although stray ';' characters are accepted. A setting needs an '='
// and a key before it: "name" and "=x" fail, while an empty value is allowed.
TEST(ModelDescriptionTest, RefusesPartsWithoutKindOrSettingsWithoutValue) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"", "model description: the part '' does not start with module/kind"},
        {"graphics", "model description: the part 'graphics' does not start with module/kind"},
        {"graphics/empty|", "model description: the part '' does not start with module/kind"},
        {"/empty:name=g", "model description: the part '/empty:name=g' does not start with module/kind"},
        {"graphics/:name=g", "model description: the part 'graphics/:name=g' does not start with module/kind"},
        {"graphics/empty:name", "model description: the setting 'name' of graphics/empty is not key=value"},
        {"graphics/empty:=x", "model description: the setting '=x' of graphics/empty is not key=value"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf([&] { ModelManager::parseDescription(c.text); }), c.message) << c.text;
}

// --- Models without worlds ---

TEST(ModelTest, FindsComponentsByTagAndOwnsThem) {
    // A component that writes its name to a log from its destructor, which makes deletion and its
    // order visible. It holds the log by reference, so the log has to outlive the component.
    struct Counted : ModelComponent {
        explicit Counted(std::vector<std::string>& log, const std::string& name) : mLog(log), mName(name) {}
        ~Counted() override { mLog.push_back(mName); }
        std::vector<std::string>& mLog;
        std::string mName;
    };
    // Declared before the inner block, because the destructors write to it when the model goes at
    // the end of that block.
    std::vector<std::string> deleted;
    {
        Model model("m");
        Counted* a = new Counted(deleted, "a");
        a->setTag("first");
        Counted* b = new Counted(deleted, "b");
        b->setTag("second");
        // addComponent takes ownership of the raw pointer. The test has no delete of its own and
        // relies on the model's destructor.
        model.addComponent(a);
        model.addComponent(b);
        // A component stored twice would be deleted twice with the model. This call and the null
        // one below leave the count at 2.
        model.addComponent(a); // once is enough
        model.addComponent(nullptr);
        EXPECT_EQ(model.getComponentByTag("first"), a);
        EXPECT_EQ(model.getComponentByTag("second"), b);
        EXPECT_EQ(model.getComponentByTag("third"), nullptr);
        EXPECT_EQ(model.getComponents().size(), 2u);
    }
    // Deletion runs against the order of adding, b before a, so a component can still use one
    // added before it while it is being destroyed.
    EXPECT_EQ(deleted, (std::vector<std::string>{"b", "a"}));
}

TEST(ModelTest, UnknownLinkTypeThrowsAndRegisteredTypesAreUsed) {
    Model model("m");
    // The type name is looked up even though both ends are null, so the refusal concerns the name
    // and not the missing movables.
    EXPECT_EQ(messageOf([&] { model.createLink(nullptr, nullptr, "ruzo.nothing"); }),
              "model 'm': unknown link type 'ruzo.nothing'");
    EXPECT_TRUE(Model::hasLinkType("ruzo.movable"));
    int made = 0;
    // Link types are registered on the class, not on one model. The factory receives source and
    // target and returns a new link, which createLink then adds to the model's links.
    Model::registerLinkType("test.counting", [&made](ruzo::Movable* source, ruzo::Movable*) {
        ++made;
        auto* link = new ruzo::model::ModelMovableDirectLink;
        link->setSource(source);
        return link;
    });
    // One call must run the factory once and store its result once, hence made == 1 and one entry
    // in getLinks(). The model owns that link from here on.
    ruzo::model::ModelMovableLink* link = model.createLink(nullptr, nullptr, "test.counting");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(model.getLinks().size(), 1u);
    link->update(0, 0.1f); // no source: nothing to do
}

// Checks the chain of ownership: the model deletes its links, and a link being deleted disconnects
// the connections it was given. The controller outlives both here, so it could still call a slot
// that was left connected.
TEST(ModelLinkTest, DeletingALinkDisconnectsWhatItWasGiven) {
    ruzo::model::CentralControllerBase controller;
    int calls = 0;
    boost::signals2::connection connection;
    {
        Model model("m");
        auto* link = new ruzo::model::ModelMovableDirectLink;
        model.addLink(link);
        // The slot captures the raw link pointer, so it must not run once the link is deleted.
        // Handing the connection to the link with addConnection ties the two lifetimes together.
        connection = controller.subscribeToUpdateSignal([&calls, link](unsigned int v, float dt) {
            ++calls;
            link->update(v, dt);
        });
        link->addConnection(connection);
        // This fire raises calls to 1. The one after the block must leave it at 1, since the model
        // has taken the link and its connection with it.
        controller.fireUpdateSignal(0, 0.1f);
    }
    EXPECT_FALSE(connection.connected());
    controller.fireUpdateSignal(0, 0.1f); // the link is gone: nothing is called
    EXPECT_EQ(calls, 1);
}

// --- The manager ---

TEST(ModelManagerTest, EmptyKindsMakeTaggedComponentsInOrder) {
    ModelManager manager;
    // Parts separated by '|' become components in the same order, physics at index 0 and graphics
    // at index 1. The setting "name" becomes the component's tag, while the model's own name is
    // the first argument.
    Model* model = manager.createModel("theCar", "physics/empty:name=p|graphics/empty:name=g");
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->getName(), "theCar");
    ASSERT_EQ(model->getComponents().size(), 2u);
    EXPECT_NE(dynamic_cast<Physical*>(model->getComponents()[0]), nullptr);
    EXPECT_NE(dynamic_cast<Graphical*>(model->getComponents()[1]), nullptr);
    EXPECT_EQ(model->getComponentByTag("p"), model->getComponents()[0]);
    EXPECT_EQ(model->getComponentByTag("g"), model->getComponents()[1]);
    EXPECT_EQ(manager.getModel("theCar"), model);
    EXPECT_EQ(manager.getModels(), std::vector<Model*>{model});
}

// None of these managers' worlds or controller has been set, so the file kinds cannot succeed. The
// cases also fix the order of checks: a dotScene part without "file" is told about the setting,
// although the graphics world is missing as well.
TEST(ModelManagerTest, RefusesUnknownKindsTakenNamesAndMissingWorlds) {
    ModelManager manager;
    // Occupies the name "a" for the duplicate case and stays the one model in the manager to the
    // end.
    manager.createModel("a", "graphics/empty");
    const struct {
        const char* name;
        const char* description;
        const char* message;
    } cases[] = {
        {"b", "graphics/empty|physics/nothing:name=x", "model 'b': unknown component kind 'physics/nothing'"},
        {"b", "ruzo/unknownModule", "model 'b': unknown component kind 'ruzo/unknownModule'"},
        {"a", "graphics/empty", "model 'a' exists already"},
        {"b", "graphics/dotScene:name=gfx", "graphics/dotScene of model 'b': the setting 'file' is missing"},
        {"b", "graphics/dotScene:file=x.scene", "graphics/dotScene of model 'b': the model manager has no graphics world"},
        {"b", "physics/dotXODE:file=x.xode", "physics/dotXODE of model 'b': the model manager has no physics world"},
        {"b", "model/dotLink:file=x.link", "model/dotLink of model 'b': the model manager has no central controller"},
    };
    // Most cases reuse the name "b". That works because a refused creation leaves no model under
    // its name, even when an earlier part, such as graphics/empty in the first case, was valid.
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf([&] { manager.createModel(c.name, c.description); }), c.message) << c.description;
        EXPECT_EQ(manager.getModel("b"), nullptr);
    }
    EXPECT_EQ(manager.getModels().size(), 1u);
}

TEST(ModelManagerTest, FactoriesOfOtherModulesSeeTheContextAndEarlierComponents) {
    // Stands for a component kind from another module. Its factory fills physical and parameter,
    // and initialise fills initialisedWith, so the test can tell which stage saw which data.
    struct Thing : ModelComponent {
        Physical* physical = nullptr;
        int parameter = 0;
        std::string initialisedWith;
        void initialise(const ComponentCreationContext& context) override {
            initialisedWith = context.getSetting("template");
        }
    };
    // Factories are registered on the class under module and kind, so a manager created afterwards
    // finds this one. The factory returns a new component and leaves adding and tagging it to the
    // manager.
    ModelManager::registerComponentFactory("test", "thing", [](const ComponentCreationContext& context) {
        auto* thing = new Thing;
        // Follows a setting to an earlier component: physical=p gives the tag "p", and the model
        // under construction already holds the physics/empty part. If the parts were swapped, the
        // lookup would find nothing and the cast would leave a null pointer.
        thing->physical = dynamic_cast<Physical*>(context.getModel().getComponentByTag(context.getSetting("physical")));
        // The parameter travels as a std::any holding an int*, because &system was passed in. The
        // any_cast must name that exact type; int or const int* would throw std::bad_any_cast.
        if (const std::any* value = context.getNamedParameter("system"))
            thing->parameter = *std::any_cast<int*>(*value);
        return thing;
    });
    EXPECT_TRUE(ModelManager::hasComponentFactory("test", "thing"));
    EXPECT_FALSE(ModelManager::hasComponentFactory("test", "other"));
    // The manager is given the address, not the number, so this variable has to live until
    // createModel has run the factory that reads 42 through it.
    int system = 42;
    ModelManager manager;
    manager.setCreationContext_NamedParameter("system", &system);
    Model* model = manager.createModel("v", "physics/empty:name=p|test/thing:name=veh;template=carvix;physical=p");
    auto* thing = dynamic_cast<Thing*>(model->getComponentByTag("veh"));
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->physical, model->getComponentByTag("p"));
    EXPECT_EQ(thing->parameter, 42);
    // The same context reaches initialise after the factory has returned, so a component can read
    // its settings in either place.
    EXPECT_EQ(thing->initialisedWith, "carvix");
}

TEST(ModelManagerTest, SignalsSurroundEachComponentsInitialisation) {
    // Its flag turns true in initialise, so a slot can tell whether it was called before or after
    // that step.
    struct Probe : ModelComponent {
        bool initialised = false;
        void initialise(const ComponentCreationContext&) override { initialised = true; }
    };
    ModelManager::registerComponentFactory("test", "probe", [](const ComponentCreationContext&) { return new Probe; });
    ModelManager manager;
    std::vector<std::string> calls;
    // Builds one slot for either signal. The literal behind when is captured as a pointer, which
    // stays valid after record returns, while calls is captured by reference and must outlive the
    // manager's use of the slots.
    auto record = [&calls](const char* when) {
        return [&calls, when](const ComponentCreationContext& context, ModelComponent& component) {
            // For graphics/empty this cast gives null, and the null check below then leaves out "
            // initialised". That is why b's two entries differ from a's.
            auto* probe = dynamic_cast<Probe*>(&component);
            calls.push_back(std::string(when) + " " + context.getModule() + "/" + context.getKind() + " " +
                            component.getTag() + (probe && probe->initialised ? " initialised" : ""));
        };
    };
    manager.subscribeToPreInitializeComponentSignal(record("pre"));
    manager.subscribeToPostInitializeComponentSignal(record("post"));
    manager.createModel("m", "test/probe:name=a|graphics/empty:name=b");
    // One component passes through pre, initialise and post before the next one's pre signal:
    // "post a" stands ahead of "pre b". The tag is already set at the pre signal, as both "pre"
    // entries show it.
    EXPECT_EQ(calls, (std::vector<std::string>{"pre test/probe a", "post test/probe a initialised",
                                               "pre graphics/empty b", "post graphics/empty b"}));
}

// A template is a named description string, and a model made from it is built like one from
// createModel. Two models from "pair" therefore share nothing but the text.
TEST(ModelManagerTest, TemplatesNameDescriptions) {
    ModelManager manager;
    manager.addTemplate("pair", "physics/empty:name=p|graphics/empty:name=g");
    ASSERT_NE(manager.getTemplate("pair"), nullptr);
    EXPECT_EQ(*manager.getTemplate("pair"), "physics/empty:name=p|graphics/empty:name=g");
    Model* one = manager.createModelFromTemplate("one", "pair");
    Model* two = manager.createModelFromTemplate("two", "pair");
    EXPECT_NE(one, two);
    EXPECT_NE(two->getComponentByTag("g"), nullptr);
    EXPECT_EQ(messageOf([&] { manager.createModelFromTemplate("three", "nothing"); }),
              "model 'three': unknown model template 'nothing'");
    // The first call finds and deletes "one"; the second finds the name gone and answers false
    // instead of throwing.
    EXPECT_TRUE(manager.destroyModel("one"));
    EXPECT_FALSE(manager.destroyModel("one"));
    manager.clear();
    EXPECT_TRUE(manager.getModels().empty());
    EXPECT_NE(manager.getTemplate("pair"), nullptr); // templates stay
    // An unreadable template file is answered with false, unlike a missing scene file in
    // createModel, which throws. Callers have to check the result.
    EXPECT_FALSE(manager.loadTemplatesFromDotModel("no/such/file.model"));
}

// --- With worlds ---

class ModelWorldTest : public WorldTest {};

TEST_F(ModelWorldTest, GraphicalOwnsWhatItIsGivenAndTranslatesTopNodes) {
    // Created outside the Graphical and later added with the flag false, so it must survive the
    // block.
    ruzo::graphics::ISceneNode* kept = mGWorld->createSceneNode("kept");
    {
        Graphical graphical;
        ruzo::graphics::ISceneNode* owned = mGWorld->createSceneNode("owned");
        owned->setPosition(Vector3(1, 2, 3));
        // The third argument decides ownership: true hands the node to the Graphical for deletion,
        // while false just makes it findable by name.
        graphical.addSceneNode(owned, "root", true);
        graphical.addSceneNode(kept, "kept", false);
        ruzo::graphics::ISceneNode* child = owned->createChildNode("child");
        // The child is registered by name but not as a top node. Its parent already carries it
        // along, so translating it too would move it twice in world space.
        graphical.addChildSceneNode(child, "child");
        graphical.addEntity(mGWorld->createEntity("box_1x1x1.mesh"));
        EXPECT_EQ(graphical.getSceneNode("root"), owned);
        EXPECT_EQ(graphical.getSceneNode("nothing"), nullptr);
        // The owned node goes from (1, 2, 3) to (11, 2, 3). The child's position is relative to
        // its parent and so stays at the origin.
        graphical.translate(Vector3(10, 0, 0));
        EXPECT_EQ(owned->getPosition(), Vector3(11, 2, 3));
        EXPECT_EQ(child->getPosition(), Vector3(0, 0, 0)); // moved with its parent only
    }
    // The owned nodes are gone, so their names are free again; the kept
    // node is still there.
    delete mGWorld->createSceneNode("owned");
    // The world refuses a name that is in use, so creating "child" again succeeds only if the
    // first one was deleted with its owner. The new node is deleted at once to keep the world
    // tidy.
    delete mGWorld->createSceneNode("child");
    EXPECT_ANY_THROW(mGWorld->createSceneNode("kept"));
    // The Graphical did not own this node, so the test has to delete it.
    delete kept;
}

TEST_F(ModelWorldTest, MovableLinkMovesTheNodeAfterAPhysicsStep) {
    // A local manager is destroyed at the end of the test body, while the fixture's worlds and
    // controller still exist, so its models can delete their nodes and actors and disconnect their
    // links.
    ModelManager manager;
    manager.setCreationContext_GraphicalWorld(mGWorld);
    manager.setCreationContext_PhysicalWorld(mPWorld);
    manager.setCreationContext_CentralController(&mController);
    Model* model = manager.createModel("box", "physics/empty:name=p|graphics/empty:name=g");
    ruzo::physics::IActor* actor = mPWorld->createActor(ruzo::physics::AT_DYNAMIC);
    actor->createShape(ruzo::physics::IShape::BoxDesc(Vector3(1, 1, 1)));
    actor->setPosition(Vector3(0, 5, 0));
    // The casts rely on the tags given in the description: "p" is the physics part and "g" the
    // graphics part. Adding the actor and the node to them also gives the model something to link.
    static_cast<Physical*>(model->getComponentByTag("p"))->addActor(actor, "root");
    ruzo::graphics::ISceneNode* node = mGWorld->createSceneNode(std::string());
    static_cast<Graphical*>(model->getComponentByTag("g"))->addSceneNode(node, "root", true);
    mPWorld->setGlobalGravity(Vector3(0, -10, 0));

    // Source first, target second: the actor's position and orientation are copied to the node,
    // not the other way round.
    ruzo::model::ModelMovableLink* link = model->createLink(actor, node, "ruzo.movable");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->getSource(), actor);
    // Creating the link does not subscribe it here, so the test does. Giving the connection to the
    // link cuts the slot, which holds the raw link pointer, when the model deletes the link.
    link->addConnection(mController.subscribeToUpdateSignal(
        [link](unsigned int v, float dt) { link->update(v, dt); }));
    mController.fireUpdateSignal(0, 0.1f);
    EXPECT_EQ(node->getPosition(), Vector3(0, 5, 0));
    // Free fall from rest for 0.25 s at 10 units/s² is 10 * 0.25 * 0.25 / 2 = 0.3125, so the actor
    // ends near 4.69. The limit of 4.8 leaves room for the integrator's step error.
    mPWorld->step(0.25f);
    EXPECT_EQ(node->getPosition(), Vector3(0, 5, 0)); // not before the update
    mController.fireUpdateSignal(0, 0.1f);
    EXPECT_LT(node->getPosition().y, 4.8f);
    // Exact comparison is intended: the link copies values and does no arithmetic on them.
    EXPECT_EQ(node->getPosition(), actor->getPosition());
    EXPECT_EQ(node->getOrientation(), actor->getOrientation());
}

// --- The demos' descriptions, from the media the demos read ---

const char* kM1 = "graphics/dotScene:name=gfx;file=../../media/samples/dotScene/DotScene1.scene";
// The order of parts matters. model/dotLink looks up actors and nodes in the components made
// before it, so it stands last. It has no name setting, which leaves its component without a tag.
const char* kM2 =
    "graphics/dotScene:name=baseGraphical;file=../../media/samples/dotLink/DynTest/DotScene1.scene|"
    "physics/dotXODE:name=basePhysical;file=../../media/samples/dotLink/DynTest/DotScene1.xode|"
    "model/dotLink:file=../../media/samples/dotLink/DynTest/DotScene1.link";

class DemoModelTest : public WorldTest {
protected:
    void SetUp() override {
        // The base must run first, since it creates the worlds that are handed to the manager
        // below.
        WorldTest::SetUp();
        mManager.reset(new ModelManager);
        mManager->setCreationContext_GraphicalWorld(mGWorld);
        mManager->setCreationContext_PhysicalWorld(mPWorld);
        // Passed as a plain pointer to the fixture's member, so the manager does not own it.
        mManager->setCreationContext_CentralController(&mController);
    }
    // Destroys the models while the fixture's worlds and controller still exist, unless the test
    // itself has already dropped them.
    void TearDown() override { mManager.reset(); }

    std::unique_ptr<ModelManager> mManager;
};

TEST_F(DemoModelTest, SceneModelHasItsNodesAndEntities) {
    Model* m1 = mManager->createModel("m1", kM1);
    ASSERT_EQ(m1->getComponents().size(), 1u);
    auto* gfx = dynamic_cast<Graphical*>(m1->getComponentByTag("gfx"));
    ASSERT_NE(gfx, nullptr);
    ASSERT_EQ(gfx->getSceneNodes().size(), 2u);
    // Nodes are listed parent before child, and top tells the two apart: "block" is moved by
    // translate, "ball" follows as its child.
    EXPECT_EQ(gfx->getSceneNodes()[0].name, "block");
    EXPECT_TRUE(gfx->getSceneNodes()[0].top);
    EXPECT_EQ(gfx->getSceneNodes()[1].name, "ball");
    EXPECT_FALSE(gfx->getSceneNodes()[1].top);
    EXPECT_EQ(gfx->getEntities().size(), 2u);
    ruzo::graphics::ISceneNode* block = gfx->getSceneNode("block");
    EXPECT_EQ(block->getPosition(), Vector3(0, 25, 0));
    EXPECT_EQ(block->getScale(), Vector3(0.5f, 0.5f, 0.5f));
    // (0, 25, 0) + (40, 20, 0) = (40, 45, 0) for the block. The ball's local offset of 100 is
    // halved by the block's scale, so its global height is 45 + 100 * 0.5 = 95.
    gfx->translate(Vector3(40, 20, 0));
    EXPECT_EQ(block->getPosition(), Vector3(40, 45, 0));
    const Vector3 ball = gfx->getSceneNode("ball")->getGlobalPosition();
    EXPECT_NEAR(ball.x, 40, 1e-3);
    EXPECT_NEAR(ball.y, 95, 1e-3); // 100 units up in the block's half scale
}

TEST_F(DemoModelTest, TemplateModelsOfOneFileAreSeparate) {
    ASSERT_TRUE(mManager->loadTemplatesFromDotModel("../../media/samples/dotLink/DynTest/DotScene1.model"));
    // m1 uses the description directly and m3 gets it through the template. Both scenes contain a
    // node "block" in the same graphics world, which refuses taken names, so names from a file
    // have to stay local to their component.
    Model* m1 = mManager->createModel("m1", kM1);
    Model* m3 = mManager->createModelFromTemplate("m3", "dotscene1");
    auto* g1 = dynamic_cast<Graphical*>(m1->getComponentByTag("gfx"));
    auto* g3 = dynamic_cast<Graphical*>(m3->getComponentByTag("gfx"));
    ASSERT_NE(g3, nullptr);
    // Moving m3's block from (0, 25, 0) to (-100, 125, -200) must leave m1's where it was. Shared
    // nodes would show the same position in both.
    g3->translate(Vector3(-100, 100, -200));
    EXPECT_NE(g1->getSceneNode("block"), g3->getSceneNode("block"));
    EXPECT_EQ(g1->getSceneNode("block")->getPosition(), Vector3(0, 25, 0));
    EXPECT_EQ(g3->getSceneNode("block")->getPosition(), Vector3(-100, 125, -200));
    Model* whole = mManager->createModelFromTemplate("whole", "dyntest");
    EXPECT_EQ(whole->getLinks().size(), 2u);
}

TEST_F(DemoModelTest, LinkedModelFollowsItsBodiesAfterAPhysicsStep) {
    Model* m2 = mManager->createModel("m2", kM2);
    // Three parts give three components. The dotLink part counts as one too, although its visible
    // result is the two links held by the model.
    ASSERT_EQ(m2->getComponents().size(), 3u);
    auto* gfx = dynamic_cast<Graphical*>(m2->getComponentByTag("baseGraphical"));
    auto* phy = dynamic_cast<Physical*>(m2->getComponentByTag("basePhysical"));
    ASSERT_NE(gfx, nullptr);
    ASSERT_NE(phy, nullptr);
    EXPECT_NE(m2->getComponentByTag(""), nullptr); // the links' component has no tag
    ASSERT_EQ(phy->getActors().size(), 3u);
    EXPECT_EQ(phy->getActors()[2].name, "ground");
    EXPECT_EQ(phy->getActor("ground")->getType(), ruzo::physics::AT_STATIC);
    EXPECT_EQ(phy->getJoints().size(), 1u);
    EXPECT_EQ(m2->getLinks().size(), 2u);
    EXPECT_EQ(phy->getActor("box")->getBody()->getMass(), 2.0f);

    // Four steps of 0.25 s make one second. At 100 units/s² the closed formula gives a fall of 50,
    // from 150 to 100, and the limit of 110 below allows for step error.
    mPWorld->setGlobalGravity(Vector3(0, -100, 0));
    for (int i = 0; i < 4; ++i)
        mPWorld->step(0.25f);
    EXPECT_EQ(gfx->getSceneNode("boxNode")->getPosition(), Vector3(-250, 150, 0)); // no update yet
    mController.fireUpdateSignal(0, 0.1f);
    const Vector3 box = phy->getActor("box")->getPosition();
    EXPECT_LT(box.y, 110.0f);
    // The box's node starts at height 150 and takes the body's position when the update signal
    // fires, exactly and without a tolerance.
    EXPECT_EQ(gfx->getSceneNode("boxNode")->getPosition(), box);
    const Vector3 ball = gfx->getSceneNode("ballNode")->getPosition();
    EXPECT_LT(ball.y, 70.0f);
    // The slider joint stops the ball from drifting sideways. The joint is held by a solver, so x
    // is compared with a tolerance.
    EXPECT_NEAR(ball.x, 250, 1e-3); // on its slider
}

TEST_F(DemoModelTest, BadLinksAndScenesKeepNoModel) {
    const std::string xode = "../../media/samples/dotLink/DynTest/DotScene1.xode";
    const std::string scene = "../../media/samples/dotLink/DynTest/DotScene1.scene";
    // The files place their faulty <link> on a chosen line, here 2 after one line break and 3 in
    // the next file, so the messages prove that a lookup failure still reports the line from the
    // XML.
    modeltest::writeFile("model_badnode.link",
                         "<dotLink>\n<link><source actor='box'/><target node='lid'/></link></dotLink>");
    modeltest::writeFile("model_badactor.link",
                         "<dotLink>\n\n<link><source actor='wheel'/><target node='boxNode'/></link></dotLink>");
    modeltest::writeFile("model_badkind.link",
                         "<dotLink><link kind='ruzo.glue'><source actor='box'/><target node='boxNode'/></link></dotLink>");
    modeltest::writeFile("model_badtag.link",
                         "<dotLink><link><source physical='other' actor='box'/><target node='boxNode'/></link></dotLink>");
    modeltest::writeFile("model_badmesh.scene", "<scene><nodes><node><entity meshFile='nothing.mesh'/></node></nodes></scene>");
    // The strings are built from the paths above, so this table needs std::string where the other
    // tables use const char*.
    const struct {
        std::string description;
        std::string message;
    } cases[] = {
        {"graphics/dotScene:name=g;file=" + scene + "|physics/dotXODE:name=p;file=" + xode +
             "|model/dotLink:file=model_badnode.link",
         "model_badnode.link:2: no scene node 'lid' in the graphics component 'g'"},
        {"graphics/dotScene:name=g;file=" + scene + "|physics/dotXODE:name=p;file=" + xode +
             "|model/dotLink:file=model_badactor.link",
         "model_badactor.link:3: no actor 'wheel' in the physics component 'p'"},
        {"graphics/dotScene:file=" + scene + "|physics/dotXODE:file=" + xode + "|model/dotLink:file=model_badkind.link",
         "model_badkind.link:1: unknown link kind 'ruzo.glue'"},
        {"graphics/dotScene:file=" + scene + "|physics/dotXODE:file=" + xode + "|model/dotLink:file=model_badtag.link",
         "model_badtag.link:1: the model 'bad' has no physics component 'other'"},
        {"graphics/dotScene:file=" + scene + "|model/dotLink:file=model_badnode.link",
         "model_badnode.link:2: the model 'bad' has no physics component"},
        {"graphics/dotScene:file=model_missing.scene", "model_missing.scene:0: cannot be read: No such file or directory"},
    };
    // The name "bad" is reused, so a failed model that stayed behind would turn the next message
    // into "exists already". In the fifth case 'lid' is wrong too, but the missing physics
    // component of the source is reported first.
    for (const auto& c : cases) {
        EXPECT_EQ(messageOf([&] { mManager->createModel("bad", c.description); }), c.message) << c.description;
        EXPECT_EQ(mManager->getModel("bad"), nullptr);
    }
    // The graphics module's own refusal comes through as it is.
    EXPECT_NE(messageOf([&] { mManager->createModel("bad", "graphics/dotScene:file=model_badmesh.scene"); }),
              "(nothing thrown)");
    EXPECT_TRUE(mManager->getModels().empty());
    // Firing would run any slot still connected, and with it a link that was deleted along with
    // the failed model.
    mController.fireUpdateSignal(0, 0.1f); // no link of a failed model is left behind
}

// Goes through both orders of destruction in turn. The signal is fired after each clear() to show
// that no slot still points at a deleted link.
TEST_F(DemoModelTest, ModelsMayBeClearedBeforeOrAfterTheirWorlds) {
    mManager->createModel("m2", kM2);
    mPWorld->step(0.25f);
    mController.fireUpdateSignal(0, 0.1f);
    mManager->clear(); // before the worlds
    mController.fireUpdateSignal(0, 0.1f);
    mPWorld->step(0.25f);

    mManager->createModel("m2", kM2);
    mManager->createModel("m1", kM1);
    // These release the fixture's own references before the models are cleared, the reverse of the
    // first half.
    mGWorld.reset();
    mPWorld.reset();
    mManager->clear(); // after the worlds: nodes and entities are still deleted, actors are not touched
    mController.fireUpdateSignal(0, 0.1f);
}

TEST_F(DemoModelTest, ModelsMayOutliveTheirController) {
    // On the heap, so that it can be destroyed before the manager; the fixture's own controller
    // would outlive the models.
    auto controller = std::make_unique<ruzo::model::CentralControllerBase>();
    // Replaces the controller given in SetUp. It has to happen before createModel, which is when
    // the file's links subscribe.
    mManager->setCreationContext_CentralController(controller.get());
    mManager->createModel("m2", kM2);
    controller->fireUpdateSignal(0, 0.1f);
    // Destroying the signals disconnects their slots while the links still hold the connections.
    // Disconnecting those again in clear() does nothing, since a boost connection refers to its
    // slot weakly.
    controller.reset();
    mManager->clear();
}

} // namespace
