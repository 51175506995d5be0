/*
 * Checks AssocVector through its iteration order, its lookups and the results of its inserts and
 * erases, and runs it beside std::map as a model. A last test checks that assigning a ruzo::Vector
 * either completes or changes nothing. Where order matters, keysOf reads the keys back through the
 * iterators. Fragile::copiesLeft is shared by every Fragile object, so the test that uses it sets
 * the count just before the copy that has to fail.
 */
#include "base/templates/AssocVector.h"
#include "base/templates/Vector.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

namespace {

using ruzo::AssocVector;

template <class K, class V, class C>
std::vector<K> keysOf(const AssocVector<K, V, C>& map) {
    std::vector<K> keys;
    for (const auto& element : map) {
        keys.push_back(element.first);
    }
    return keys;
}

TEST(AssocVectorTest, IteratesInKeyOrderWhateverTheInsertionOrder) {
    AssocVector<int, std::string> map;
    for (int key : {5, 4, 3, 2, 1}) {
        EXPECT_TRUE(map.insert(std::make_pair(key, std::to_string(key))).second);
    }
    EXPECT_EQ(keysOf(map), (std::vector<int>{1, 2, 3, 4, 5}));

    // The comparator alone decides the order: with std::greater, the keys b, c, a come back as c,
    // b, a.
    AssocVector<std::string, int, std::greater<std::string>> reversed;
    for (const char* key : {"b", "c", "a"}) {
        reversed[key] = 1;
    }
    EXPECT_EQ(keysOf(reversed), (std::vector<std::string>{"c", "b", "a"}));
}

TEST(AssocVectorTest, InsertNeverReplaces) {
    AssocVector<std::string, int> map;
    auto first = map.insert(std::make_pair(std::string("k"), 1));
    EXPECT_TRUE(first.second);
    auto second = map.insert(std::make_pair(std::string("k"), 2));
    EXPECT_FALSE(second.second);
    // A refused insert returns the position of the element already there. The first iterator can
    // still be compared because nothing was added in between.
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(second.first->second, 1);
    EXPECT_EQ(map.size(), 1u);
    // Unlike insert, assigning through the subscript overwrites the value, and the size stays 1.
    map["k"] = 3;
    EXPECT_EQ(map.find("k")->second, 3);
    EXPECT_EQ(map.size(), 1u);
}

TEST(AssocVectorTest, FindAndLowerBound) {
    AssocVector<int, int> map;
    EXPECT_EQ(map.find(1), map.end());
    EXPECT_EQ(map.lower_bound(1), map.end());
    map[10] = 100;
    map[20] = 200;
    const auto& constMap = map;
    const struct {
        int key;
        bool found;
        int lowerBoundKey; // -1: end
    } cases[] = {{5, false, 10}, {10, true, 10}, {15, false, 20}, {20, true, 20}, {25, false, -1}};
    // Key 15 lies between the stored keys: find gives end and lower_bound gives 20. Key 25 lies
    // past the last one, so both give end, written as -1 in the table.
    for (const auto& c : cases) {
        EXPECT_EQ(map.find(c.key) != map.end(), c.found) << c.key;
        EXPECT_EQ(constMap.find(c.key) != constMap.end(), c.found) << c.key;
        EXPECT_EQ(map.count(c.key), c.found ? 1u : 0u);
        auto lb = map.lower_bound(c.key);
        EXPECT_EQ(lb == map.end() ? -1 : lb->first, c.lowerBoundKey) << c.key;
    }
}

TEST(AssocVectorTest, SubscriptInsertsADefaultAtItsSortedPlace) {
    AssocVector<int, std::string> map;
    map[1] = "one";
    map[3] = "three";
    // Reading a missing key inserts it, so this line is what puts 2 between 1 and 3.
    EXPECT_EQ(map[2], "");
    EXPECT_EQ(keysOf(map), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(map[3], "three");
    EXPECT_EQ(map.size(), 3u);
}

TEST(AssocVectorTest, CopyAssignSwapAndErase) {
    AssocVector<std::string, int> a;
    a["x"] = 1;
    a["y"] = 2;
    AssocVector<std::string, int> b(a);
    EXPECT_EQ(a, b);
    auto* self = &a;
    a = *self;
    EXPECT_EQ(a, b);
    AssocVector<std::string, int> c;
    c["z"] = 3;
    // After the swap a holds only z, and c holds x and y, which still equals the earlier copy b.
    c.swap(a);
    EXPECT_EQ(keysOf(a), std::vector<std::string>{"z"});
    EXPECT_EQ(c, b);
    EXPECT_EQ(c.erase("x"), 1u);
    EXPECT_EQ(c.erase("x"), 0u);
    EXPECT_EQ(keysOf(c), std::vector<std::string>{"y"});
    c.clear();
    EXPECT_TRUE(c.empty());
    EXPECT_EQ(b.size(), 2u);
}

// Many random operations against std::map as the independent model.
TEST(AssocVectorTest, AgreesWithStdMap) {
    // The fixed seed repeats the same run with a given standard library. With 61 possible keys and
    // 3000 steps, operations meet both present and absent keys.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> keys(0, 60);
    AssocVector<int, int> map;
    std::map<int, int> model;
    for (int i = 0; i < 3000; ++i) {
        const int key = keys(random);
        switch (random() % 4) {
        case 0: {
            const bool inserted = map.insert(std::make_pair(key, i)).second;
            EXPECT_EQ(inserted, model.insert(std::make_pair(key, i)).second);
            break;
        }
        case 1: map[key] = i; model[key] = i; break;
        case 2: EXPECT_EQ(map.erase(key), model.erase(key)); break;
        default: EXPECT_EQ(map.find(key) == map.end(), model.find(key) == model.end()); break;
        }
    }
    // This has to stop the test on a mismatch: the loop below advances m once per element of map
    // and would run past the end of a smaller model.
    ASSERT_EQ(map.size(), model.size());
    auto m = model.begin();
    for (const auto& element : map) {
        EXPECT_EQ(element.first, m->first);
        EXPECT_EQ(element.second, m->second);
        ++m;
    }
}

// Assignment that throws while copying leaves the target as it was.
struct Fragile {
    // Number of copy constructions that still succeed. The test for zero comes before the
    // decrement, so 2 lets two copies through and the third throws.
    static int copiesLeft;
    int value = 0;
    Fragile() {}
    explicit Fragile(int v) : value(v) {}
    Fragile(const Fragile& other) : value(other.value) {
        if (copiesLeft-- == 0) {
            throw std::runtime_error("copy failed");
        }
    }
    Fragile& operator=(const Fragile& other) {
        value = other.value;
        return *this;
    }
};
int Fragile::copiesLeft = 1000;

TEST(VectorTest, CopyAndSwapAssignmentIsAllOrNothing) {
    ruzo::Vector<Fragile> target;
    target.emplace_back(1);
    target.emplace_back(2);
    ruzo::Vector<Fragile> source;
    for (int i = 0; i < 5; ++i) {
        source.emplace_back(10 + i);
    }
    // Set only after both vectors are filled, because growing a vector may copy its elements:
    // Fragile has no move constructor. Copying the five source elements then fails at the third,
    // and target must still hold 1 and 2.
    Fragile::copiesLeft = 2;
    EXPECT_THROW(target = source, std::runtime_error);
    Fragile::copiesLeft = 1000;
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[0].value, 1);
    EXPECT_EQ(target[1].value, 2);
    target = source;
    ASSERT_EQ(target.size(), 5u);
    EXPECT_EQ(target[4].value, 14);

    ruzo::Vector<std::string> words{"a", "b"};
    ruzo::Vector<std::string> copy(words);
    copy = copy;
    EXPECT_EQ(copy, words);
}

} // namespace
