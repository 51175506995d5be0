/*
 * Builds the module's meshes in code from boxes, cylinders, a sphere and a grid. Each mesh
 * function drives a MeshBuilder in a fixed order: setGroup, then begin, shapes and end for each
 * section, then finish, which turns the sections into a named mesh. Vertex indices restart in each
 * section, and the builder notes a bone and a vertex count for each, from which finish binds
 * skinned vertices. Only the ninja has a skeleton, made before its mesh. Triangles are wound
 * counter-clockwise seen from outside.
 */
#include "engine/graphics/ogre/MeshFactory.h"

#include <OGRE/Ogre.h>

#include <cmath>
#include <vector>

namespace ruzo {
namespace graphics {
namespace ogre {

namespace {

using Ogre::Vector3;

/// Collects sections of triangles, each with one material and, for
/// skinned meshes, one bone, and turns them into a mesh.
class MeshBuilder {
public:
    // The ManualObject is only a work area, never put in a scene; finish copies its geometry into
    // the mesh, so the builder can go afterwards.
    explicit MeshBuilder(const std::string& name) : mObject(name + ".builder") {}

    void begin(const std::string& material, unsigned short bone = 0) {
        // mGroup is where the material is looked up, so setGroup has to come before the first
        // begin.
        mObject.begin(material, Ogre::RenderOperation::OT_TRIANGLE_LIST, mGroup);
        // One entry per section in both vectors, so that entry i describes submesh i in finish.
        mBones.push_back(bone);
        mVertexCounts.push_back(0);
        // OGRE counts indices from zero in each section.
        mNext = 0;
    }
    void end() { mObject.end(); }

    Ogre::uint32 vertex(const Vector3& p, const Vector3& n, float u, float v) {
        // position() starts a new vertex; the normal and texture coordinate that follow belong to
        // it, so it must come first.
        mObject.position(p);
        mObject.normal(n);
        mObject.textureCoord(u, v);
        ++mVertexCounts.back();
        return mNext++;
    }
    void triangle(Ogre::uint32 a, Ogre::uint32 b, Ogre::uint32 c) { mObject.triangle(a, b, c); }

    /// A quad from four corners in counter-clockwise order seen from the
    /// front, with a flat normal and the full texture.
    void quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, float uRepeat = 1.0f,
              float vRepeat = 1.0f) {
        // For the +z face of a box, b - a points to +x and c - a to +x+y, so the product points to
        // +z, outwards. Corners a, b and c must not lie on one line.
        Vector3 n = (b - a).crossProduct(c - a).normalisedCopy();
        // v runs downwards: edge a-b, the bottom, gets vRepeat and edge c-d gets 0, so the picture
        // stands upright.
        Ogre::uint32 i0 = vertex(a, n, 0, vRepeat), i1 = vertex(b, n, uRepeat, vRepeat);
        Ogre::uint32 i2 = vertex(c, n, uRepeat, 0), i3 = vertex(d, n, 0, 0);
        triangle(i0, i1, i2);
        triangle(i0, i2, i3);
    }

    /// An axis-aligned box from its centre and size.
    void box(const Vector3& centre, const Vector3& size) {
        // Half the size, as the corners lie at centre plus or minus h: centre y 10 and height 20
        // give y from 0 to 20. Each face has four vertices of its own, 24 in all, so each can keep
        // a flat normal.
        Vector3 h = size * 0.5f;
        auto p = [&](float sx, float sy, float sz) { return centre + Vector3(sx * h.x, sy * h.y, sz * h.z); };
        quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1));     // +z
        quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1)); // -z
        quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1));     // +x
        quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1)); // -x
        quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1));     // +y
        quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1)); // -y
    }

    /// A closed cylinder along an axis (0 x, 1 y, 2 z) from `from` to `to`
    /// along it, centred on `centre` across it.
    void cylinder(const Vector3& centre, int axis, float from, float to, float radius, int segments) {
        // The angle's two axes are y, z for x; z, x for y; and x, y for z. Each pair is
        // right-handed with the cylinder's axis, so the same triangle winding faces outwards for
        // all three.
        auto point = [&](float along, float angle, float r) {
            float a = r * std::cos(angle), b = r * std::sin(angle);
            switch (axis) {
            case 0:
                return centre + Vector3(along, a, b);
            case 1:
                return centre + Vector3(b, along, a);
            default:
                return centre + Vector3(a, b, along);
            }
        };
        // The outward unit normal of the side: a point at radius 1 without the centre.
        auto direction = [&](float angle) { return (point(0, angle, 1) - centre).normalisedCopy(); };
        const float step = Ogre::Math::TWO_PI / static_cast<float>(segments);
        // Runs to segments inclusive: the first and last pair share a place but need u = 0 and u =
        // 1. With 16 segments that makes 17 pairs, 34 vertices.
        for (int i = 0; i <= segments; ++i) {
            float angle = step * static_cast<float>(i);
            float u = static_cast<float>(i) / static_cast<float>(segments);
            vertex(point(from, angle, radius), direction(angle), u, 1);
            vertex(point(to, angle, radius), direction(angle), u, 0);
        }
        // The section may already hold other shapes. In the column a box's 24 vertices come first,
        // so mNext is 58 here and base is 58 - 34 = 24.
        Ogre::uint32 base = mNext - static_cast<Ogre::uint32>(2 * (segments + 1));
        for (int i = 0; i < segments; ++i) {
            // a and a + 1 are the `from` and `to` ends at this angle, a + 2 and a + 3 those at the
            // next.
            Ogre::uint32 a = base + static_cast<Ogre::uint32>(2 * i);
            triangle(a, a + 2, a + 3);
            triangle(a, a + 3, a + 1);
        }
        Vector3 axisDir = axis == 0 ? Vector3::UNIT_X : axis == 1 ? Vector3::UNIT_Y : Vector3::UNIT_Z;
        // The caps repeat the rim's vertices, because their normals point along the axis and not
        // outwards from it.
        for (int cap = 0; cap < 2; ++cap) {
            float along = cap == 0 ? from : to;
            Vector3 n = cap == 0 ? -axisDir : axisDir;
            Ogre::uint32 middle = vertex(point(along, 0, 0), n, 0.5f, 0.5f);
            for (int i = 0; i <= segments; ++i) {
                float angle = step * static_cast<float>(i);
                vertex(point(along, angle, radius), n, 0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle));
            }
            for (int i = 0; i < segments; ++i) {
                Ogre::uint32 a = middle + 1 + static_cast<Ogre::uint32>(i);
                // The `from` cap is seen from the other side, so its order is reversed to keep it
                // facing out.
                if (cap == 0) {
                    triangle(middle, a + 1, a);
                } else {
                    triangle(middle, a, a + 1);
                }
            }
        }
    }

    void sphere(float radius, int rings, int segments) {
        // Rings go from the +y pole (phi 0) to the -y pole (phi pi), each with segments + 1
        // vertices for the texture seam. 16 rings and 24 segments give 17 * 25 = 425 vertices. At
        // a pole the ring shrinks to a point, so one triangle of each cell there has no area.
        for (int r = 0; r <= rings; ++r) {
            float phi = Ogre::Math::PI * static_cast<float>(r) / static_cast<float>(rings);
            for (int s = 0; s <= segments; ++s) {
                float theta = Ogre::Math::TWO_PI * static_cast<float>(s) / static_cast<float>(segments);
                Vector3 n(std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta));
                vertex(n * radius, n, static_cast<float>(s) / static_cast<float>(segments),
                       static_cast<float>(r) / static_cast<float>(rings));
            }
        }
        for (int r = 0; r < rings; ++r) {
            for (int s = 0; s < segments; ++s) {
                // Counted from 0 and not from mNext, so the sphere must be the first shape of its
                // section.
                Ogre::uint32 a = static_cast<Ogre::uint32>(r * (segments + 1) + s);
                Ogre::uint32 b = a + static_cast<Ogre::uint32>(segments + 1);
                triangle(a, a + 1, b);
                triangle(a + 1, b + 1, b);
            }
        }
    }

    /// A square grid in the x-z plane facing +y.
    void grid(float size, int cells) {
        for (int j = 0; j <= cells; ++j) {
            for (int i = 0; i <= cells; ++i) {
                float u = static_cast<float>(i) / static_cast<float>(cells);
                float v = static_cast<float>(j) / static_cast<float>(cells);
                // Centred on the origin: with size 1 the first corner is (-0.5, 0, -0.5) and the
                // last (0.5, 0, 0.5).
                vertex(Vector3((u - 0.5f) * size, 0, (v - 0.5f) * size), Vector3::UNIT_Y, u, v);
            }
        }
        for (int j = 0; j < cells; ++j) {
            for (int i = 0; i < cells; ++i) {
                // As in sphere, indices start at 0, so the grid must be first in its section. b is
                // the vertex one row further along +z; the order a, b, a + 1 makes the face point
                // up.
                Ogre::uint32 a = static_cast<Ogre::uint32>(j * (cells + 1) + i);
                Ogre::uint32 b = a + static_cast<Ogre::uint32>(cells + 1);
                triangle(a, b, a + 1);
                triangle(a + 1, b, b + 1);
            }
        }
    }

    // Call once after the last end(). Without a skeleton the mesh stays rigid.
    Ogre::MeshPtr finish(const std::string& name, const Ogre::SkeletonPtr& skeleton = Ogre::SkeletonPtr()) {
        Ogre::MeshPtr mesh = mObject.convertToMesh(name, mGroup);
        if (skeleton) {
            Ogre::SkeletonPtr skel = skeleton;
            mesh->_notifySkeleton(skel);
            // Submesh i is paired with section i. OGRE drops a section that ends without vertices,
            // which would shift the pairing, so every begin needs a shape.
            for (unsigned short i = 0; i < mesh->getNumSubMeshes(); ++i) {
                Ogre::SubMesh* sub = mesh->getSubMesh(i);
                for (size_t v = 0; v < mVertexCounts[i]; ++v) {
                    Ogre::VertexBoneAssignment assignment;
                    assignment.vertexIndex = static_cast<unsigned int>(v);
                    assignment.boneIndex = mBones[i];
                    // Full weight on one bone: each box moves stiffly with its bone and does not
                    // bend at the joints.
                    assignment.weight = 1.0f;
                    sub->addBoneAssignment(assignment);
                }
            }
            // Turns the assignments into the vertex data used for skinning, so it follows the last
            // of them.
            mesh->_compileBoneAssignments();
        }
        // Stencil shadows find a mesh's outline through its edge list. It is built last, on the
        // final vertex data.
        mesh->buildEdgeList();
        return mesh;
    }

    void setGroup(const std::string& group) { mGroup = group; }

private:
    Ogre::ManualObject mObject;
    std::string mGroup;
    std::vector<unsigned short> mBones;
    std::vector<size_t> mVertexCounts;
    Ogre::uint32 mNext = 0;
};

// The edge is the full length: 100 reaches from -50 to 50 on each axis.
void cube(const std::string& group, const std::string& name, float edge) {
    MeshBuilder b(name);
    b.setGroup(group);
    b.begin("box");
    b.box(Vector3::ZERO, Vector3(edge, edge, edge));
    b.end();
    b.finish(name);
}

void sphere(const std::string& group) {
    MeshBuilder b("sphere_d1.mesh");
    b.setGroup(group);
    b.begin("Examples/BumpyMetal");
    // Radius 0.5, so the sphere is one unit across.
    b.sphere(0.5f, 16, 24);
    b.end();
    b.finish("sphere_d1.mesh");
}

void plane(const std::string& group) {
    MeshBuilder b("plane_1x1.mesh");
    b.setGroup(group);
    b.begin("Ruzo/Grid");
    b.grid(1.0f, 16);
    b.end();
    b.finish("plane_1x1.mesh");
}

void column(const std::string& group) {
    MeshBuilder b("column.mesh");
    b.setGroup(group);
    b.begin("Examples/Athene/Basic");
    // The parts meet exactly: base from y 0 to 20, shaft from 20 to 280, top from 280 to 300. The
    // origin is at the foot.
    b.box(Vector3(0, 10, 0), Vector3(60, 20, 60));
    b.cylinder(Vector3::ZERO, 1, 20, 280, 20, 16);
    b.box(Vector3(0, 290, 0), Vector3(60, 20, 60));
    b.end();
    b.finish("column.mesh");
}

// The figure's bones, in creation order (their handles).
enum NinjaBone : unsigned short { HIPS, TORSO, HEAD, LEFT_ARM, RIGHT_ARM, LEFT_LEG, RIGHT_LEG, BONE_COUNT };

Ogre::SkeletonPtr ninjaSkeleton(const std::string& group) {
    // The last argument marks the skeleton as made by hand, so OGRE does not look for a file of
    // that name.
    Ogre::SkeletonPtr skeleton = Ogre::SkeletonManager::getSingleton().create("ninja.skeleton", group, true);
    struct BoneSpec {
        const char* name;
        int parent;
        Vector3 position; // relative to the parent
    };
    // Rows follow the NinjaBone order, as the row number becomes the handle. Offsets add up along
    // the parents: the head joint is at y 90 + 0 + 60 = 150, the arm joints at 90 + 55 = 145.
    const BoneSpec bones[BONE_COUNT] = {
        {"hips", -1, Vector3(0, 90, 0)},        {"torso", HIPS, Vector3(0, 0, 0)},
        {"head", TORSO, Vector3(0, 60, 0)},     {"left_arm", TORSO, Vector3(-28, 55, 0)},
        {"right_arm", TORSO, Vector3(28, 55, 0)}, {"left_leg", HIPS, Vector3(-11, 0, 0)},
        {"right_leg", HIPS, Vector3(11, 0, 0)},
    };
    for (unsigned short i = 0; i < BONE_COUNT; ++i) {
        Ogre::Bone* bone = skeleton->createBone(bones[i].name, i);
        bone->setPosition(bones[i].position);
        // The parent is fetched by handle, so it must stand earlier in the table than its
        // children.
        if (bones[i].parent >= 0) {
            skeleton->getBone(static_cast<unsigned short>(bones[i].parent))->addChild(bone);
        }
    }
    // Fixes the rest pose once all bones are placed. Key frames are offsets from it, and the
    // mesh's vertices are given for it.
    skeleton->setBindingPose();

    // HighJump: crouch, leap with the arms thrown up and the legs tucked,
    // land, stand.
    const float length = 2.0f;
    Ogre::Animation* jump = skeleton->createAnimation("HighJump", length);
    struct Key {
        float time;
        float lift;   // hips, up
        float arms;   // degrees about z, outwards
        float tuck;   // legs, degrees about x, forwards
    };
    // Times rise and end at the animation's length. The first and last key are equal, so a looped
    // jump has no jerk.
    const Key keys[] = {{0.0f, 0, 0, 0},   {0.4f, -12, -20, 25}, {0.7f, 60, 160, 10},
                        {1.0f, 110, 170, 60}, {1.4f, 20, 60, 10}, {1.6f, -8, 10, 20},
                        {2.0f, 0, 0, 0}};
    // TORSO and HEAD keep null entries: they have no track and follow the hips through their
    // parents. A new line in the key loop for either needs its track created first.
    Ogre::NodeAnimationTrack* tracks[BONE_COUNT] = {};
    for (unsigned short i : {HIPS, LEFT_ARM, RIGHT_ARM, LEFT_LEG, RIGHT_LEG}) {
        tracks[i] = jump->createNodeTrack(i, skeleton->getBone(i));
    }
    for (const Key& key : keys) {
        tracks[HIPS]->createNodeKeyFrame(key.time)->setTranslate(Vector3(0, key.lift, 0));
        // Opposite signs mirror the arms. A hanging arm turned by 90 degrees points straight out
        // to its own side, and at 160 it is almost upright; -20 swings it inwards.
        tracks[LEFT_ARM]->createNodeKeyFrame(key.time)->setRotation(
            Ogre::Quaternion(Ogre::Degree(-key.arms), Vector3::UNIT_Z));
        tracks[RIGHT_ARM]->createNodeKeyFrame(key.time)->setRotation(
            Ogre::Quaternion(Ogre::Degree(key.arms), Vector3::UNIT_Z));
        // A negative turn about x swings a hanging leg towards +z, the side the figure faces. The
        // right leg turns by 0.8 of the angle: 60 degrees left, 48 right.
        tracks[LEFT_LEG]->createNodeKeyFrame(key.time)->setRotation(
            Ogre::Quaternion(Ogre::Degree(-key.tuck), Vector3::UNIT_X));
        tracks[RIGHT_LEG]->createNodeKeyFrame(key.time)->setRotation(
            Ogre::Quaternion(Ogre::Degree(-key.tuck * 0.8f), Vector3::UNIT_X));
    }
    return skeleton;
}

void ninja(const std::string& group) {
    Ogre::SkeletonPtr skeleton = ninjaSkeleton(group);
    MeshBuilder b("ninja.mesh");
    b.setGroup(group);
    // Arms and legs hang from their joints: the boxes reach down from there.
    b.begin("Ruzo/NinjaCloth", LEFT_LEG);
    // Boxes are placed in model space, not relative to the bone: this one spans y 0 to 90, with
    // its top at the hip joint.
    b.box(Vector3(-11, 45, 0), Vector3(16, 90, 18));
    b.end();
    b.begin("Ruzo/NinjaCloth", RIGHT_LEG);
    b.box(Vector3(11, 45, 0), Vector3(16, 90, 18));
    b.end();
    b.begin("Ruzo/NinjaCloth", TORSO);
    b.box(Vector3(0, 120, 0), Vector3(44, 62, 24));
    b.end();
    b.begin("Ruzo/NinjaBelt", TORSO);
    // One unit beyond the torso on each side, so the belt's faces do not coincide with the
    // cloth's.
    b.box(Vector3(0, 93, 0), Vector3(46, 8, 26));
    b.end();
    b.begin("Ruzo/NinjaCloth", LEFT_ARM);
    // Spans y 89 to 147, around the shoulder joint at 145, and touches the torso's side at x -22.
    b.box(Vector3(-28, 118, 0), Vector3(12, 58, 12));
    b.end();
    b.begin("Ruzo/NinjaCloth", RIGHT_ARM);
    b.box(Vector3(28, 118, 0), Vector3(12, 58, 12));
    b.end();
    b.begin("Ruzo/NinjaCloth", HEAD);
    b.box(Vector3(0, 165, 0), Vector3(26, 30, 26));
    b.end();
    b.begin("Ruzo/NinjaSkin", HEAD);
    b.box(Vector3(0, 168, 12), Vector3(20, 8, 4)); // the eye slit
    b.end();
    // The bounds must be replaced after this call, as the conversion sets them from the standing
    // figure. At the highest key the hips rise by 110: the head's top goes from 180 to 290 and the
    // raised hands reach about 311, under the new limit of 320.
    Ogre::MeshPtr mesh = b.finish("ninja.mesh", skeleton);
    // Room for the jump, so that the figure is not culled in mid-air.
    mesh->_setBounds(Ogre::AxisAlignedBox(-110, -20, -60, 110, 320, 60));
    mesh->_setBoundingSphereRadius(200);
}

void carvix(const std::string& group) {
    MeshBuilder b("carvix.mesh");
    b.setGroup(group);
    b.begin("Ruzo/CarPaint");
    // The body's top is at y 0.15, where the lip and the glass cabin begin. The front is towards
    // -z.
    b.box(Vector3(0, -0.1f, 0), Vector3(1.8f, 0.5f, 4.0f));
    b.box(Vector3(0, 0.2f, -1.6f), Vector3(1.7f, 0.1f, 0.7f)); // bonnet lip
    b.end();
    b.begin("Ruzo/CarGlass");
    b.box(Vector3(0, 0.4f, 0.2f), Vector3(1.5f, 0.5f, 2.0f));
    b.end();
    b.finish("carvix.mesh");
}

void wheel(const std::string& group) {
    MeshBuilder b("wheel1.mesh");
    b.setGroup(group);
    b.begin("Ruzo/Tyre");
    // Axis 0 lays the wheel along x, so it rolls by turning about x.
    b.cylinder(Vector3::ZERO, 0, -0.15f, 0.15f, 0.4f, 20);
    b.end();
    b.begin("Ruzo/Hub");
    // 0.01 longer than the tyre at both ends, so the hub's caps lie in front of the tyre's and not
    // in the same plane.
    b.cylinder(Vector3::ZERO, 0, -0.16f, 0.16f, 0.2f, 12);
    b.end();
    b.finish("wheel1.mesh");
}

void razor(const std::string& group) {
    MeshBuilder b("razor.mesh");
    b.setGroup(group);
    b.begin("Ruzo/JetHull");
    // Spans z -16 to 20; the nose continues from -16 to -22, so the jet points to -z like the car.
    b.box(Vector3(0, 0, 2), Vector3(6, 6, 36));       // fuselage
    b.box(Vector3(0, 0, -19), Vector3(3.5f, 3.5f, 6)); // nose
    b.box(Vector3(0, -0.5f, 6), Vector3(30, 1, 10));  // wings
    b.box(Vector3(0, 5, 17), Vector3(1, 8, 6));       // fin
    b.box(Vector3(0, 1, 18), Vector3(12, 0.8f, 4));   // tail planes
    b.end();
    b.begin("Ruzo/CarGlass");
    // Spans y 2.5 to 4.5: its lower part is sunk into the fuselage, whose top is at y 3.
    b.box(Vector3(0, 3.5f, -8), Vector3(3.5f, 2, 8)); // canopy
    b.end();
    b.finish("razor.mesh");
}

} // namespace

// Run once per group: OGRE refuses a second mesh of the same name there. The sections name script
// materials, so the scripts must already be parsed.
void createMeshes(const std::string& group) {
    cube(group, "cube.mesh", 100.0f);
    cube(group, "box_1x1x1.mesh", 1.0f);
    sphere(group);
    plane(group);
    column(group);
    ninja(group);
    carvix(group);
    wheel(group);
    razor(group);
}

} // namespace ogre
} // namespace graphics
} // namespace ruzo
